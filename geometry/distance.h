// Shortest distances between the pieces of spline outlines: points, straight
// segments and quadratic spline pieces. Segments are measured exactly, spline
// pieces by sampling, and the per-pixel point-to-piece distance by a short
// honing search. Points are passed as x then y. Pure; safe on any thread.
#pragma once
#include "core/numeric.h"

namespace geometry {

// Stands for "no distance found yet" in the sampling searches.
constexpr double NoDistance = 9999999;

// The last honing step, 0.1 / 128: how finely the nearest parameter is found.
constexpr double FinestHoningStep = 0.00078125;

using numeric::minDouble;

// Distance from P to the segment AB. A zero-length segment (A equal to B)
// has no direction; its distance is the distance from P to A.
double distPointToSeg(double px, double py, double ax, double ay, double bx, double by);

// Distance between segments AB and CD: 0 if CD crosses AB, else the nearest
// of the four end points to the other segment.
double distSegToSeg(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                    double dy);

// Smallest distance from P to the piece's 21 points at t = 0, 1/20, ..., 1.
double distPointToSpline(double px, double py, double x0, double y0, double x1, double y1,
                         double x2, double y2);

// The parameter of the piece's point nearest to P: the nearest of 11 coarse
// samples (the first among equals), then seven halving steps towards
// whichever neighbour is nearer. At most 25 evaluations of the piece.
double honeSplineParameter(double px, double py, double x0, double y0, double x1, double y1,
                           double x2, double y2);

// Distance from P to the piece's point at the honed parameter.
double distPointToSpline_HoningMethod(double px, double py, double x0, double y0, double x1,
                                      double y1, double x2, double y2);

// Smallest distance from the segment AB to the piece's 21 sample points.
double distSegToSpline(double ax, double ay, double bx, double by, double x0, double y0,
                       double x1, double y1, double x2, double y2);

// Smallest distance between the 21 sample points of each piece (441 pairs).
double distSplineToSpline(double px0, double py0, double px1, double py1, double px2,
                          double py2, double qx0, double qy0, double qx1, double qy1,
                          double qx2, double qy2);

// Two points of the piece just before and just after its point nearest to P
// (the honed parameter minus and plus FinestHoningStep, not clamped to the
// piece), so that the chord between them gives the piece's direction there.
void splineSlopeNearPoint(double& x1, double& y1, double& x2, double& y2, double px, double py,
                          double sx0, double sy0, double sx1, double sy1, double sx2,
                          double sy2);

}  // namespace geometry
