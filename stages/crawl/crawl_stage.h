// The crawl stage as the render driver and the preview driver see it: the
// layout, the per-frame state and marking, and the pixel functions that
// compose stars, title and crawl.
//
// Order for a pass that draws crawl pixels (main thread, no worker alive):
// prepare the layout (prepareToDrawCrawlImage) when the text or the frame
// size changed, set the state (setCrawlState, or the four values directly
// in a preview), mark (forceRasterCrawl), then call readyCrawlRowArray with
// the pass's sub-pixel count right before starting the workers.
#pragma once
#include <cstdint>

#include "stages/crawl/crawl_layout.h"
#include "stages/crawl/crawl_pixel.h"
#include "stages/crawl/crawl_state.h"

namespace crawl {

// applyCrawlState for the driver: an invalid fraction ends the program
// through the "Fatal Error" panel.
void setCrawlState(int32_t stage, double frac);

}  // namespace crawl
