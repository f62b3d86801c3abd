#include "stages/filmco/base_arc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/node_row.h"

namespace filmco {
namespace {

std::vector<double> sortedNodes(const NodeRow& row) {
  std::vector<double> xs(row.x, row.x + row.count);
  std::sort(xs.begin(), xs.end());
  return xs;
}

TEST(BaseArc, ConstantsAgreeWithTheirDefinitions) {
  setBaseArcConstants();
  EXPECT_NEAR(BaseArcRad + BaseArcCentreY, -0.02197, 1e-12);
  EXPECT_NEAR(BaseArcRad2, BaseArcRad * BaseArcRad, 1e-12);
  EXPECT_NEAR(BaseArcIncRad, BaseArcRad - 0.05, 1e-12);
  EXPECT_NEAR(BaseArcFrillRad, BaseArcRad - 0.025, 1e-12);
  EXPECT_NEAR(outerArcY(BaseArcLimitR), -0.169, 1e-12);
  EXPECT_NEAR(outerArcY(BaseArcLimitL), -0.169, 1e-12);
  EXPECT_NEAR(BaseArcFrillCapX * BaseArcFrillCapX +
                  (BaseArcFrillCapY - BaseArcCentreY) * (BaseArcFrillCapY - BaseArcCentreY),
              BaseArcFrillRad2, 1e-9);
  EXPECT_NEAR(BaseArcFrillInvSlope, -BaseArcFrillCapX / (BaseArcFrillCapY + 0.8333), 1e-12);
  EXPECT_EQ(outerArcClampedY(0.7), -0.169);
  EXPECT_EQ(outerArcClampedY(0.2), outerArcY(0.2));
}

TEST(BaseArc, SplinePointsBelowTheBendLineFollowTheArc) {
  setBaseArcConstants();
  // Name letter with bottom -0.05 and section low -8: bend line at
  // -0.05 + 0.219 * 0.25.
  const double bottom = -0.05, bend = bottom + (0.169 - bottom) * 0.25;
  double y0 = bottom, y1 = bend - 1e-9, y2 = bend;
  wrapSplineAroundBaseArc(y0, y1, y2, 0.3, 0.6, 0.1, bottom, -8);
  EXPECT_DOUBLE_EQ(y0, outerArcY(0.3));                   // the cell's bottom lands on the arc
  EXPECT_DOUBLE_EQ(y1, bend - 1e-9 - (bottom - -0.169));  // clamped beyond the limit
  EXPECT_EQ(y2, bend);                                    // on the bend line: stays

  // Suffix letter with top -0.08: points above its bend line hang from the inner arc.
  const double top = -0.08;
  double s0 = top, s1 = -0.169, s2 = top - 0.001;
  wrapSplineAroundBaseArcInc(s0, s1, s2, 0.1, 0.1, -0.12, top, -0.169, 12);
  EXPECT_DOUBLE_EQ(s0, innerArcY(0.1));
  EXPECT_EQ(s1, -0.169);
  EXPECT_DOUBLE_EQ(s2, top - 0.001 + innerArcY(-0.12) - top);
}

TEST(BaseArc, StraightEdgesOfANameLetter) {
  setBaseArcConstants();
  const double bottom = -0.1, low = -8;  // bend line at -0.1 + 0.269 / 4
  struct Case {
    const char* what;
    double sx, sy, ex, ey;
    bool split;
    double sxAfter, syAfter, exAfter, eyAfter;
    double ax, bx;  // the split points' x, when split
  };
  const double limL = BaseArcLimitL, limR = BaseArcLimitR;
  const Case cases[] = {
      {"a bottom edge over the arc", 0.1, -0.1, 0.2, -0.1, true, 0.1, outerArcY(0.1), 0.2,
       outerArcY(0.2), 0.1001, 0.1999},
      {"a bottom edge reaching past the left limit is clipped first", -0.6, -0.1, -0.3, -0.1, true,
       limL, -0.169, -0.3, outerArcY(-0.3), limL + 0.0001, -0.3001},
      {"drawn right to left, clipped at the right limit", 0.6, -0.1, 0.4, -0.1, true, limR, -0.169,
       0.4, outerArcY(0.4), limR - 0.0001, 0.4001},
      {"wholly beyond the right limit: moved, not split", 0.5, -0.1, 0.6, -0.1, false, 0.5, -0.169,
       0.6, -0.169, 0, 0},
      {"wholly beyond the left limit: moved, not split", -0.7, -0.1, -0.6, -0.1, false, -0.7,
       -0.169, -0.6, -0.169, 0, 0},
      {"a slanted edge: both ends move", 0.1, -0.1, 0.15, -0.05, false, 0.1, outerArcY(0.1), 0.15,
       -0.05 - (bottom - outerArcY(0.15)), 0, 0},
      {"only the end below the bend line moves", 0.1, 0.1, 0.1, -0.1, false, 0.1, 0.1, 0.1,
       outerArcY(0.1), 0, 0},
      {"above the bend line: untouched", 0.1, 0.1, 0.2, 0.1, false, 0.1, 0.1, 0.2, 0.1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double sx = c.sx, sy = c.sy, ex = c.ex, ey = c.ey, ax = 0, ay = 0, bx = 0, by = 0;
    const bool split = wrapLineAroundBaseArc(sx, sy, ax, ay, bx, by, bottom, low, ex, ey);
    EXPECT_EQ(split, c.split);
    EXPECT_DOUBLE_EQ(sx, c.sxAfter);
    EXPECT_NEAR(sy, c.syAfter, 1e-15);
    EXPECT_DOUBLE_EQ(ex, c.exAfter);
    EXPECT_NEAR(ey, c.eyAfter, 1e-15);
    if (c.split) {
      EXPECT_NEAR(ax, c.ax, 1e-15);
      EXPECT_NEAR(bx, c.bx, 1e-15);
      // The split points lie on the unclamped arc.
      EXPECT_NEAR(ay, outerArcY(ax), 1e-15);
      EXPECT_NEAR(by, outerArcY(bx), 1e-15);
    }
  }
}

TEST(BaseArc, StraightEdgesOfASuffixLetter) {
  setBaseArcConstants();
  const double top = -0.08, bottom = -0.169, high = 12;
  double sx = 0.1, sy = top, ex = -0.05, ey = top, ax = 0, ay = 0, bx = 0, by = 0;
  EXPECT_TRUE(wrapLineAroundBaseArcInc(sx, sy, ax, ay, bx, by, top, bottom, high, ex, ey));
  EXPECT_DOUBLE_EQ(ax, 0.1 - 0.0001);
  EXPECT_DOUBLE_EQ(bx, -0.05 + 0.0001);
  EXPECT_DOUBLE_EQ(ay, top + innerArcY(ax) - top);
  EXPECT_DOUBLE_EQ(sy, top + innerArcY(0.1) - top);
  EXPECT_DOUBLE_EQ(ey, top + innerArcY(-0.05) - top);

  // A stem's side: its upper end follows the arc, the edge stays whole.
  sx = 0.1, sy = -0.169, ex = 0.1, ey = top;
  EXPECT_FALSE(wrapLineAroundBaseArcInc(sx, sy, ax, ay, bx, by, top, bottom, high, ex, ey));
  EXPECT_EQ(sy, -0.169);
  EXPECT_DOUBLE_EQ(ey, top + innerArcY(0.1) - top);
}

TEST(BaseArc, BowNearItsCrownAndBelowItsEnds) {
  setBaseArcConstants();
  NodeRow row;
  addNodesForBow(7, 0, -0.05, row);
  const std::vector<double> xs = sortedNodes(row);
  ASSERT_EQ(xs.size(), 4u);
  EXPECT_NEAR(xs[0], -0.0859, 1e-4);
  EXPECT_NEAR(xs[1], -0.0461, 1e-4);
  EXPECT_NEAR(xs[2], 0.0461, 1e-4);
  EXPECT_NEAR(xs[3], 0.0859, 1e-4);
  for (int32_t i = 0; i < row.count; i++) EXPECT_EQ(row.id[i], 7);

  for (double y : {-0.1541, -0.16, -0.3, -0.04}) {
    row.count = 0;
    addNodesForBow(7, 0, y, row);
    EXPECT_EQ(row.count, 0) << "y = " << y;
  }
  // Just above an end point the round cap closes the band: inner and outer
  // edges and cap give an even row, mirrored about x = 0.
  row.count = 0;
  addNodesForBow(7, 0, BaseArcFrillCapY + 0.001, row);
  const std::vector<double> cap = sortedNodes(row);
  ASSERT_EQ(cap.size() % 2, 0u);
  for (size_t i = 0; i < cap.size(); i++) EXPECT_NEAR(cap[i], -cap[cap.size() - 1 - i], 1e-15);
}

// Even-odd over all nodes of one id: inside when an odd number lie left of x.
bool insideRow(const NodeRow& row, double x) {
  int32_t left = 0;
  for (int32_t i = 0; i < row.count; i++) left += row.x[i] < x;
  return left % 2 == 1;
}

TEST(BaseArc, ThreeBowWidthsMakeABandARingAndAGap) {
  setBaseArcConstants();
  NodeRow row;
  const double y = -0.1;
  for (int32_t n : {0, 1, 2}) addNodesForBow(3, n, y, row);
  // Along the sample line, outward from the bow's centre line at x < 0.
  const double centre = -std::sqrt(BaseArcFrillRad2 - (y + 0.8333) * (y + 0.8333));
  auto at = [&](double radialOffset) {
    // Moving along the line by d moves about d * |x| / r across the band.
    return centre - radialOffset * BaseArcFrillRad / std::abs(centre);
  };
  EXPECT_TRUE(insideRow(row, at(0)));        // core band
  EXPECT_FALSE(insideRow(row, at(0.0033)));  // gap between core and ring
  EXPECT_TRUE(insideRow(row, at(0.0067)));   // ring
  EXPECT_FALSE(insideRow(row, at(0.0110)));  // outside
  EXPECT_TRUE(insideRow(row, -at(0)));       // the mirror half
}

TEST(BaseArc, CurlyFrillIsMirroredAndBounded) {
  setBaseArcConstants();
  const double frillX = -0.2;
  for (int32_t n : {0, 1, 2}) {
    const double t = 0.00334 * n;
    for (double y = -0.2; y < -0.07; y += 0.0013) {
      NodeRow row;
      addNodesForCurlyFrill(5, n, y, frillX, row);
      if (y > t - 0.09333 || y < -0.17667 - t) {
        EXPECT_EQ(row.count, 0) << y;
        continue;
      }
      const std::vector<double> xs = sortedNodes(row);
      ASSERT_EQ(xs.size() % 2, 0u) << y;
      for (size_t i = 0; i < xs.size(); i++) EXPECT_NEAR(xs[i], -xs[xs.size() - 1 - i], 1e-15);
    }
  }
  // Across the frill's middle the ring around its centre is filled between
  // its two circles and empty inside.
  NodeRow row;
  addNodesForCurlyFrill(5, 0, -0.135, frillX, row);
  const double cx = frillX - 0.00833;
  EXPECT_TRUE(insideRow(row, cx + 0.040));
  EXPECT_FALSE(insideRow(row, cx + 0.020));
}

TEST(BaseArc, DecorationsStopAtAFullRow) {
  setBaseArcConstants();
  NodeRow row;
  row.count = MaxNodesPerRow - 1;
  addNodesForBow(1, 0, -0.05, row);
  EXPECT_EQ(row.count, MaxNodesPerRow);
  addNodesForCurlyFrill(1, 0, -0.135, -0.2, row);
  EXPECT_EQ(row.count, MaxNodesPerRow);
}

}  // namespace
}  // namespace filmco
