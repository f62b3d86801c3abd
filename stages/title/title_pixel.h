// The title's part of a crawl-stage pixel: once per image row and worker the
// node rows of its sample rows (outline and core crossings, sorted), then,
// pixel by pixel from left to right, how much of the pixel lies inside a
// letter (cover) and inside its yellow band (band). The crawl's pixel
// function composes the two with the stars and the crawl.
// Runs on the workers; everything kept between pixels lives in the worker's
// PixelScratch, but for one note per thread of what the row it measured
// last holds for its next pixels. Allocates nothing.
#pragma once
#include <cstdint>

#include "core/pixel_scratch.h"

namespace title {

// Fractions 0..1 of a pixel: inside any letter, and inside a letter but
// outside its black core.
struct TitleCoverage {
  double cover = 0;
  double band = 0;
};

// The outline and core pieces of the laid-out characters are cut once by
// the layout (main thread, no worker running) rather than walked, inset and
// mapped for every character on every sample row: the crossings are the
// same. False sends the workers back to walking each outline and building
// each core afresh (tests and benchmarks compare the two).
inline bool TitlePiecesCached = false;

// Builds the title node rows of image row y for the current sample count
// (raster::RasterSubPixels_Title) into scratch, and resets their cursors.
void buildTitleNodeRows(int32_t y, PixelScratch& scratch);

// Title coverage of pixel x of the row whose node rows scratch holds. The
// cursors only move forward: a row's pixels must be measured left to right.
TitleCoverage measureTitleCoverage(int32_t x, PixelScratch& scratch);

// The same, sample by sample, adding each inside sample's weight as it goes:
// the plain form that measureTitleCoverage must always agree with (tests and
// benchmarks compare the two).
TitleCoverage measureTitleCoverageBySamples(int32_t x, PixelScratch& scratch);

// Both steps for pixel (x, y): builds the row's node rows on its first pixel
// (the worker's row flag), then measures. A pixel that none of the sample
// rows' next crossings reaches takes the row's standing counts from the
// thread's note instead, which only this function writes, for the rows it
// built itself. Nothing while TitleOpacity is 0.
TitleCoverage titleCoverage(int32_t x, int32_t y, PixelScratch& scratch);

// Cuts the pieces of the current layout (main thread).
void cacheTitlePieces();

}  // namespace title
