// The per-frame state of the title and the crawl in stages 16 to 22: the
// title's viewing distance and strength, how far the crawl has moved, and
// the crawl's strength; the perspective of the crawl plane; the marking of
// the crawl's screen region in the render raster.
//
// Written by the main thread while no worker runs (setCrawlState, or the
// previews directly); read by the workers without locks.
#pragma once
#include <cstdint>

#include "core/message.h"

namespace crawl {

// Title drawn at 1 / TitleDist of its layout size.
inline double TitleDist = 1;
inline double TitleOpacity = 0;
// Crawl height (0 or below) shown at the bottom of the picture area.
inline double CrawlBottomEdge = 0;
inline double CrawlOpacity = 1;

// Ink of the title and the crawl.
constexpr int InkRed = 255, InkGreen = 223, InkBlue = 0;

// Sets the four values at once, as the title and crawl previews do; a new
// crawl position makes the row ranges stale.
void setCrawlValues(double titleDist, double titleOpacity, double crawlBottomEdge,
                    double crawlOpacity);
// Sets the four values above for a frame of stage 16..22 at stage fraction
// frac; a fraction outside [0, 1] leaves them and returns the fatal message.
Message applyCrawlState(int32_t stage, double frac);

// Crawl point to screen point, and back; exact inverses of each other.
// The crawl plane's depth factor is a = (y - edge) * 0.8 + 1.
void crawlFwdPerspective(double& x, double& y, double edge);
void crawlRevPerspective(double& x, double& y, double edge);

// Marks the trapezoid the crawl text covers in this frame and the previous
// one, in the given raster layers; nothing when there is no text.
void forceRasterCrawl(bool low, bool high);

}  // namespace crawl
