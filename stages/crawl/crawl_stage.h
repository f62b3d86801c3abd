// The crawl stage as the render driver sees it: layout, per-frame state and
// marking, and the pixel function that composes stars, title and crawl.
#pragma once
#include <cstdint>

#include "core/message.h"
#include "core/pixel_scratch.h"

namespace crawl {

inline double TitleDist = 1;
inline double TitleOpacity = 0;
inline double CrawlBottomEdge = 0;
inline double CrawlOpacity = 0;

Message prepareToDrawCrawlImage(unsigned char** planes, int32_t rowBytes);
double calcCrawlBottom();
void forceCrawlRowArrayCreation();
void setCrawlState(int32_t stage, double frac);
void forceRasterCrawl(bool low, bool high);

// Workers: the render uses the star buffer, previews draw black behind.
void drawCrawlPixelRender(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                          int32_t y, PixelScratch& scratch);
void drawCrawlPixelPreview(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                           int32_t y, PixelScratch& scratch);

}  // namespace crawl
