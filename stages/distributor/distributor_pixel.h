// The distributor logo's pixel function: backdrop, monument (letter faces,
// bevels, extruded sides, slabs), searchlight beams, tower and information
// line, averaged over the raster's sub-pixel grid and darkened by the fade.
// Workers call it for every marked pixel of stages 1 to 3 and of the
// distributor preview; it reads the layout, pictures and beam angles, which
// do not change while workers run, and writes only its pixel and the
// worker's decoder states.
#pragma once
#include <cstddef>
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

// Works out what the pixels' samples take from their columns alone, for
// the frame's width at 4 x 4 samples, before workers draw (a pixel of
// another width or sample count works it out itself). False without the
// memory for it.
bool prepareDistributorSampleColumns();

void drawDistributorPixelRender(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                                int32_t y, PixelScratch& scratch);
void drawDistributorPixelPreview(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                                 int32_t y, PixelScratch& scratch);

// The channel the grey logo shows.
constexpr int DistributorStoredChannel = 1;  // green

// A render's record of one pixel's beam-independent part (see
// distributor_pixel.cpp), kept for the stored channel: written when the
// static picture is drawn, read by the redraws of the beams' bands, which
// then only add the moving beams. Exact, so that a redrawn pixel has the
// bytes of one drawn in full. A colour build would keep all three channels.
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

// The records of a render's frame, two bytes a pixel. Most records pack
// into their pixel's slot with nothing lost: a finished colour (whole after
// the cut to a byte, which the whole-numbered fade keeps), or open sky,
// whose base is a sum of whole sample values over a 4 x 4 grid and whose
// background share is 1. The few others (the edges of what stands before
// the sky) go whole into their row's list. Only the worker drawing a row
// writes its slots and its list, as with the frame's pixels.
struct DistributorStillRecords {
  struct Kept {
    int32_t column;
    CachedStill still;
  };
  int32_t width = 0;
  std::vector<uint16_t> slots;           // one per pixel, row after row
  std::vector<std::vector<Kept>> rows;   // by column, per row
  void swap(DistributorStillRecords& other) noexcept;
};

// Sized and cleared by the render driver at the start of a render, released
// at its end; empty otherwise.
inline DistributorStillRecords DistributorStillCache;

// False when the memory is not there (the cache is then empty).
bool allocateDistributorStillCache(int32_t width, int32_t height);
void releaseDistributorStillCache();

// Whether the cache holds the frame's pixels (it is of the frame's size).
bool distributorStillCacheFits(int32_t column, int32_t row);

// The record of pixel (column, row); not filled when none was kept.
CachedStill recordedStillAt(int32_t column, int32_t row);

// Keeps the record of pixel (column, row); without memory for it, none.
void keepStillRecord(int32_t column, int32_t row, const CachedStill& still);

// What the cache takes now, in bytes.
size_t distributorStillCacheBytes();

// Stores a composed colour, each channel clamped to 0..255 and cut to an
// integer. The logo is shown in grey: the green result goes into all three
// bytes. The one place where the stored colour is chosen.
void storeDistributorColor(unsigned char* r, unsigned char* g, unsigned char* b,
                           const double color[3]);

}  // namespace distributor
