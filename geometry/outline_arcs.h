// The two arc records of a spline outline, each drawn as two quadratic
// pieces around a corner point. Built in the glyph's own units, before the
// caller scales or bends the points. Pure functions; safe on any thread.
#pragma once
#include "geometry/spline_piece.h"

namespace geometry {

// tan 22.5 degrees: a right-angled arc with equal legs then lies within
// a third of a percent of the quarter circle.
constexpr double ArcFactor = 0.41421356;

// The pieces (p1, q1, m) and (m, q2, p2).
struct ArcPieces {
  Point p1, q1, m, q2, p2;
  SplinePiece first() const { return {p1, q1, m}; }
  SplinePiece second() const { return {m, q2, p2}; }
};

// The arc from p1 to p2 around the corner point c.
ArcPieces makeArcAroundCorner(const Point& p1, const Point& c, const Point& p2);

// The rounded corner from p1 to p2, tangent to the line p0-p1 and the line
// p2-p3. When the two lines give no corner (they are parallel, or p0 equals
// p1) the arc degrades to the straight chord from p1 to p2, so that no
// infinite or undefined point reaches the crossings.
ArcPieces makeArcAuto(const Point& p0, const Point& p1, const Point& p2, const Point& p3);

// The circular arc about centre from p1 to p2. When the tangents at p1 and
// p2 do not meet (a half circle, or p1 at the centre) the arc degrades to the
// straight chord from p1 to p2.
ArcPieces makeArcCentred(const Point& p1, const Point& centre, const Point& p2);

}  // namespace geometry
