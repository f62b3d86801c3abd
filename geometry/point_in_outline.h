// The even-odd inside test of a point against a whole spline outline, as the
// distributor logo uses it. Pure; safe on any thread.
#pragma once

namespace geometry {

// True if (x, y) lies inside an odd number of the outline's loops. The test
// line is lifted by SampleLift, so a point at the height of a bottom edge is
// inside and one at the height of a top edge is outside. Arcs are followed as
// their two spline pieces.
bool pointInSplinePoly(const double* outline, double x, double y);

// The same answer for an outline of exactly four plain points (corners[0..7])
// and its end marker, without the walk.
bool pointInQuad(const double* corners, double x, double y);

}  // namespace geometry
