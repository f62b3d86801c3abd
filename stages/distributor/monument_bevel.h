// The bevel of the monument's letters: a narrow band inside every edge of a
// glyph, coloured by the direction the edge runs, so that tops of letters
// look dark and bottoms bright. Works in glyph units (see monument_layout.h);
// outer loops run clockwise and holes anticlockwise, so the normal to the
// right of each edge points into the letter. Pure; any thread.
#pragma once

namespace distributor {

// Width of the band in monument units.
constexpr double BevelDepth = 0.008;

// True when glyph point (gx, gy) lies in the bevel band of the outline; then
// (ax, ay) -> (bx, by) is the local edge direction (never of zero length).
// sx and sy convert a monument length into glyph units horizontally and
// vertically.
bool pointInSplinePolyBevel(const double* outline, double& ax, double& ay, double& bx, double& by,
                            double gx, double gy, double sx, double sy);

// Adds the bevel colour of one sample at screen (x, y) with edge direction
// (ax, ay) -> (bx, by), times weight, to the three sums.
void accumulateBevelColor(double& r, double& g, double& b, double x, double y, double ax,
                          double ay, double bx, double by, double weight);

}  // namespace distributor
