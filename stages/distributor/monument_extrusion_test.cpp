#include "stages/distributor/monument_extrusion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stages/distributor/monument_test_glyphs.h"

namespace distributor {
namespace {

// The vanishing point of these tests, below and right of the glyphs.
constexpr double Vx = 10, Vy = -10;

TEST(MonumentExtrusionTest, ClosenessAlongTheLineBackFromTheVanishingPoint) {
  testing::TestMonumentFont font;
  // For the box, the line back from (x, y) meets its right side at x = 1 or
  // its bottom at y = -1; the closeness is minus the part of the way to the
  // vanishing point that lies between.
  const struct {
    double gx, gy;
    double closeness;
    double slope;  // sine of the angle between edge and line, signed
  } cases[] = {
      {1.1, 0, -0.1 / 8.9, -8.9 / std::hypot(8.9, 10)},    // right of the box: its right side
      {0, -1.1, -0.1 / 8.9, 8.9 / std::hypot(8.9, 10)},    // below it: its bottom
      {2.5, -1, -1.5 / 7.5, -7.5 / std::hypot(7.5, 9)},    // further out, still on the side
      {4, -3.5, -3.0 / 6, -6 / std::hypot(6, 6.5)},        // too far: beyond the reach
      {0, 0.5, -0.5 / 10.5, 10.5 / std::hypot(10, 10.5)},  // inside: the top edge behind
  };
  for (const auto& c : cases) {
    double slope = 7;
    EXPECT_NEAR(polyExtrusionCloseness(font.box(), slope, c.gx, c.gy, Vx, Vy), c.closeness, 1e-6)
        << c.gx << " " << c.gy;
    EXPECT_NEAR(slope, c.slope, 1e-6) << c.gx << " " << c.gy;
  }
}

TEST(MonumentExtrusionTest, OnTheSideOnlyWithinTheReach) {
  testing::TestMonumentFont font;
  double slope;
  EXPECT_GT(polyExtrusionCloseness(font.box(), slope, 2.5, -1, Vx, Vy), ExtrusionReach);
  EXPECT_LT(polyExtrusionCloseness(font.box(), slope, 4, -3.5, Vx, Vy), ExtrusionReach);
  // Above and left of the glyph the line back runs away from it.
  slope = 7;
  EXPECT_EQ(polyExtrusionCloseness(font.box(), slope, -1.1, 1.1, Vx, Vy), NoExtrusion);
  EXPECT_EQ(slope, 7);
}

TEST(MonumentExtrusionTest, CurvesGiveTheNearestCrossing) {
  testing::TestMonumentFont font;
  const double* ring = font.outline(testing::LetterO);
  const struct {
    double gx, gy, radius;
  } cases[] = {{1.1, 0, 1}, {0.9, -0.9, 1}, {0, 0, 0.375}, {0.2, 0.1, 0.375}};
  for (const auto& c : cases) {
    double slope;
    const double closeness = polyExtrusionCloseness(ring, slope, c.gx, c.gy, Vx, Vy);
    ASSERT_NE(closeness, NoExtrusion);
    // The crossing lies on the circle nearest the point, not on the far one.
    const double x = c.gx + closeness * (Vx - c.gx), y = c.gy + closeness * (Vy - c.gy);
    EXPECT_NEAR(std::hypot(x, y), c.radius, 0.01 * c.radius) << c.gx << " " << c.gy;
    EXPECT_LT(std::fabs(slope), 1);
  }
}

TEST(MonumentExtrusionTest, RepeatedPointsAreSkipped) {
  // A box whose corners are stored twice: zero-length edges have no slope.
  const double doubled[] = {
      -1, 1, -1, 1, 1, 1, 1, 1, 1, -1, 1, -1, -1, -1, -1, -1, geometry::EndMarker};
  double slope = 0;
  EXPECT_NEAR(polyExtrusionCloseness(doubled, slope, 1.1, 0, Vx, Vy), -0.1 / 8.9, 1e-6);
  EXPECT_NEAR(slope, -8.9 / std::hypot(8.9, 10), 1e-6);
}

}  // namespace
}  // namespace distributor
