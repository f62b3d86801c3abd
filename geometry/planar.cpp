#include "geometry/planar.h"

#include <cmath>

namespace geometry {

namespace {

// C and D seen from A, with AB turned onto the positive x axis.
struct AlongAB {
  double length;   // |B - A|
  double ux, uy;   // direction of AB
  double cx, cy;   // C in that frame
  double dx, dy;   // D in that frame
};

AlongAB mapOntoAB(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                  double dy) {
  AlongAB m;
  m.length = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
  m.ux = (bx - ax) / m.length;
  m.uy = (by - ay) / m.length;
  const double pcx = cx - ax, pcy = cy - ay, pdx = dx - ax, pdy = dy - ay;
  m.cx = m.ux * pcx + m.uy * pcy;
  m.cy = m.ux * pcy - m.uy * pcx;
  m.dx = m.ux * pdx + m.uy * pdy;
  m.dy = m.ux * pdy - m.uy * pdx;
  return m;
}

// Distance from A along AB to where the line CD meets it.
double crossingAlong(const AlongAB& m) { return m.dx + (m.cx - m.dx) * m.dy / (m.dy - m.cy); }

}  // namespace

void rotatePointAroundOrigin(double& x, double& y, double cosine, double sine) {
  const double rotatedX = x * cosine - y * sine;
  y = x * sine + y * cosine;
  x = rotatedX;
}

bool linesIntersect(double& x, double& y, double ax, double ay, double bx, double by, double cx,
                    double cy, double dx, double dy) {
  if (ax == bx && ay == by) return false;
  const AlongAB m = mapOntoAB(ax, ay, bx, by, cx, cy, dx, dy);
  if (m.cy == m.dy) return false;
  const double t = crossingAlong(m);
  x = ax + t * m.ux;
  y = ay + t * m.uy;
  return true;
}

bool lineSegmentsIntersect(double ax, double ay, double bx, double by, double cx, double cy,
                           double dx, double dy) {
  if (ax == bx && ay == by) return false;
  const AlongAB m = mapOntoAB(ax, ay, bx, by, cx, cy, dx, dy);
  if ((m.cy < 0) == (m.dy < 0)) return false;
  const double t = crossingAlong(m);
  return 0 <= t && t <= m.length;
}

}  // namespace geometry
