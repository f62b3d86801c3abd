// The bevel of the monument's letters: a narrow band inside every edge of a
// glyph, coloured by the direction the edge runs, so that tops of letters
// look dark and bottoms bright. Works in glyph units (see monument_layout.h);
// outer loops run clockwise and holes anticlockwise, so the normal to the
// right of each edge points into the letter. Pure; any thread.
#pragma once
#include <cstdint>
#include <vector>

namespace distributor {

// Width of the band in monument units.
constexpr double BevelDepth = 0.008;

// One edge's or curve's piece of the band, in glyph units: a closed outline
// (a quadrilateral, or two curves joined by straight ends) with its bounds,
// and what gives the direction of a sample in it.
struct BevelBand {
  static constexpr int MaxValues = 15;
  double outline[MaxValues];
  double left, bottom, right, top;  // widened a little: nothing inside lies beyond
  bool curved;
  double p0x, p0y, qx, qy, p2x, p2y;  // the edge (p0 -> p2) or the curve (p0, q, p2)
};

// True when glyph point (gx, gy) lies in the band; then (ax, ay) -> (bx, by)
// is the local edge direction (never of zero length).
bool bevelBandContains(const BevelBand& band, double& ax, double& ay, double& bx, double& by,
                       double gx, double gy);

// The bands of an outline, in stored order (the first that holds a point
// decides): how many there are, and all of them written into bands.
int bevelBandCount(const double* outline, double sx, double sy);

void buildBevelBands(const double* outline, double sx, double sy, BevelBand* bands);

// A character's bands by height: a sample at glyph height gy need only try
// the bands of its bucket, in stored order, for the first that holds it.
// Built with the layout; read-only while workers run.
struct BevelBandIndex {
  static constexpr int32_t BucketCount = 16;
  // Bucket of height gy: int32_t((gy - low) * scale); none (0) without bands.
  double low = 0, scale = 0;
  std::vector<int32_t> bucketStart;  // BucketCount + 1 offsets into bucketBands
  std::vector<int32_t> bucketBands;  // band numbers from 0, ascending in each bucket
};

BevelBandIndex indexBevelBands(const BevelBand* bands, int count);

// The first of the count bands that holds glyph point (gx, gy), as
// bevelBandContains tries them in order; false when none does.
bool firstBevelBandContaining(const BevelBand* bands, int count, const BevelBandIndex& index,
                              double& ax, double& ay, double& bx, double& by, double gx, double gy);

// True when glyph point (gx, gy) lies in the bevel band of the outline; then
// (ax, ay) -> (bx, by) is the local edge direction (never of zero length).
// sx and sy convert a monument length into glyph units horizontally and
// vertically.
bool pointInSplinePolyBevel(const double* outline, double& ax, double& ay, double& bx, double& by,
                            double gx, double gy, double sx, double sy);

// Adds the bevel colour of one sample at screen (x, y) with edge direction
// (ax, ay) -> (bx, by), times weight, to the three sums.
void accumulateBevelColor(double& r, double& g, double& b, double x, double y, double ax, double ay,
                          double bx, double by, double weight);

}  // namespace distributor
