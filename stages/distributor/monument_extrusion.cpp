#include "stages/distributor/monument_extrusion.h"

#include <cmath>
#include <cstdint>

#include "geometry/crossings.h"
#include "geometry/outline_pieces.h"
#include "geometry/outline_walk.h"
#include "geometry/planar.h"

namespace distributor {

namespace {

using geometry::Point;

// Crossings of the outline, turned so that the vanishing point lies on the
// positive x axis, with the negative x axis; keeps the nearest.
struct BackwardRay {
  double px, py;        // the sample
  double cosine, sine;  // the turn
  double limit;         // crossings further back are ignored
  double best = NoExtrusion;
  double slope = 0;
  bool found = false;

  Point turned(const Point& p) const {
    double x = p.x - px, y = p.y - py;
    geometry::rotatePointAroundOrigin(x, y, cosine, sine);
    return {x, y};
  }

  void keep(double x, double dx, double dy) {
    if (!(x < 0 && x > limit && (!found || x > best))) return;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    best = x;
    slope = (dx < 0 ? -dy : dy) / length;
    found = true;
  }

  bool marker(double, int32_t) { return true; }
  void edge(const Point& a0, const Point& b0, int32_t) {
    const Point a = turned(a0), b = turned(b0);
    if ((a.y < 0 && b.y >= 0) || (b.y < 0 && a.y >= 0))
      keep(a.x + (b.x - a.x) * (0 - a.y) / (b.y - a.y), b.x - a.x, b.y - a.y);
  }
  void spline(const geometry::ControlledPiece& records) {
    const geometry::SplinePiece piece = records.piece();
    const Point p0 = turned(piece.p0), p1 = turned(piece.p1), p2 = turned(piece.p2);
    double ts[2];
    const int32_t roots = geometry::splineCrossingParameters(ts, 0, p0.y, p1.y, p2.y);
    for (int32_t k = roots - 1; k >= 0; k--) {  // the root with the minus sign first
      double x, y, x2, y2;
      geometry::getSplinePoint(x, y, p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, ts[k]);
      geometry::getSplinePoint(x2, y2, p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, ts[k] + 1e-5);
      keep(x, x2 - x, y2 - y);
    }
  }
  void arc(const geometry::ArcPieces& arc) { geometry::splitArc(arc, *this); }
};

}  // namespace

double polyExtrusionCloseness(const geometry::OutlinePieces& outline, double& slope, double gx,
                              double gy, double vx, double vy) {
  const double py = gy + geometry::SampleLift;
  const double dx = vx - gx, dy = vy - py;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return NoExtrusion;
  BackwardRay ray{gx, py, dx / length, -dy / length, -999 * 1.001 * length};
  const double cosine = ray.cosine, sine = ray.sine;
  const double absCosine = std::fabs(cosine), absSine = std::fabs(sine);
  for (const geometry::StoredPiece& s : outline.pieces) {
    // Turned, a piece whose widened rectangle lies wholly above or below
    // the line, or wholly towards the vanishing point, has no crossing
    // behind the sample; unless it is a curve running almost along the
    // line, where the crossing formula is too coarse to trust that.
    const bool nearlyAlong =
        s.curve && std::fabs(2 * (s.bendX * sine + s.bendY * cosine)) < 2 * geometry::NearlyStraightBend;
    if (!nearlyAlong) {
      const double cx = (s.left + s.right) / 2 - gx, cy = (s.bottom + s.top) / 2 - py;
      const double hx = (s.right - s.left) / 2, hy = (s.top - s.bottom) / 2;
      const double across = cx * sine + cy * cosine, acrossReach = hx * absSine + hy * absCosine;
      if (across - acrossReach > 0 || across + acrossReach < 0) continue;
      const double along = cx * cosine - cy * sine, alongReach = hx * absCosine + hy * absSine;
      if (along - alongReach > 0) continue;
    }
    const geometry::SplinePiece& p = s.points;
    if (s.curve) {
      geometry::ControlledPiece piece;
      piece.start = p.p0;
      piece.control = p.p1;
      piece.end = p.p2;
      ray.spline(piece);
    } else {
      ray.edge(p.p0, p.p2, 0);
    }
  }
  if (!ray.found) return NoExtrusion;
  slope = ray.slope;
  return ray.best / length;
}

double polyExtrusionCloseness(const double* outline, double& slope, double gx, double gy, double vx,
                              double vy) {
  return polyExtrusionCloseness(geometry::cutOutline(outline), slope, gx, gy, vx, vy);
}

}  // namespace distributor
