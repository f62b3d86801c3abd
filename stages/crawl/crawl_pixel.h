// The one pixel function of stages 16 to 22 and of the title and crawl
// previews: the starfield, the title logo receding into it and the crawl
// text on its tilted plane, composed per pixel.
//
// Runs on all workers at once; reads the crawl state, the layout and its row
// ranges, the starfield and the title without locks. Allocates nothing.
#pragma once
#include <cstdint>

#include "core/pixel_scratch.h"

namespace crawl {

// Crawl coverage 0..1 of pixel (x, y) at n sub-pixels per axis, sampled
// t x t times (crawlSampleCount). The row ranges must be current for n. The
// first pixel of a row sums the coverage of the whole row into the scratch's
// crawlRow; the row's later pixels read it there.
double crawlCoverage(int32_t x, int32_t y, int32_t n, PixelScratch& scratch);

// starBuffer: the full-size buffer with the starfield, or none; render:
// true in a full render (stars shown), false in a preview (stars black).
void drawCrawlPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x, int32_t y,
                    PixelScratch& scratch, const unsigned char* starBuffer, bool render);

// The two forms the workers call: the render uses CrawlBufferStars, the
// previews draw black behind the text.
void drawCrawlPixelRender(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                          int32_t y, PixelScratch& scratch);
void drawCrawlPixelPreview(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                           int32_t y, PixelScratch& scratch);

}  // namespace crawl
