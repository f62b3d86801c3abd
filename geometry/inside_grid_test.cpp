#include "geometry/inside_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "geometry/crossings.h"
#include "geometry/outline_pieces.h"
#include "geometry/outline_stream.h"

namespace geometry {
namespace {

// The left side is two curves that meet at (0, 5): a test line through
// that point counts both of their ends.
const double TwoCurveSide[] = {0, 0, -999, -1, 3, 0, 5, -999, -1, 6, 0, 10, 10, 10, 10, 0, -993};

// The height y whose lifted test line runs exactly through height h, if
// there is one near.
bool heightLiftedTo(double h, double& y) {
  y = h - SampleLift;
  for (int k = 0; k < 64; k++) {
    if (y + SampleLift == h) return true;
    y = std::nextafter(y, y + SampleLift < h ? 1e300 : -1e300);
  }
  return false;
}

// The stored points' heights, and the heights just below them whose lifted
// line runs through them.
std::vector<double> pointHeights(const double* outline) {
  std::set<double> ys;
  for (int32_t i = 0; outline[i] != EndMarker;) {
    const double v = outline[i];
    if (v == LoopMarker || v == SectionMarker || v == PartMarker || v == AutoArcMarker) {
      i++;
      continue;
    }
    if (v == CentredArcMarker) {
      i += 3;  // its centre
      continue;
    }
    if (v == ControlMarker) i++;
    const double h = outline[i + 1];
    ys.insert(h);
    double y;
    if (heightLiftedTo(h, y)) ys.insert(y);
    i += 2;
  }
  return {ys.begin(), ys.end()};
}

TEST(InsideGrid, AnswersAsTheCrossingCountAtEveryProbe) {
  const double square[] = {0, 0, 0, 10, 10, 10, 10, 0, -993};
  const double ring[] = {0, 0, 0, 10, 10, 10, 10, 0, -996, 3, 3, 7, 3, 7, 7, 3, 7, -993};
  const double bulge[] = {0, 0, 0, 10, -999, 5, 20, 10, 10, 10, 0, -993};
  const double rounded[] = {0, 0, 0, 10, 6, 10, -997, 10, 6, 10, 0, -993};
  const double slanted[] = {0, 0, 3, 10, 9, 8, 10, -1, -993};
  for (const double* outline : {square, ring, bulge, rounded, slanted, TwoCurveSide}) {
    const OutlinePieces pieces = cutOutline(outline);
    const InsideGrid grid = buildInsideGrid(pieces, -3, -3, 13, 18, 48, 96);
    int64_t decided = 0;
    for (const uint8_t cell : grid.cells) decided += cell != InsideGrid::Counted;
    EXPECT_GT(decided * 2, int64_t(grid.cells.size()));  // the grid answers most cells

    std::vector<double> ys = pointHeights(outline);
    for (int32_t k = 0; k <= 300; k++) ys.push_back(-4 + 23.0 * k / 300);
    for (const double y : ys)
      for (int32_t k = 0; k <= 300; k++) {
        const double x = -4 + 18.0 * k / 300;
        ASSERT_EQ(pointInPiecesGridded(grid, pieces, x, y), pointInPieces(pieces, x, y))
            << "outline " << outline[2] << " at (" << x << ", " << y << ")";
      }
  }
}

// Right of the join, at its very height, the count sees two crossings where
// a line a little higher or lower sees one: the grid must count there
// rather than take the answer of its cell's centre.
TEST(InsideGrid, ALineThroughAJoinOfTwoCurvesIsCounted) {
  const OutlinePieces pieces = cutOutline(TwoCurveSide);
  const InsideGrid grid = buildInsideGrid(pieces, -3, -3, 13, 18, 48, 96);
  double y;
  ASSERT_TRUE(heightLiftedTo(5, y));
  ASSERT_TRUE(pointInPieces(pieces, 5, y - 0.01));
  ASSERT_TRUE(pointInPieces(pieces, 5, y + 0.01));
  const bool counted = pointInPieces(pieces, 5, y);
  EXPECT_FALSE(counted);  // both curves' ends
  for (const double x : {1.0, 5.0, 9.0}) EXPECT_EQ(pointInPiecesGridded(grid, pieces, x, y), counted);
}

TEST(InsideGrid, PointsOffTheGridAreCounted) {
  const double square[] = {0, 0, 0, 10, 10, 10, 10, 0, -993};
  const OutlinePieces pieces = cutOutline(square);
  const InsideGrid grid = buildInsideGrid(pieces, 2, 2, 8, 8, 12, 12);
  EXPECT_TRUE(pointInPiecesGridded(grid, pieces, 1, 5));
  EXPECT_FALSE(pointInPiecesGridded(grid, pieces, 11, 5));
  EXPECT_TRUE(pointInPiecesGridded(grid, pieces, 5, 5));
  const InsideGrid none = buildInsideGrid(pieces, 2, 2, 2, 8, 12, 12);  // no width: no cells
  EXPECT_TRUE(none.cells.empty());
  EXPECT_TRUE(pointInPiecesGridded(none, pieces, 5, 5));
  EXPECT_FALSE(pointInPiecesGridded(none, pieces, 5, 11));
}

TEST(InsideGrid, ClearCellsMeetNoneOfTheRectangles) {
  const double square[] = {0, 0, 0, 10, 10, 10, 10, 0, -993};
  const InsideGrid grid = buildInsideGrid(cutOutline(square), -3, -3, 13, 13, 32, 64);
  const std::vector<std::array<double, 4>> rectangles = {
      {0, 0, 10, 0.3}, {2.25, 4, 2.5, 9}, {12.9, -5, 20, 20}, {-1, -1, -1, -1}};
  const std::vector<uint64_t> clear = cellsClearOf(grid, rectangles);
  int64_t clearProbes = 0;
  for (int32_t i = 0; i <= 400; i++)
    for (int32_t k = 0; k <= 400; k++) {
      const double x = -3 + 16.0 * k / 400, y = -3 + 16.0 * i / 400;
      bool inOne = false;
      for (const auto& r : rectangles)
        inOne = inOne || (x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3]);
      const bool cellIsClear = cellClear(clear, insideGridCell(grid, x, y));
      if (inOne) {
        ASSERT_FALSE(cellIsClear) << x << " " << y;
      }
      clearProbes += cellIsClear;
    }
  EXPECT_GT(clearProbes, 100000);  // most of the grid is clear
  EXPECT_FALSE(cellClear(clear, -1));  // off the grid
}

}  // namespace
}  // namespace geometry
