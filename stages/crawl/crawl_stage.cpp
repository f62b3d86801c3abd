// The crawl is not drawn yet: its layout is empty and nothing is marked, so
// stages 16 to 22 stay black.
#include "stages/crawl/crawl_stage.h"

#include "stages/crawl/starfield.h"

namespace crawl {

Message prepareToDrawCrawlImage(unsigned char**, int32_t) { return std::nullopt; }
double calcCrawlBottom() { return -0.004919354835; }
void forceCrawlRowArrayCreation() {}
void setCrawlState(int32_t, double) {}
void forceRasterCrawl(bool, bool) {}
void drawCrawlPixelRender(unsigned char*, unsigned char*, unsigned char*, int32_t, int32_t,
                          PixelScratch&) {}
void drawCrawlPixelPreview(unsigned char*, unsigned char*, unsigned char*, int32_t, int32_t,
                           PixelScratch&) {}

}  // namespace crawl

