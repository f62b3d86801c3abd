#include "geometry/outline_arcs.h"

#include <cmath>

#include "geometry/planar.h"

namespace geometry {

ArcPieces makeArcAroundCorner(const Point& p1, const Point& c, const Point& p2) {
  ArcPieces arc;
  arc.p1 = p1;
  arc.p2 = p2;
  arc.q1 = {p1.x + ArcFactor * (c.x - p1.x), p1.y + ArcFactor * (c.y - p1.y)};
  arc.q2 = {p2.x + ArcFactor * (c.x - p2.x), p2.y + ArcFactor * (c.y - p2.y)};
  arc.m = midpoint(arc.q1, arc.q2);
  return arc;
}

namespace {

ArcPieces straightChord(const Point& p1, const Point& p2) {
  return makeArcAroundCorner(p1, midpoint(p1, p2), p2);
}

}  // namespace

ArcPieces makeArcAuto(const Point& p0, const Point& p1, const Point& p2, const Point& p3) {
  const double d = std::sqrt((p1.x - p0.x) * (p1.x - p0.x) + (p1.y - p0.y) * (p1.y - p0.y));
  if (d == 0) return straightChord(p1, p2);
  // Turn the picture so that the direction from p1 to p0 is the positive x
  // axis; a and b are p2 and p3 seen from p1 in that frame.
  const double cosine = (p0.x - p1.x) / d, sine = (p1.y - p0.y) / d;
  double ax = p2.x - p1.x, ay = p2.y - p1.y;
  double bx = p3.x - p1.x, by = p3.y - p1.y;
  rotatePointAroundOrigin(ax, ay, cosine, sine);
  rotatePointAroundOrigin(bx, by, cosine, sine);
  if (by == ay) return straightChord(p1, p2);
  const double w = ay / (by - ay);
  const double along = ax + (ax - bx) * w;  // signed distance from p1 to the corner
  ArcPieces arc;
  arc.p1 = p1;
  arc.p2 = p2;
  arc.q1 = {p1.x + ArcFactor * (p1.x - p0.x) * (-along / d),
            p1.y + ArcFactor * (p1.y - p0.y) * (-along / d)};
  arc.q2 = {p2.x + ArcFactor * w * (p2.x - p3.x), p2.y + ArcFactor * w * (p2.y - p3.y)};
  arc.m = midpoint(arc.q1, arc.q2);
  return arc;
}

ArcPieces makeArcCentred(const Point& p1, const Point& centre, const Point& p2) {
  const double e = std::sqrt((p1.x - centre.x) * (p1.x - centre.x) +
                             (p1.y - centre.y) * (p1.y - centre.y));
  if (e == 0) return straightChord(p1, p2);
  // Centre at the origin, p1 on the positive x axis at distance e.
  const double cosine = (p1.x - centre.x) / e, sine = (p1.y - centre.y) / e;
  double x2 = p2.x - centre.x, y2 = p2.y - centre.y;
  rotatePointAroundOrigin(x2, y2, cosine, -sine);
  if (y2 == 0) return straightChord(p1, p2);
  // Where the tangent at p2 meets the tangent at p1 (the line x = e).
  double cx = e, cy = y2 - x2 * (e - x2) / y2;
  rotatePointAroundOrigin(cx, cy, cosine, sine);
  return makeArcAroundCorner(p1, {cx + centre.x, cy + centre.y}, p2);
}

}  // namespace geometry
