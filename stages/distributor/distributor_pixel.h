// The distributor logo's pixel function: backdrop, monument (letter faces,
// bevels, extruded sides, slabs), searchlight beams, tower and information
// line, averaged over the raster's sub-pixel grid and darkened by the fade.
// Workers call it for every marked pixel of stages 1 to 3 and of the
// distributor preview; it reads the layout, pictures and beam angles, which
// do not change while workers run, and writes only its pixel and the
// worker's decoder states.
#pragma once
#include <cstdint>
#include <vector>

#include "core/pixel_scratch.h"

namespace distributor {

// Letter-face colour channels at screen point (x, y): lit by the flood from
// below, shaded beyond the two shadow edges.
double distributorTextColorR(double x, double y);
double distributorTextColorG(double x, double y);
double distributorTextColorB(double x, double y);

// One pixel. fullRender is set while frames are rendered: then the moving
// beams and the fade wait for the static picture to be buffered
// (driver::DistributorImageReady). The preview lights every beam, unfaded.
void drawDistributorPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t column,
                          int32_t row, PixelScratch& scratch, bool fullRender);

void drawDistributorPixelRender(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                                int32_t y, PixelScratch& scratch);
void drawDistributorPixelPreview(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                                 int32_t y, PixelScratch& scratch);

// The channel the grey logo shows.
constexpr int DistributorStoredChannel = 1;  // green

// A render's record of one pixel's beam-independent part (see
// distributor_pixel.cpp), kept for the stored channel: written when the
// static picture is drawn, read by the redraws of the beams' bands, which
// then only add the moving beams. Kept in double, so that a redrawn pixel
// has the bytes of one drawn in full, in 16 bytes a pixel: only what the far
// beams need is kept whole. A colour build would keep all three channels.
//
// Where no far beam can show (bgOpen 0), base is the pixel's finished
// colour before the fade. Elsewhere base is the picture under the beams and
// |bgOpen| the background share they light; bgOpen is negative where the
// near beam, the tower or the information line lies over them, which the
// redraw then draws again (they are cheap beside the monument).
struct CachedStill {
  double base = -1;  // below 0: not drawn yet
  double bgOpen = 0;
  bool filled() const { return base >= 0; }
  bool beamed() const { return bgOpen != 0; }
  bool overlaid() const { return bgOpen < 0; }
  double open() const { return bgOpen < 0 ? -bgOpen : bgOpen; }
};

// One record per frame pixel while a render runs (empty otherwise): sized
// and cleared by the render driver at the start of a render, released at
// its end. Each worker writes only the records of its own pixels.
inline std::vector<CachedStill> DistributorStillCache;
inline int32_t DistributorStillCacheWid = 0;

// False when the memory is not there (the cache is then empty).
bool allocateDistributorStillCache(int32_t width, int32_t height);
void releaseDistributorStillCache();

// The record of pixel (column, row), or none without a cache of this size.
CachedStill* cachedStillAt(int32_t column, int32_t row);

// Stores a composed colour, each channel clamped to 0..255 and cut to an
// integer. The logo is shown in grey: the green result goes into all three
// bytes. The one place where the stored colour is chosen.
void storeDistributorColor(unsigned char* r, unsigned char* g, unsigned char* b,
                           const double color[3]);

}  // namespace distributor
