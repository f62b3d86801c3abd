// A quadratic spline piece: start, control and end point, and its point at a
// parameter. Shared by the crossing rules, the arcs and the distances.
// Pure values; safe on any thread.
#pragma once

namespace geometry {

struct Point {
  double x = 0;
  double y = 0;
};

struct SplinePiece {
  Point p0;  // start
  Point p1;  // control
  Point p2;  // end
};

// B(t) = (1 - t)^2 P0 + 2t(1 - t) P1 + t^2 P2, evaluated as two steps of
// linear interpolation so that every caller gets the same rounding.
inline void getSplinePoint(double& x, double& y, double x0, double y0, double x1, double y1,
                           double x2, double y2, double t) {
  const double ax = x0 + t * (x1 - x0), ay = y0 + t * (y1 - y0);
  const double bx = x1 + t * (x2 - x1), by = y1 + t * (y2 - y1);
  x = ax + t * (bx - ax);
  y = ay + t * (by - ay);
}

inline Point splinePoint(const SplinePiece& piece, double t) {
  Point point;
  getSplinePoint(point.x, point.y, piece.p0.x, piece.p0.y, piece.p1.x, piece.p1.y, piece.p2.x,
                 piece.p2.y, t);
  return point;
}

inline Point midpoint(const Point& a, const Point& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

}  // namespace geometry
