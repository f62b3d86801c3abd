/*
 * Checks the planar helpers on small figures that can be worked out by hand. Computed coordinates
 * are compared within a tolerance because of rounding, while yes or no answers and untouched
 * outputs must match exactly.
 */
#include "geometry/planar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace geometry {
namespace {

TEST(Planar, RotationTurnsAnticlockwise) {
  double x = 2, y = 0;
  rotatePointAroundOrigin(x, y, 0, 1);  // a quarter turn
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_NEAR(y, 2, 1e-15);
  // Turns the result of the first rotation, (0, 2), so x and y both become 2 times the root of a
  // half.
  rotatePointAroundOrigin(x, y, std::sqrt(0.5), -std::sqrt(0.5));  // an eighth back
  EXPECT_NEAR(x, std::sqrt(2), 1e-15);
  EXPECT_NEAR(y, std::sqrt(2), 1e-15);
}

TEST(Planar, LinesIntersectBeyondTheGivenPoints) {
  double x = 0, y = 0;
  // The lines y = x and y = 4 - x meet at (2, 2), past B and before C.
  ASSERT_TRUE(linesIntersect(x, y, 0, 0, 1, 1, 4, 0, 5, -1));
  EXPECT_NEAR(x, 2, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
}

TEST(Planar, ParallelOrDegenerateLinesLeaveTheOutputsUntouched) {
  double x = 123, y = 456;
  EXPECT_FALSE(linesIntersect(x, y, 0, 0, 1, 1, 0, 1, 2, 3));  // parallel
  EXPECT_FALSE(linesIntersect(x, y, 1, 1, 1, 1, 0, 1, 2, 3));  // A equals B
  // Equal points have equal heights over AB, so the parallel test catches them too.
  EXPECT_FALSE(linesIntersect(x, y, 0, 0, 1, 1, 2, 3, 2, 3));  // C equals D
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 456);
}

TEST(Planar, SegmentsIntersect) {
  struct Case {
    const char* what;
    double ax, ay, bx, by, cx, cy, dx, dy;
    bool crosses;
  };
  // Height 0 over AB counts as positive, so C on AB crosses only when D is below. A crossing at B
  // gives a distance equal to AB's length, which is still accepted.
  const Case cases[] = {
      {"an X", 0, 0, 4, 4, 0, 4, 4, 0, true},
      {"CD crosses the line beyond B", 0, 0, 4, 0, 6, 1, 6, -1, false},
      {"CD on one side", 0, 0, 4, 0, 1, 1, 3, 2, false},
      {"C on AB and D below", 0, 0, 4, 0, 2, 0, 3, -1, true},
      {"C on the line beyond B and D below", 0, 0, 4, 0, 5, 0, 5, -1, false},
      {"C on AB and D above: both on the positive side", 0, 0, 4, 0, 2, 0, 3, 1, false},
      {"crossing at B itself", 0, 0, 4, 0, 4, 1, 4, -1, true},
      {"zero-length AB", 1, 1, 1, 1, 0, 0, 2, 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lineSegmentsIntersect(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy), c.crosses)
        << c.what;
}

TEST(Planar, RectangleHoldsItsLeftAndBottomEdgesOnly) {
  struct Case {
    double x, y;
    bool inside;
  };
  // left 0, top 2, right 4, bottom 1
  const Case cases[] = {{2, 1.5, true}, {0, 1.5, true},  {4, 1.5, false}, {2, 1, true},
                        {2, 2, false},  {0, 1, true},    {4, 2, false},   {-1, 1.5, false},
                        {2, 0.5, false}};
  for (const Case& c : cases)
    EXPECT_EQ(inDoubleRect(c.x, c.y, 0, 2, 4, 1), c.inside) << c.x << ", " << c.y;
}

}  // namespace
}  // namespace geometry
