#include "geometry/crossings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace geometry {
namespace {

struct EdgeCase {
  const char* what;
  double y, x0, y0, x1, y1;
  bool crosses;
  double x;  // where, when it crosses
};

TEST(Crossings, EdgeCountsWhenTheLineIsAboveOneEndAndAtOrBelowTheOther) {
  const EdgeCase cases[] = {
      {"through the middle", 5, 2, 0, 2, 10, true, 2},
      {"direction does not matter", 5, 2, 10, 2, 0, true, 2},
      {"slanted", 5, 0, 0, 10, 10, true, 5},
      {"at the upper end", 10, 0, 0, 10, 10, true, 10},
      {"at the lower end", 0, 0, 0, 10, 10, false, 0},
      {"horizontal edge", 3, 0, 3, 10, 3, false, 0},
      {"above", 11, 0, 0, 10, 10, false, 0},
  };
  for (const EdgeCase& c : cases) {
    NodeRow row;
    handleLineSegmentForNodesRow(row, 7, c.y, c.x0, c.y0, c.x1, c.y1);
    ASSERT_EQ(row.count, c.crosses ? 1 : 0) << c.what;
    if (c.crosses) {
      EXPECT_DOUBLE_EQ(row.x[0], c.x) << c.what;
      EXPECT_EQ(row.id[0], 7);
    }
  }
}

TEST(Crossings, CounterTakesOnlyCrossingsStrictlyLeftOfThePoint) {
  int32_t counter = 0;
  handleLineSegment(counter, 2, 5, 2, 0, 2, 10);  // crossing exactly at the point
  EXPECT_EQ(counter, 0);
  handleLineSegment(counter, 2.001, 5, 2, 0, 2, 10);
  EXPECT_EQ(counter, 1);
  handleLineSegment(counter, 1.999, 5, 2, 0, 2, 10);
  EXPECT_EQ(counter, 1);
}

TEST(Crossings, VertexSharedByTwoEdgesOfAMonotoneChainCountsOnce) {
  // (0,0) -> (1,1) -> (2,2) and (0,0) -> (1,1) -> (2,0): the line runs through (1,1).
  int32_t through = 0;
  handleLineSegment(through, 5, 1, 0, 0, 1, 1);
  handleLineSegment(through, 5, 1, 1, 1, 2, 2);
  EXPECT_EQ(through, 1);
  int32_t peak = 0;  // a peak touching the line counts twice: the parity is unchanged
  handleLineSegment(peak, 5, 1, 0, 0, 1, 1);
  handleLineSegment(peak, 5, 1, 1, 1, 2, 0);
  EXPECT_EQ(peak, 2);
}

TEST(Crossings, LineThroughTheSideVerticesOfADiamondGivesOneNodeEach) {
  // (5,0) (10,5) (5,10) (0,5): the line y = 5 runs exactly through two vertices.
  const double diamond[][4] = {{5, 0, 10, 5}, {10, 5, 5, 10}, {5, 10, 0, 5}, {0, 5, 5, 0}};
  NodeRow row;
  for (const auto& e : diamond) handleLineSegmentForNodesRow(row, 1, 5, e[0], e[1], e[2], e[3]);
  ASSERT_EQ(row.count, 2);
  EXPECT_EQ(row.x[0], 10);
  EXPECT_EQ(row.x[1], 0);
}

TEST(Crossings, SplineGivesBothRootsPlusRootFirst) {
  // y(t) = 4t(1 - t) and x(t) = 2t: the line y = 0.5 meets it at t = (1 -+ sqrt 0.5) / 2.
  double xs[2];
  ASSERT_EQ(splineCrossings(xs, 0.5, 0, 0, 1, 2, 2, 0), 2);
  EXPECT_NEAR(xs[0], 1 - std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(xs[1], 1 + std::sqrt(0.5), 1e-12);
  EXPECT_EQ(splineCrossings(xs, 1.5, 0, 0, 1, 2, 2, 0), 0);  // above the top
}

TEST(Crossings, SplineWithControlHalfwayInHeightStillCrosses) {
  // A straight piece stored as a spline: its quadratic term vanishes.
  double xs[2];
  ASSERT_EQ(splineCrossings(xs, 1, 0, 0, 1, 1, 2, 2), 1);
  EXPECT_NEAR(xs[0], 1, 1e-3);
}

TEST(Crossings, JointOfTwoSplinePiecesBelongsToBoth) {
  // The first piece ends and the second starts at (2, 1).
  double xs[2];
  ASSERT_EQ(splineCrossings(xs, 1, 0, 0, 1, 0, 2, 1), 1);
  EXPECT_DOUBLE_EQ(xs[0], 2);
  ASSERT_EQ(splineCrossings(xs, 1, 2, 1, 3, 2, 4, 2), 1);
  EXPECT_DOUBLE_EQ(xs[0], 2);
}

TEST(Crossings, SplineFormsCountAndAppend) {
  int32_t counter = 0;
  handleSplinePiece(counter, 1, 0.5, 0, 0, 1, 2, 2, 0);  // only the left root is left of x = 1
  EXPECT_EQ(counter, 1);
  NodeRow row;
  handleSplinePieceForNodesRow(row, 3, 0.5, 0, 0, 1, 2, 2, 0);
  ASSERT_EQ(row.count, 2);
  EXPECT_LT(row.x[0], row.x[1]);
  EXPECT_EQ(row.id[1], 3);
}

TEST(Crossings, FullRowDropsFurtherCrossings) {
  NodeRow row;
  row.count = MaxNodesPerRow - 1;
  handleSplinePieceForNodesRow(row, 0, 0.5, 0, 0, 1, 2, 2, 0);  // two crossings, room for one
  ASSERT_EQ(row.count, MaxNodesPerRow);
  EXPECT_NEAR(row.x[MaxNodesPerRow - 1], 1 - std::sqrt(0.5), 1e-12);
  handleLineSegmentForNodesRow(row, 0, 5, 2, 0, 2, 10);
  EXPECT_EQ(row.count, MaxNodesPerRow);
}

}  // namespace
}  // namespace geometry
