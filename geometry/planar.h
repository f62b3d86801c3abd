// Small planar helpers used by the outline arcs, the bevels and the
// distances: rotation about the origin, line and segment intersection, and
// the half-open rectangle test. Pure functions; safe on any thread.
#pragma once

namespace geometry {

// Rotates (x, y) in place by the angle whose cosine and sine are given
// (the components of a unit vector).
void rotatePointAroundOrigin(double& x, double& y, double cosine, double sine);

// Intersection of the line through A and B with the line through C and D.
// Returns false, leaving the outputs untouched, when the lines are parallel
// or either pair of points coincides (such a pair fixes no line).
bool linesIntersect(double& x, double& y, double ax, double ay, double bx, double by, double cx,
                    double cy, double dx, double dy);

// True if segment CD crosses segment AB. An end of CD lying on the line AB
// counts as being on its positive side. A zero-length AB crosses nothing.
bool lineSegmentsIntersect(double ax, double ay, double bx, double by, double cx, double cy,
                           double dx, double dy);

// True if left <= x < right and bottom <= y < top (y points up).
inline bool inDoubleRect(double x, double y, double left, double top, double right,
                         double bottom) {
  return left <= x && x < right && bottom <= y && y < top;
}

}  // namespace geometry
