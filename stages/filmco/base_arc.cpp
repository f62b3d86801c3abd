// The base-arc constants, the bending of points and straight edges onto the
// arcs, and the crossings of the bow and the curly frill.
#include "stages/filmco/base_arc.h"

#include <algorithm>
#include <cmath>

#include "geometry/node_row.h"

namespace filmco {

namespace {

// Half of one split edge's length: the short edges at both ends of a split
// bottom edge give the arc between them its tangents.
constexpr double SplitStep = 0.0001;

// Height of the bend line of a name letter: points below it follow the arc.
double nameBendLine(double bottom, double sectionLow) {
  // Section low -16 gives the bottom, 16 the band's top: bottom -0.1 and section low -8 put the
  // line at -0.1 + 0.269 * 0.25 = -0.03275.
  return bottom + (FilmCoTextBand - bottom) * (0.5 + sectionLow / 32);
}

double suffixBendLine(double top, double bottom, double sectionHigh) {
  return bottom + (top - bottom) * (0.5 + sectionHigh / 32);
}

}  // namespace

// The values depend on each other, so a new radius needs new squares, limits and cap values:
// BaseArcLimitR is sqrt(0.6582563689 - 0.6643 * 0.6643).
void setBaseArcConstants() {
  BaseArcRad = 0.81133;
  BaseArcRad2 = 0.6582563689;
  BaseArcIncRad = 0.76133;
  BaseArcIncRad2 = 0.5796233689;
  BaseArcFrillRad = 0.78633;
  BaseArcFrillRad2 = 0.6183148689;
  BaseArcLimitR = 0.4657916689894745;
  BaseArcLimitL = -0.4657916689894745;
  BaseArcFrillCapY = -0.15233;
  BaseArcFrillCapX = -0.3931853608668563;
  BaseArcFrillInvSlope = 0.5773901359338242;
}

double outerArcY(double x) { return std::sqrt(BaseArcRad2 - x * x) + BaseArcCentreY; }

// Beyond x = 0.81133 the root is NaN; std::max then keeps its first argument, so the argument
// order matters.
double outerArcClampedY(double x) { return std::max(-FilmCoTextBand, outerArcY(x)); }

double innerArcY(double x) { return std::sqrt(BaseArcIncRad2 - x * x) + BaseArcCentreY; }

// The shift is signed: with bottom -0.1 and x = 0.2 the arc is at -0.047, so a point at -0.1 rises
// by 0.053.
void wrapSplineAroundBaseArc(double& y0, double& y1, double& y2, double x0, double x1, double x2,
                             double bottom, double sectionLow) {
  const double b = nameBendLine(bottom, sectionLow);
  if (y0 < b) y0 -= bottom - outerArcClampedY(x0);
  if (y1 < b) y1 -= bottom - outerArcClampedY(x1);
  if (y2 < b) y2 -= bottom - outerArcClampedY(x2);
}

// Nothing is clamped here, so x beyond 0.76133 gives NaN for a point above the bend line.
void wrapSplineAroundBaseArcInc(double& y0, double& y1, double& y2, double x0, double x1, double x2,
                                double top, double bottom, double sectionHigh) {
  const double b = suffixBendLine(top, bottom, sectionHigh);
  if (y0 > b) y0 += innerArcY(x0) - top;
  if (y1 > b) y1 += innerArcY(x1) - top;
  if (y2 > b) y2 += innerArcY(x2) - top;
}

// The split is worked out before either end moves, since the level test and a and b need the
// unbent heights. Clipping also changes the caller's startX and endX.
bool wrapLineAroundBaseArc(double& startX, double& startY, double& aX, double& aY, double& bX,
                           double& bY, double bottom, double sectionLow, double& endX,
                           double& endY) {
  const double b = nameBendLine(bottom, sectionLow);
  bool split = false;
  if (startY < b) {
    const bool bothBeyondRight = startX >= BaseArcLimitR && endX >= BaseArcLimitR;
    const bool oneRightOfLeft = startX > BaseArcLimitL || endX > BaseArcLimitL;
    if (startY == endY && !bothBeyondRight && oneRightOfLeft) {
      // Only the part of the edge over the arc's span follows the arc.
      if (startX < BaseArcLimitL && BaseArcLimitL < endX) startX = BaseArcLimitL;
      if (endX < BaseArcLimitL && BaseArcLimitL < startX) endX = BaseArcLimitL;
      if (startX < BaseArcLimitR && BaseArcLimitR < endX) endX = BaseArcLimitR;
      if (endX < BaseArcLimitR && BaseArcLimitR < startX) startX = BaseArcLimitR;
      // The sign of d keeps a and b inside the edge either way: 0.1 to 0.2 gives 0.1001 and
      // 0.1999.
      const double d = startX <= endX ? SplitStep : -SplitStep;
      aX = startX + d;
      aY = startY - (bottom - outerArcY(aX));
      bX = endX - d;
      bY = endY - (bottom - outerArcY(bX));
      split = true;
    }
    startY -= bottom - outerArcClampedY(startX);
  }
  // The return tests aY too: an edge from -0.2 to 0.2 has level ends after bending, yet a lies
  // higher, so it stays split.
  if (endY < b) endY -= bottom - outerArcClampedY(endX);
  // An edge whose moved ends and split point all lie level needs no arc.
  return split && !(startY == endY && endY == aY);
}

bool wrapLineAroundBaseArcInc(double& startX, double& startY, double& aX, double& aY, double& bX,
                              double& bY, double top, double bottom, double sectionHigh,
                              double& endX, double& endY) {
  const double b = suffixBendLine(top, bottom, sectionHigh);
  bool split = false;
  if (startY > b) {
    if (startY == endY) {
      const double d = startX > endX ? -SplitStep : SplitStep;
      aX = startX + d;
      aY = startY + innerArcY(aX) - top;
      bX = endX - d;
      bY = endY + innerArcY(bX) - top;
      split = true;
    }
    startY += innerArcY(startX) - top;
  }
  if (endY > b) endY += innerArcY(endX) - top;
  return split && !(startY == endY && endY == aY);
}

void addNodesForBow(int32_t id, int32_t n, double y, NodeRow& row) {
  const double h = 0.00167 + 0.00334 * n;
  if (y >= BaseArcFrillRad + BaseArcCentreY + h || y < BaseArcFrillCapY - h) return;
  const double dy = y - BaseArcCentreY;
  bool outerHit = false, innerHit = false;
  double q = (BaseArcFrillRad + h) * (BaseArcFrillRad + h) - dy * dy;
  // Half chord over dy is the tangent of the angle from the centre, so crossings past the bow's
  // ends are dropped.
  if (q > 0 && std::sqrt(q) / dy < BaseArcFrillInvSlope) {
    geometry::makeMirrorNodes(id, row, -std::sqrt(q));
    outerHit = true;
  }
  q = (BaseArcFrillRad - h) * (BaseArcFrillRad - h) - dy * dy;
  if (q > 0 && std::sqrt(q) / dy < BaseArcFrillInvSlope) {
    geometry::makeMirrorNodes(id, row, -std::sqrt(q));
    innerHit = true;
  }
  // The round caps at both ends of the bow.
  const double dc = y - BaseArcFrillCapY;
  q = h * h - dc * dc;
  if (q > 0) {
    const double w = std::sqrt(q);
    // The cap supplies just the edges the circles missed, or the even-odd count would break. For n
    // = 0 and 0.001 above its centre, the outer tangent 0.5789 exceeds 0.57739, so the cap gives
    // the left edge.
    if (dc < 0) {
      geometry::makeMirrorNodes(id, row, BaseArcFrillCapX - w);
      if (!innerHit) geometry::makeMirrorNodes(id, row, BaseArcFrillCapX + w);
    } else if (!outerHit) {
      geometry::makeMirrorNodes(id, row, BaseArcFrillCapX - w);
    }
  }
}

// Each test takes a circle's squared half chord at y; outer radii grow by t and hole radii shrink
// by it. Crossings inside joined shapes are skipped to keep the count even.
void addNodesForCurlyFrill(int32_t id, int32_t n, double y, double frillX, NodeRow& row) {
  const double t = 0.00334 * n;
  const double cx = frillX - 0.00833;
  if (y > t - 0.09333 || y < -0.17667 - t) return;
  auto pair = [&](double x) { geometry::makeMirrorNodes(id, row, x); };
  auto sq = [](double v) { return v * v; };

  const double e = -0.135 - y;
  bool tipHit = false;
  if (sq(t + 0.00167) - sq(e) >= 0) {
    pair(-0.31 - std::sqrt(sq(t + 0.00167) - sq(e)));
    tipHit = true;
  }
  if (sq(t + 0.00501) - sq(e) >= 0) {
    const double w = std::sqrt(sq(t + 0.00501) - sq(e));
    if (!tipHit) pair(cx - w);
    pair(cx + w);
  }
  if (sq(t + 0.04175) - sq(e) >= 0) {
    const double w = std::sqrt(sq(t + 0.04175) - sq(e));
    // For n = 0 the bound -0.112455 is the upper curl's centre -0.107445 less its inner radius
    // 0.00501. Between the two bounds the ring is open on the left or joined to a curl.
    if (y > t - 0.112455 || y < -0.157545 - t) pair(cx - w);
    pair(cx + w);
  }
  if (sq(0.03841 - t) - sq(e) >= 0) {
    const double w = std::sqrt(sq(0.03841 - t) - sq(e));
    if (y > -0.115795 - t || y < t - 0.154205) pair(cx - w);
    pair(cx + w);
  }
  double g = y + 0.107445;
  if (sq(t + 0.00835) - sq(g) >= 0) pair(-0.23333 - std::sqrt(sq(t + 0.00835) - sq(g)));
  // For n = 2 the radius 0.00501 - t is -0.00167, but its square still gives a crossing, which the
  // row needs to stay even where the end cap overlaps the curl.
  if (sq(0.00501 - t) - sq(g) >= 0) pair(-0.23333 - std::sqrt(sq(0.00501 - t) - sq(g)));
  g = y + 0.100765;
  if (sq(t + 0.00167) - sq(g) >= 0) pair(std::sqrt(sq(t + 0.00167) - sq(g)) - 0.23333);
  // The lower curl mirrors the upper one in height about -0.135, but sits at x = -0.35.
  g = y + 0.162555;
  if (sq(t + 0.00835) - sq(g) >= 0) pair(-0.35 - std::sqrt(sq(t + 0.00835) - sq(g)));
  if (sq(0.00501 - t) - sq(g) >= 0) pair(-0.35 - std::sqrt(sq(0.00501 - t) - sq(g)));
  g = y + 0.169235;
  if (sq(t + 0.00167) - sq(g) >= 0) pair(std::sqrt(sq(t + 0.00167) - sq(g)) - 0.35);
}

}  // namespace filmco
