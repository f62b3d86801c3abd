// A grid over an outline cut into pieces that gives pointInPieces' answer
// without counting crossings wherever that answer is the same at every point
// of a cell: where no piece comes near, and no crossing count to the left
// changes within the cell's heights (an end or a turn of a piece left of it
// at such a height would make the count hang on rounding). Elsewhere the
// cell says so, and the crossings are counted. Built off the pixel path;
// read-only afterwards, so any thread may test against it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/outline_pieces.h"

namespace geometry {

struct InsideGrid {
  enum Cell : uint8_t { Counted = 0, Outside = 1, Inside = 2 };
  double left = 0, bottom = 0;
  double scaleX = 0, scaleY = 0;  // cells per unit
  int32_t columns = 0, rows = 0;
  std::vector<uint8_t> cells;  // row after row, from the bottom
};

// The grid over the rectangle (left, bottom) - (right, top), of about
// columns x rows cells.
InsideGrid buildInsideGrid(const OutlinePieces& outline, double left, double bottom, double right,
                           double top, int32_t columns, int32_t rows);

// The cell of the grid that (x, y) falls in, as an index into cells; -1
// off the grid.
inline int32_t insideGridCell(const InsideGrid& grid, double x, double y) {
  const double cx = (x - grid.left) * grid.scaleX, cy = (y - grid.bottom) * grid.scaleY;
  if (!(cx >= 0 && cx < grid.columns && cy >= 0 && cy < grid.rows)) return -1;
  return int32_t(cy) * grid.columns + int32_t(cx);
}

// The same answer as pointInPieces(outline, x, y) for the point in cell
// (insideGridCell) of the grid built over outline.
inline bool pointInPiecesGridded(const InsideGrid& grid, int32_t cell,
                                 const OutlinePieces& outline, double x, double y) {
  const uint8_t answer = cell >= 0 ? grid.cells[size_t(cell)] : uint8_t(InsideGrid::Counted);
  if (answer != InsideGrid::Counted) return answer == InsideGrid::Inside;
  return pointInPieces(outline, x, y);
}

inline bool pointInPiecesGridded(const InsideGrid& grid, const OutlinePieces& outline, double x,
                                 double y) {
  return pointInPiecesGridded(grid, insideGridCell(grid, x, y), outline, x, y);
}

// The cells of the grid that meet none of the rectangles (left, bottom,
// right, top), one bit a cell: a point in such a cell lies in none of them.
std::vector<uint64_t> cellsClearOf(const InsideGrid& grid,
                                   const std::vector<std::array<double, 4>>& rectangles);

inline bool cellClear(const std::vector<uint64_t>& clear, int32_t cell) {
  return cell >= 0 && size_t(cell / 64) < clear.size() && (clear[size_t(cell / 64)] >> (cell % 64)) & 1;
}

}  // namespace geometry
