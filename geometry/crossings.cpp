/*
 * Solves for the places where a horizontal line meets an edge or a quadratic piece, then counts
 * them or appends them to a node row. Spline work passes through splineCrossingParameters for t
 * and splineCrossings for x, so both forms see the same crossings.
 */
#include "geometry/crossings.h"

#include <cmath>

#include "geometry/node_row.h"

namespace geometry {

void handleLineSegment(int32_t& counter, double x, double y, double x0, double y0, double x1,
                       double y1) {
  if (edgeCrossesLine(y, y0, y1) && x > edgeCrossingX(y, x0, y0, x1, y1)) counter++;
}

void handleLineSegmentForNodesRow(NodeRow& row, int32_t id, double y, double x0, double y0,
                                  double x1, double y1) {
  if (edgeCrossesLine(y, y0, y1)) appendNode(row, edgeCrossingX(y, x0, y0, x1, y1), id);
}

int32_t splineCrossingParameters(double ts[2], double y, double y0, double y1, double y2) {
  // Twice the coefficient of t squared. For heights 0, 2, 0 and y = 0.5, a2 is -8 and d is 8,
  // giving t = 0.146 and 0.854.
  double a2 = 2 * (y0 - 2 * y1 + y2);
  if (a2 == 0) {
    y1 += 0.0001;
    // Raising y1 by 0.0001 lowers a2 by four times that; a zero here would divide by zero below.
    a2 -= 0.0004;
  }
  const double d = (2 * (y1 - y0)) * (2 * (y1 - y0)) - 2 * a2 * (y0 - y);
  // When d is exactly 0 the line touches the curve and the same t is returned twice, which keeps
  // inside tests even.
  if (d < 0) return 0;
  const double root = std::sqrt(d);
  const double roots[2] = {(2 * (y0 - y1) + root) / a2, (2 * (y0 - y1) - root) / a2};
  int32_t found = 0;
  for (double t : roots)
    if (0 <= t && t <= 1) ts[found++] = t;
  return found;
}

int32_t splineCrossings(double xs[2], double y, double x0, double y0, double x1, double y1,
                        double x2, double y2) {
  double ts[2];
  const int32_t found = splineCrossingParameters(ts, y, y0, y1, y2);
  for (int32_t i = 0; i < found; i++) {
    const double t = ts[i];
    const double ax = x0 + t * (x1 - x0), bx = x1 + t * (x2 - x1);
    xs[i] = ax + t * (bx - ax);
  }
  return found;
}

void handleSplinePiece(int32_t& counter, double x, double y, double x0, double y0, double x1,
                       double y1, double x2, double y2) {
  double xs[2];
  const int32_t found = splineCrossings(xs, y, x0, y0, x1, y1, x2, y2);
  for (int32_t i = 0; i < found; i++)
    if (xs[i] < x) counter++;
}

void handleSplinePieceForNodesRow(NodeRow& row, int32_t id, double y, double x0, double y0,
                                  double x1, double y1, double x2, double y2) {
  double xs[2];
  const int32_t found = splineCrossings(xs, y, x0, y0, x1, y1, x2, y2);
  for (int32_t i = 0; i < found; i++) appendNode(row, xs[i], id);
}

}  // namespace geometry
