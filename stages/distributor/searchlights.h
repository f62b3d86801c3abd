// The four searchlights of the distributor logo: three far lamps below the
// frame sweeping slowly, one near lamp on the tower shining steadily. Screen
// units (x -1.175..1.175, y -0.5..0.5), angles in turns anticlockwise from
// +x, periods in seconds. The render driver and the previews set the angles
// while no worker runs; the pixel function only reads them.
#pragma once
#include <algorithm>
#include <cstdint>

namespace distributor {

constexpr int SearchlightCount = 4;

// The searchlight table, one column per lamp (tables/searchlight_table.cpp).
extern const double SearchlightX[SearchlightCount];
extern const double SearchlightY[SearchlightCount];
extern const double SearchlightAmplitude[SearchlightCount];
extern const double SearchlightCenterAngle[SearchlightCount];
extern const double SearchlightPeriod[SearchlightCount];
extern const double SearchlightPhase[SearchlightCount];
extern const unsigned char SearchlightNear[SearchlightCount];
extern const double SearchlightInnerSize[SearchlightCount];
extern const double SearchlightOuterSize[SearchlightCount];
extern const double SearchlightExpansion[SearchlightCount];
extern const double SearchlightIntensity[SearchlightCount];

// The current angle of each beam in turns, with its cosine and sine kept
// beside it so that the pixel function need not take them per sample.
// Written by setSearchlightAngles only; read-only while workers run.
inline double SearchlightAngle[SearchlightCount] = {0.285, 0.25, 0.214, 0.3};
inline double SearchlightCos[SearchlightCount] = {};
inline double SearchlightSin[SearchlightCount] = {};

// Each beam's reach as lines x = base + slope * y: the beam lights nothing
// left of every low line or right of every high line (see searchlightSpan).
// Written with the directions; read-only while workers run.
struct SearchlightReach {
  int32_t lowCount = 0, highCount = 0;
  double lowBase[3] = {}, lowSlope[3] = {};
  double highBase[3] = {}, highSlope[3] = {};
};
inline SearchlightReach SearchlightReaches[SearchlightCount];

// Sets all four angles for t seconds into the searchlights' motion (the
// render passes the time since stage 1 began, the previews 6).
void setSearchlightAngles(double seconds);

// Adds the light of the matching beams at screen point (x, y), times weight,
// to the three sums. near picks the lamps whose SearchlightNear equals it;
// all = false keeps only the lamps that do not move. Beams are white and
// overlapping beams combine as 1 - product(1 - intensity).
void searchlightCalc(double& red, double& green, double& blue, bool near, bool all, double x,
                     double y, double weight);

// What searchlightCalc(near = false, all = true) adds up over a pixel's n x n
// samples, (xs[b], ys[a]) with rows a outside, each times weight, in that
// order; the same sum. A lamp is tried only at samples within its span
// (searchlightSpan), which leaves every product as it was.
double farSearchlightSum(const double* xs, const double* ys, int32_t n, double weight);

// The screen x span, at height y, outside which lamp adds no light, a
// little wider than its beam; empty (low > high) where it lights nothing.
struct SearchlightSpan {
  double low, high;
};
inline SearchlightSpan searchlightSpan(int lamp, double y) {
  constexpr double Margin = 1e-6;  // far wider than the rounding of either side's sums
  const SearchlightReach& r = SearchlightReaches[lamp];
  double low = -1e300, high = 1e300;
  for (int32_t k = 0; k < r.lowCount; k++) low = std::max(low, r.lowBase[k] + r.lowSlope[k] * y);
  for (int32_t k = 0; k < r.highCount; k++)
    high = std::min(high, r.highBase[k] + r.highSlope[k] * y);
  return {low - Margin, high + Margin};
}

// False when no lamp that searchlightCalc(near, all) sums can light screen
// x on the row whose spans (one per lamp, searchlightSpan) are given: the
// call would add nothing.
inline bool searchlightMayLight(const SearchlightSpan spans[SearchlightCount], bool near, bool all,
                                double x) {
  for (int i = 0; i < SearchlightCount; i++) {
    if (SearchlightNear[i] != (near ? 1 : 0)) continue;
    if (!all && SearchlightAmplitude[i] != 0) continue;
    if (x >= spans[i].low && x <= spans[i].high) return true;
  }
  return false;
}

// False when no lamp lights any point of the screen rectangle: on rows
// from bottom to top every bound line lies between its values at the two,
// so the span of any row there lies within the one returned.
inline bool searchlightMayLightPixel(double left, double right, double bottom, double top) {
  constexpr double Margin = 1e-6;  // as searchlightSpan's
  for (int i = 0; i < SearchlightCount; i++) {
    const SearchlightReach& r = SearchlightReaches[i];
    double low = -1e300, high = 1e300;
    for (int32_t k = 0; k < r.lowCount; k++)
      low = std::max(low, std::min(r.lowBase[k] + r.lowSlope[k] * bottom,
                                   r.lowBase[k] + r.lowSlope[k] * top));
    for (int32_t k = 0; k < r.highCount; k++)
      high = std::min(high, std::max(r.highBase[k] + r.highSlope[k] * bottom,
                                     r.highBase[k] + r.highSlope[k] * top));
    if (right >= low - Margin && left <= high + Margin) return true;
  }
  return false;
}

// False when no lamp's span on the row meets screen x from left to right.
inline bool searchlightMayLightAny(const SearchlightSpan spans[SearchlightCount], double left,
                                   double right) {
  for (int i = 0; i < SearchlightCount; i++)
    if (right >= spans[i].low && left <= spans[i].high) return true;
  return false;
}

// The band a moving beam can light, as the x where its two edge lines cross
// the top (y = 0.5) and bottom (y = -0.5) of the picture, left before right.
// It holds the whole cone: the beam's outer half-width at each distance plus
// a margin of one outer size.
struct SearchlightBand {
  double topLeft, topRight, bottomLeft, bottomRight;
};
SearchlightBand searchlightBand(int lamp);

// Marks in the render raster, on the given layers, the band of every beam
// that moves; the steady tower beam is never marked.
void forceRasterSearchlight(bool low, bool high);

}  // namespace distributor
