#include "geometry/outline_arcs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace geometry {
namespace {

double radius(const Point& p, const Point& centre) {
  return std::hypot(p.x - centre.x, p.y - centre.y);
}

// Largest and smallest distance from centre over both pieces of the arc.
void radialRange(const ArcPieces& arc, const Point& centre, double& lo, double& hi) {
  lo = 1e300;
  hi = 0;
  for (const SplinePiece& piece : {arc.first(), arc.second()}) {
    for (int i = 0; i <= 1000; i++) {
      const double r = radius(splinePoint(piece, i / 1000.0), centre);
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
  }
}

TEST(OutlineArcs, AutomaticArcAtARightAngleFollowsTheQuarterCircle) {
  // Legs of length r meeting at (r, r): the quarter circle about the origin
  // from (r, 0) to (0, r), entered upwards and left leftwards.
  const double r = 20;
  const Point centre{0, 0};
  const ArcPieces arc = makeArcAuto({r, -7}, {r, 0}, {0, r}, {-3, r});
  EXPECT_NEAR(arc.q1.x, r, 1e-12);
  EXPECT_NEAR(arc.q1.y, ArcFactor * r, 1e-12);
  EXPECT_NEAR(arc.q2.x, ArcFactor * r, 1e-12);
  EXPECT_NEAR(arc.q2.y, r, 1e-12);
  EXPECT_NEAR(radius(arc.p1, centre), r, 1e-12);
  EXPECT_NEAR(radius(arc.m, centre), r, 1e-6 * r);
  EXPECT_NEAR(radius(arc.p2, centre), r, 1e-12);
  double lo, hi;
  radialRange(arc, centre, lo, hi);
  EXPECT_LE(hi, r * 1.0032);
  EXPECT_GE(lo, r * (1 - 1e-6));
}

TEST(OutlineArcs, AutomaticArcUsesTheCornerOfBothLinesWhateverTheTurn) {
  // The same corner turned by 30 degrees and entered the other way round.
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  auto turn = [&](double x, double y) { return Point{x * c - y * s + 5, x * s + y * c - 2}; };
  const double r = 3;
  const ArcPieces arc = makeArcAuto(turn(-4, r), turn(0, r), turn(r, 0), turn(r, -9));
  const Point corner = turn(r, r);
  EXPECT_NEAR(arc.q1.x, arc.p1.x + ArcFactor * (corner.x - arc.p1.x), 1e-12);
  EXPECT_NEAR(arc.q1.y, arc.p1.y + ArcFactor * (corner.y - arc.p1.y), 1e-12);
  EXPECT_NEAR(arc.q2.x, arc.p2.x + ArcFactor * (corner.x - arc.p2.x), 1e-12);
  EXPECT_NEAR(arc.q2.y, arc.p2.y + ArcFactor * (corner.y - arc.p2.y), 1e-12);
}

TEST(OutlineArcs, CentredArcMatchesTheAutomaticArcOfTheSameCorner) {
  const double r = 20;
  const ArcPieces automatic = makeArcAuto({r, -7}, {r, 0}, {0, r}, {-3, r});
  const ArcPieces centred = makeArcCentred({r, 0}, {0, 0}, {0, r});
  for (const auto& [a, b] : {std::pair{automatic.q1, centred.q1}, {automatic.m, centred.m},
                             {automatic.q2, centred.q2}}) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
  }
}

TEST(OutlineArcs, CentredArcTurnsAboutTheMeetingOfItsTangents) {
  // 60 degrees of the circle of radius 2 about (1, 1), anticlockwise and clockwise:
  // the tangents at the ends meet 2 tan 30 degrees from each end.
  const Point centre{1, 1};
  const Point p1{3, 1};
  const Point p2{1 + 2 * std::cos(M_PI / 3), 1 + 2 * std::sin(M_PI / 3)};
  const Point corner{3, 1 + 2 * std::tan(M_PI / 6)};
  for (const auto& [from, to] : {std::pair{p1, p2}, {p2, p1}}) {
    const ArcPieces arc = makeArcCentred(from, centre, to);
    EXPECT_NEAR(arc.q1.x, from.x + ArcFactor * (corner.x - from.x), 1e-12);
    EXPECT_NEAR(arc.q1.y, from.y + ArcFactor * (corner.y - from.y), 1e-12);
    EXPECT_NEAR(arc.q2.x, to.x + ArcFactor * (corner.x - to.x), 1e-12);
    EXPECT_NEAR(arc.q2.y, to.y + ArcFactor * (corner.y - to.y), 1e-12);
  }
}

TEST(OutlineArcs, ArcsWithoutACornerFallBackToTheChord) {
  const ArcPieces parallel = makeArcAuto({0, -1}, {0, 0}, {4, 0}, {4, -1});  // a U turn
  const ArcPieces repeated = makeArcAuto({0, 0}, {0, 0}, {4, 0}, {4, -1});
  const ArcPieces halfCircle = makeArcCentred({2, 0}, {0, 0}, {-2, 0});
  for (const ArcPieces& arc : {parallel, repeated}) {
    for (const Point& p : {arc.q1, arc.m, arc.q2}) {
      EXPECT_TRUE(std::isfinite(p.x));
      EXPECT_EQ(p.y, 0);  // on the chord from (0, 0) to (4, 0)
    }
  }
  for (const Point& p : {halfCircle.q1, halfCircle.m, halfCircle.q2}) {
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_EQ(p.y, 0);
  }
}

}  // namespace
}  // namespace geometry
