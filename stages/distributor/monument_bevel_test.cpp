#include "stages/distributor/monument_bevel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stages/distributor/monument_test_glyphs.h"

namespace distributor {
namespace {

struct Band {
  bool in;
  double dx = 0, dy = 0;  // the direction's sign in x and y
};

Band bandAt(const double* outline, double gx, double gy, double sx, double sy) {
  double ax, ay, bx, by;
  if (!pointInSplinePolyBevel(outline, ax, ay, bx, by, gx, gy, sx, sy)) return {false};
  const double length = std::hypot(bx - ax, by - ay);
  EXPECT_GT(length, 0);
  return {true, (bx - ax) / length, (by - ay) / length};
}

TEST(MonumentBevelTest, BandAlongTheStraightEdgesOfTheBox) {
  testing::TestMonumentFont font;
  // The band is 0.008 deep, its inner corners drawn up and left by 0.005336:
  // thin along the top and the left, deeper along the bottom and the right.
  const struct {
    double gx, gy, sx;
    bool in;
    double dx, dy;  // clockwise: right along the top, down the right side
  } cases[] = {
      {0, 0.999, 1, true, 1, 0},
      {0, 0.995, 1, false, 0, 0},
      {0, -0.99, 1, true, -1, 0},
      {0.99, 0, 1, true, 0, -1},
      {-0.995, 0, 1, false, 0, 0},
      {-0.999, 0, 1, true, 0, 1},
      {0, 0, 1, false, 0, 0},
      // sx = 10: the sides' band is ten times as deep in glyph units.
      {0.95, 0, 10, true, 0, -1},
      {0.95, 0, 1, false, 0, 0},
  };
  for (const auto& c : cases) {
    const Band b = bandAt(font.box(), c.gx, c.gy, c.sx, 1);
    EXPECT_EQ(b.in, c.in) << c.gx << " " << c.gy << " sx " << c.sx;
    if (!b.in || !c.in) continue;
    EXPECT_NEAR(b.dx, c.dx, 1e-9) << c.gx << " " << c.gy;
    EXPECT_NEAR(b.dy, c.dy, 1e-9) << c.gx << " " << c.gy;
  }
}

TEST(MonumentBevelTest, BandAlongTheCurvesOfRingAndHole) {
  testing::TestMonumentFont font;
  const double* o = font.outline(testing::LetterO);
  const struct {
    double gx, gy;
    bool in;
    double dx;  // sign of the direction in x
  } cases[] = {
      {0, 0.999, true, 1},   // top of the ring, travelling right
      {0, -0.99, true, -1},  // bottom, travelling left
      {0, 0.9, false, 0},    // inside the ink, below the band
      {0, 0.385, true, -1},  // above the hole, which runs anticlockwise
      {0, -0.376, true, 1},  // below it
      {0, 0.6, false, 0},
  };
  for (const auto& c : cases) {
    const Band b = bandAt(o, c.gx, c.gy, 1, 1);
    EXPECT_EQ(b.in, c.in) << c.gx << " " << c.gy;
    if (b.in && c.in) {
      EXPECT_GT(b.dx * c.dx, 0.99) << c.gx << " " << c.gy;  // nearly horizontal there
    }
  }
}

TEST(MonumentBevelTest, AJointBetweenEdgeAndCurveIsCovered) {
  // A square whose top-right corner is a curve: the band follows the edge up
  // to the curve's stored start and goes on along the curve.
  const double outline[] = {-1, -1, -1, 1, 0, 1, testing::C, 1, 1, 1, 0, geometry::EndMarker};
  const struct {
    double gx, gy;
    bool in;
  } cases[] = {{-0.5, 0.999, true}, {0.01, 0.999, true}, {0.5, 0.911, true}, {0.5, 0.89, false}};
  for (const auto& c : cases) EXPECT_EQ(bandAt(outline, c.gx, c.gy, 1, 1).in, c.in) << c.gx;
}

TEST(MonumentBevelColorTest, TopsDarkBottomsBrightShadowHalves) {
  const struct {
    double x;       // screen x at y = 0: -0.2 is lit, -0.4 in shadow
    double dx, dy;  // direction
    double r, g, b;
  } cases[] = {
      {-0.2, 1, 0, 3.5 * 0.05 * 255, 3.5 * 0.05 * 170, 3.5 * 0.05 * 50},
      {-0.2, -1, 0, 255, 255, 175},
      {-0.2, 0, 1, 255, 3.5 * 0.2875 * 170, 3.5 * 0.2875 * 50},  // vertical: f = 1/2
      {-0.4, -1, 0, 255, 255, 87.5},
      {-0.2, 0, 0, 3.5 * 0.05 * 255, 3.5 * 0.05 * 170, 3.5 * 0.05 * 50},  // no direction: as a top
  };
  for (const auto& c : cases) {
    double r = 1, g = 2, b = 3;
    accumulateBevelColor(r, g, b, c.x, 0, 0.5, 0.5, 0.5 + c.dx, 0.5 + c.dy, 0.5);
    EXPECT_NEAR(r, 1 + 0.5 * c.r, 1e-9) << c.x << " " << c.dx << " " << c.dy;
    EXPECT_NEAR(g, 2 + 0.5 * c.g, 1e-9) << c.x << " " << c.dx << " " << c.dy;
    EXPECT_NEAR(b, 3 + 0.5 * c.b, 1e-9) << c.x << " " << c.dx << " " << c.dy;
  }
}

}  // namespace
}  // namespace distributor
