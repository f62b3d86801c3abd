/*
 * Measures distances between points, segments and quadratic splines. Segments are handled exactly,
 * while splines are replaced by points on them: either evenly spaced samples or one parameter
 * refined by honeSplineParameter. A sampled distance can therefore come out slightly too long, but
 * not too short beyond rounding. The functions share no state.
 */
#include "geometry/distance.h"

#include <cmath>

#include "geometry/planar.h"
#include "geometry/spline_piece.h"

namespace geometry {

namespace {

constexpr int SplineSamples = 20;  // intervals: 21 sample points, both ends included

double squaredDistToSplinePoint(double px, double py, double x0, double y0, double x1,
                                double y1, double x2, double y2, double t) {
  double x, y;
  getSplinePoint(x, y, x0, y0, x1, y1, x2, y2, t);
  return (x - px) * (x - px) + (y - py) * (y - py);
}

}  // namespace

double distPointToSeg(double px, double py, double ax, double ay, double bx, double by) {
  const double length = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
  // A segment of no length has no direction, and the division below would fail.
  if (length == 0) return std::sqrt((px - ax) * (px - ax) + (py - ay) * (py - ay));
  const double ux = (bx - ax) / length, uy = (by - ay) / length;
  const double x = px - ax, y = py - ay;
  // Position of the point in the segment's own frame: along its direction from a, and sideways
  // with a sign.
  const double along = x * ux + y * uy;
  const double across = ux * y - uy * x;
  if (0 <= along && along <= length) return std::fabs(across);
  // Past an end, the distance is measured to that end. For the segment (0, 0) to (10, 0) and the
  // point (13, 4), along is 13, beyond 3, across 4 and the result 5.
  const double beyond = along < 0 ? along : along - length;
  return std::sqrt(beyond * beyond + across * across);
}

double distSegToSeg(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                    double dy) {
  // Must come first: two segments that cross in their middles have all four ends away from each
  // other. If they do not meet, the shortest link starts at one of the ends.
  if (lineSegmentsIntersect(ax, ay, bx, by, cx, cy, dx, dy)) return 0;
  double best = distPointToSeg(cx, cy, ax, ay, bx, by);
  best = minDouble(best, distPointToSeg(dx, dy, ax, ay, bx, by));
  best = minDouble(best, distPointToSeg(ax, ay, cx, cy, dx, dy));
  return minDouble(best, distPointToSeg(bx, by, cx, cy, dx, dy));
}

double distPointToSpline(double px, double py, double x0, double y0, double x1, double y1,
                         double x2, double y2) {
  double best = NoDistance;
  for (int i = 0; i <= SplineSamples; i++) {
    double x, y;
    getSplinePoint(x, y, x0, y0, x1, y1, x2, y2, double(i) / SplineSamples);
    best = minDouble(best, std::sqrt((x - px) * (x - px) + (y - py) * (y - py)));
  }
  return best;
}

// Finds the t of the nearest point by a coarse scan and seven halvings of the step. Squared
// distances are enough for comparing and save the roots.
double honeSplineParameter(double px, double py, double x0, double y0, double x1, double y1,
                           double x2, double y2) {
  // The coarse samples are reached by adding 0.1 repeatedly, so the last one
  // is 0.9999999999999999, not 1.
  double bestT = 0;
  double bestD = squaredDistToSplinePoint(px, py, x0, y0, x1, y1, x2, y2, 0);
  for (double t = 0.1; t <= 1; t += 0.1) {
    const double d = squaredDistToSplinePoint(px, py, x0, y0, x1, y1, x2, y2, t);
    // On a tie the smaller t stays.
    if (d < bestD) {
      bestD = d;
      bestT = t;
    }
  }
  double step = 0.1;
  // The steps run from 0.05 to 0.00078125 and add up to less than 0.1, so the search stays between
  // the neighbours of the best coarse sample. A nearer point elsewhere on the curve is not looked
  // for.
  for (int i = 0; i < 7; i++) {
    step /= 2;
    const double up = bestT + step, down = bestT - step;
    if (0 <= up && up <= 1) {
      const double d = squaredDistToSplinePoint(px, py, x0, y0, x1, y1, x2, y2, up);
      if (d < bestD) {
        bestD = d;
        bestT = up;
        // Having moved up, the search goes straight to the next halving; down was computed from
        // the old bestT.
        continue;
      }
    }
    if (0 <= down && down <= 1) {
      const double d = squaredDistToSplinePoint(px, py, x0, y0, x1, y1, x2, y2, down);
      if (d < bestD) {
        bestD = d;
        bestT = down;
      }
    }
  }
  return bestT;
}

double distPointToSpline_HoningMethod(double px, double py, double x0, double y0, double x1,
                                      double y1, double x2, double y2) {
  const double t = honeSplineParameter(px, py, x0, y0, x1, y1, x2, y2);
  return std::sqrt(squaredDistToSplinePoint(px, py, x0, y0, x1, y1, x2, y2, t));
}

double distSegToSpline(double ax, double ay, double bx, double by, double x0, double y0,
                       double x1, double y1, double x2, double y2) {
  double best = NoDistance;
  for (int i = 0; i <= SplineSamples; i++) {
    double x, y;
    getSplinePoint(x, y, x0, y0, x1, y1, x2, y2, double(i) / SplineSamples);
    best = minDouble(best, distPointToSeg(x, y, ax, ay, bx, by));
  }
  return best;
}

double distSplineToSpline(double px0, double py0, double px1, double py1, double px2,
                          double py2, double qx0, double qy0, double qx1, double qy1,
                          double qx2, double qy2) {
  // The second spline's points are computed once and reused, so 441 distances need only 42 curve
  // points.
  double qx[SplineSamples + 1], qy[SplineSamples + 1];
  for (int j = 0; j <= SplineSamples; j++)
    getSplinePoint(qx[j], qy[j], qx0, qy0, qx1, qy1, qx2, qy2, double(j) / SplineSamples);
  double best = NoDistance;
  for (int i = 0; i <= SplineSamples; i++) {
    double x, y;
    getSplinePoint(x, y, px0, py0, px1, py1, px2, py2, double(i) / SplineSamples);
    for (int j = 0; j <= SplineSamples; j++) {
      best = minDouble(best,
                       std::sqrt((qx[j] - x) * (qx[j] - x) + (qy[j] - y) * (qy[j] - y)));
    }
  }
  return best;
}

// Gives two points around the nearest one, in order of rising t, so the line from the first to the
// second follows the spline's direction. t is not clamped: near an end, one parameter may lie just
// outside 0 to 1.
void splineSlopeNearPoint(double& x1, double& y1, double& x2, double& y2, double px, double py,
                          double sx0, double sy0, double sx1, double sy1, double sx2,
                          double sy2) {
  const double t = honeSplineParameter(px, py, sx0, sy0, sx1, sy1, sx2, sy2);
  getSplinePoint(x1, y1, sx0, sy0, sx1, sy1, sx2, sy2, t - FinestHoningStep);
  getSplinePoint(x2, y2, sx0, sy0, sx1, sy1, sx2, sy2, t + FinestHoningStep);
}

}  // namespace geometry
