// The four searchlights of the distributor logo: three far lamps below the
// frame sweeping slowly, one near lamp on the tower shining steadily. Screen
// units (x -1.175..1.175, y -0.5..0.5), angles in turns anticlockwise from
// +x, periods in seconds. The render driver and the previews set the angles
// while no worker runs; the pixel function only reads them.
#pragma once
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

// Sets all four angles for t seconds into the searchlights' motion (the
// render passes the time since stage 1 began, the previews 6).
void setSearchlightAngles(double seconds);

// Adds the light of the matching beams at screen point (x, y), times weight,
// to the three sums. near picks the lamps whose SearchlightNear equals it;
// all = false keeps only the lamps that do not move. Beams are white and
// overlapping beams combine as 1 - product(1 - intensity).
void searchlightCalc(double& red, double& green, double& blue, bool near, bool all, double x,
                     double y, double weight);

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
