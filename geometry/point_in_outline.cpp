/*
 * Counts the crossings of an outline's pieces with a point's test line and calls the point inside
 * when the count is odd. The walk feeds one counter across all loops; the four-point version
 * counts its edges directly.
 */
#include "geometry/point_in_outline.h"

#include <cstdint>

#include "geometry/crossings.h"
#include "geometry/outline_walk.h"

namespace geometry {

namespace {

struct CrossingCounter {
  double x;
  double y;
  int32_t count = 0;

  bool marker(double, int32_t) { return true; }
  void edge(const Point& a, const Point& b, int32_t) {
    handleLineSegment(count, x, y, a.x, a.y, b.x, b.y);
  }
  void spline(const ControlledPiece& records) {
    const SplinePiece p = records.piece();
    handleSplinePiece(count, x, y, p.p0.x, p.p0.y, p.p1.x, p.p1.y, p.p2.x, p.p2.y);
  }
  // Both halves come back through spline() above, so arcs and control points are counted alike.
  void arc(const ArcPieces& arc) { splitArc(arc, *this); }
};

}  // namespace

bool pointInSplinePoly(const double* outline, double x, double y) {
  CrossingCounter counter{x, y + SampleLift};
  walkOutline(outline, counter);
  return counter.count % 2 == 1;
}

bool pointInQuad(const double* c, double x, double y) {
  const double lifted = y + SampleLift;
  int32_t count = 0;
  handleLineSegment(count, x, lifted, c[0], c[1], c[2], c[3]);
  handleLineSegment(count, x, lifted, c[2], c[3], c[4], c[5]);
  handleLineSegment(count, x, lifted, c[4], c[5], c[6], c[7]);
  // The closing edge, which the walk gets by wrapping to the first record.
  handleLineSegment(count, x, lifted, c[6], c[7], c[0], c[1]);
  return count % 2 == 1;
}

}  // namespace geometry
