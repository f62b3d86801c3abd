// A grid over an outline cut into pieces that gives pointInPieces' answer
// without counting crossings wherever that answer is the same at every point
// of a cell: where no piece comes near, and no crossing count to the left
// changes within the cell's heights (an end or a turn of a piece left of it
// at such a height would make the count hang on rounding). Elsewhere the
// cell says so, and the crossings are counted. Built off the pixel path;
// read-only afterwards, so any thread may test against it.
#pragma once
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

// The same answer as pointInPieces(outline, x, y), from the grid built over
// outline where it can give it.
inline bool pointInPiecesGridded(const InsideGrid& grid, const OutlinePieces& outline, double x,
                                 double y) {
  const double cx = (x - grid.left) * grid.scaleX, cy = (y - grid.bottom) * grid.scaleY;
  if (cx >= 0 && cx < grid.columns && cy >= 0 && cy < grid.rows) {
    const uint8_t cell =
        grid.cells[size_t(int32_t(cy)) * size_t(grid.columns) + size_t(int32_t(cx))];
    if (cell != InsideGrid::Counted) return cell == InsideGrid::Inside;
  }
  return pointInPieces(outline, x, y);
}

}  // namespace geometry
