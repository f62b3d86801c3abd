#include "geometry/inside_grid.h"

#include <algorithm>
#include <cmath>

#include "geometry/crossings.h"

namespace geometry {

namespace {

// How far from a height where a piece's crossing count changes (its ends
// and its turn) a cell must stay: far more than the crossing formula's
// rounding on a curve that is not nearly straight.
constexpr double CountMargin = 1e-5;
// A curve whose 2 (y0 - 2 y1 + y2) is smaller than this, but not zero, has
// crossings too coarse to trust near it: every cell at or right of it is
// counted.
constexpr double CoarseBend = 1e-6;

// The heights at which the pieces' crossing counts with a horizontal line
// change: its ends and, for a curve, its turn, as the crossing formula
// sees the curve (nudged where it would degenerate).
int32_t countChanges(const StoredPiece& s, double heights[3]) {
  const SplinePiece& p = s.points;
  heights[0] = p.p0.y;
  heights[1] = p.p2.y;
  if (!s.curve) return 2;
  double y1 = p.p1.y;
  if (2 * (p.p0.y - 2 * y1 + p.p2.y) == 0) y1 += 0.0001;
  const double bend = p.p0.y - 2 * y1 + p.p2.y;
  const double t = (p.p0.y - y1) / bend;
  if (!(t > -0.1 && t < 1.1)) return 2;
  const double a = p.p0.y + t * (y1 - p.p0.y), b = y1 + t * (p.p2.y - y1);
  heights[2] = a + t * (b - a);
  return 3;
}

bool coarse(const StoredPiece& s) {
  if (!s.curve) return false;
  const double a2 = 2 * (s.points.p0.y - 2 * s.points.p1.y + s.points.p2.y);
  return a2 != 0 && std::fabs(a2) < CoarseBend;
}

}  // namespace

InsideGrid buildInsideGrid(const OutlinePieces& outline, double left, double bottom, double right,
                           double top, int32_t columns, int32_t rows) {
  InsideGrid grid;
  if (!(right > left && top > bottom) || columns <= 0 || rows <= 0) return grid;
  grid.left = left, grid.bottom = bottom;
  grid.columns = columns, grid.rows = rows;
  grid.scaleX = columns / (right - left);
  grid.scaleY = rows / (top - bottom);
  grid.cells.assign(size_t(columns) * size_t(rows), InsideGrid::Outside);
  auto cell = [&](int32_t r, int32_t c) -> uint8_t& {
    return grid.cells[size_t(r) * size_t(columns) + size_t(c)];
  };
  // Cells a point may land in by the lookup's rounding reach a little past
  // their nominal edges; the bounds below take one cell more on every side.
  auto columnOf = [&](double x) { return std::floor((x - left) * grid.scaleX); };
  auto rowOf = [&](double y) { return std::floor((y - SampleLift - bottom) * grid.scaleY); };
  auto clampColumn = [&](double c) { return int32_t(std::clamp(c, -1.0, double(columns))); };
  auto clampRow = [&](double r) { return int32_t(std::clamp(r, -1.0, double(rows))); };

  std::vector<bool> alwaysTried(outline.pieces.size());
  for (const int32_t i : outline.alwaysTried) alwaysTried[size_t(i)] = true;
  for (size_t i = 0; i < outline.pieces.size(); i++) {
    const StoredPiece& s = outline.pieces[i];
    // Cells left of the piece's rectangle never count it: its crossings lie
    // within it. Those that meet its rectangle are counted; those right of
    // it count its crossings at their heights, which is the same number
    // over a cell's heights unless one of the heights where it changes
    // lies there. A line that misses the rectangle's heights never counts
    // the piece, unless it is always tried.
    const int32_t from = std::max(clampColumn(columnOf(s.left) - 1), 0);
    const int32_t to = std::min(clampColumn(columnOf(s.right) + 1), columns - 1);
    const bool everyHeight = alwaysTried[i] && coarse(s);
    const int32_t low = everyHeight ? 0 : std::max(clampRow(rowOf(s.bottom) - 1), 0);
    const int32_t high = everyHeight ? rows - 1 : std::min(clampRow(rowOf(s.top) + 1), rows - 1);
    const bool rightToo = coarse(s);
    for (int32_t r = low; r <= high; r++) {
      const int32_t end = rightToo ? columns - 1 : to;
      for (int32_t c = from; c <= end; c++) cell(r, c) = InsideGrid::Counted;
    }
    if (rightToo) continue;
    double heights[3];
    const int32_t changes = countChanges(s, heights);
    for (int32_t k = 0; k < changes; k++) {
      const int32_t first = std::max(clampRow(rowOf(heights[k] - CountMargin) - 1), 0);
      const int32_t last = std::min(clampRow(rowOf(heights[k] + CountMargin) + 1), rows - 1);
      for (int32_t r = first; r <= last; r++)
        for (int32_t c = from; c < columns; c++) cell(r, c) = InsideGrid::Counted;
    }
  }
  // Along a row, neighbouring cells that are not counted see every piece
  // alike (left of both, right of both, or at no height of theirs), so a
  // run of them shares one answer: that of its first cell's centre.
  for (int32_t r = 0; r < rows; r++) {
    const double y = bottom + (r + 0.5) / grid.scaleY;
    bool inside = false;
    for (int32_t c = 0; c < columns; c++) {
      if (cell(r, c) == InsideGrid::Counted) continue;
      if (c == 0 || cell(r, c - 1) == InsideGrid::Counted)
        inside = pointInPieces(outline, left + (c + 0.5) / grid.scaleX, y);
      cell(r, c) = inside ? InsideGrid::Inside : InsideGrid::Outside;
    }
  }
  return grid;
}

std::vector<uint64_t> cellsClearOf(const InsideGrid& grid,
                                   const std::vector<std::array<double, 4>>& rectangles) {
  const size_t cells = size_t(grid.columns) * size_t(grid.rows);
  std::vector<uint64_t> clear((cells + 63) / 64, ~uint64_t(0));
  for (const std::array<double, 4>& r : rectangles) {
    // One cell more on every side, as for the pieces.
    auto column = [&](double x) {
      return int32_t(std::clamp(std::floor((x - grid.left) * grid.scaleX), -2.0,
                                double(grid.columns) + 1));
    };
    auto row = [&](double y) {
      return int32_t(std::clamp(std::floor((y - grid.bottom) * grid.scaleY), -2.0,
                                double(grid.rows) + 1));
    };
    const int32_t left = std::max(column(r[0]) - 1, 0);
    const int32_t right = std::min(column(r[2]) + 1, grid.columns - 1);
    const int32_t bottom = std::max(row(r[1]) - 1, 0);
    const int32_t top = std::min(row(r[3]) + 1, grid.rows - 1);
    for (int32_t y = bottom; y <= top; y++)
      for (int32_t x = left; x <= right; x++) {
        const size_t cell = size_t(y) * size_t(grid.columns) + size_t(x);
        clear[cell / 64] &= ~(uint64_t(1) << (cell % 64));
      }
  }
  return clear;
}

}  // namespace geometry
