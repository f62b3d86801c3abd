#include "stages/distributor/monument_view.h"

#include <gtest/gtest.h>

namespace distributor {
namespace {

TEST(MonumentPerspectiveTest, ReverseUndoesForward) {
  const double points[][2] = {{0, 0}, {-1, 1}, {1, -1}, {0.7, -0.98}, {3, 2}, {-2.5, -3}};
  for (const auto& p : points) {
    double x = p[0], y = p[1];
    distributorFwdPerspective(x, y);
    distributorRevPerspective(x, y);
    EXPECT_NEAR(x, p[0], 1e-12);
    EXPECT_NEAR(y, p[1], 1e-12);
  }
}

TEST(MonumentPerspectiveTest, VanishingPointLandsOnItsScreenImage) {
  double x = VanX, y = VanY;
  distributorFwdPerspective(x, y);
  EXPECT_NEAR(x, ScreenVanX, 1e-9);
  EXPECT_NEAR(y, ScreenVanY, 1e-9);
  // The monument stands left of and above it, seen from below and the right.
  double mx = 1, my = -1;
  distributorFwdPerspective(mx, my);
  EXPECT_LT(mx, ScreenVanX);
  EXPECT_GT(my, ScreenVanY);
}

TEST(MonumentLightTest, FloodBrightensTowardsTheFoot) {
  const struct {
    double y, flood;
  } cases[] = {{0.5, 0}, {0.4333, 0}, {0.1, 0.5}, {0, 0.65}, {-0.2333, 1}, {-0.5, 1}};
  for (const auto& c : cases) EXPECT_NEAR(computeFlood(c.y), c.flood, 1e-4) << c.y;
}

TEST(MonumentLightTest, ShadowsHaveTwoSoftEdges) {
  // dark 10, lit 20. s1 = 9 (3x + 0.75y + 1.05); s2 = 6.5 (-3x + 2.1y + 0.4).
  const struct {
    double x, y, value;
  } cases[] = {
      {-0.4, 0, 10},                      // s1 < 0: beyond the left edge
      {-0.35 + 0.5 / 27, 0, 15},          // s1 = 0.5
      {0, 0, 20},                         // s1 > 1, s2 = 2.6 > 1: lit
      {(0.4 - 0.75 / 6.5) / 3, 0, 17.5},  // s2 = 0.75
      {0.3, 0, 10},                       // s2 < 0: beyond the right edge
  };
  for (const auto& c : cases)
    EXPECT_NEAR(computeShadows(c.x, c.y, 10, 20), c.value, 1e-9) << c.x << " " << c.y;
}

}  // namespace
}  // namespace distributor
