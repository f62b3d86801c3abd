/*
 * Turns a stage number and a fraction of that stage into the title and crawl values, projects
 * crawl points to the screen and back, and marks the screen area the text covers. applyCrawlState
 * hands its results to setCrawlValues, which also drops the row ranges when the crawl moves. The
 * marking reads the edge set there and the laid-out rows, so layout and state must be in place
 * before forceRasterCrawl runs. Its corners repeat the formula of crawlFwdPerspective for the two
 * ends of the text.
 */
#include "stages/crawl/crawl_state.h"

#include <algorithm>

#include "core/frame_image.h"
#include "core/render_driver.h"
#include "core/raster.h"
#include "core/timeline.h"
#include "stages/crawl/crawl_layout.h"
#include "stages/crawl/starfield.h"

namespace crawl {

void setCrawlValues(double titleDist, double titleOpacity, double crawlBottomEdge,
                    double crawlOpacity) {
  TitleDist = titleDist;
  TitleOpacity = titleOpacity;
  // Compared before the new edge is stored, since afterwards the two would be equal and the old
  // row ranges would stay in use. Title and opacity changes leave the ranges alone.
  if (crawlBottomEdge != CrawlBottomEdge) CrawlRowSubPixels.store(0);
  CrawlBottomEdge = crawlBottomEdge;
  CrawlOpacity = crawlOpacity;
}

// The range check comes before the first write, so a refused fraction changes nothing. A stage
// outside 16 to 22 also leaves the values as they are, but counts as success.
Message applyCrawlState(int32_t stage, double frac) {
  // Written this way round so that a fraction that is not a number passes.
  if (frac < 0 || frac > 1) return "Invalid stageFrac passed to setCrawlState().";
  using timeline::getSequenceTime;
  using timeline::titleDistByTime;
  const double d16 = getSequenceTime(16), d17 = getSequenceTime(17),
               d18 = getSequenceTime(18), d19 = getSequenceTime(19),
               d20 = getSequenceTime(20), d21 = getSequenceTime(21);
  const double S = timeline::CrawlSpeed;
  // The subtractions are made one after another, as the crawl moved.
  switch (stage) {
    case 16:
      // The one-time starfield pass needs the stars alone.
      if (starfield::AutoStarfield && !driver::StarsImageReady) setCrawlValues(1, 0, 0, 0);
      else setCrawlValues(titleDistByTime(d16 * frac), 1, 0, 0);
      break;
    // The title's clock runs on from the end of stage 16 while the crawl starts from 0. With d17 =
    // 0.58333 and S = 0.09425, frac 0.5 gives an edge of about -0.0275.
    case 17:
      setCrawlValues(titleDistByTime(d16 + d17 * frac), 1, -(d17 * frac) * S, 1);
      break;
    case 18:
      setCrawlValues(titleDistByTime(d16 + d17 + d18 * frac), 1 - frac, -d17 * S - d18 * frac * S, 1);
      break;
    // The distance covered is the sum of the finished stages plus a part of this one: with
    // 0.58333, 0.70833 and 50 seconds, frac 0.5 gives -26.29166 * 0.09425, about -2.478.
    case 19:
      setCrawlValues(1, 0, -d17 * S - d18 * S - d19 * frac * S, 1);
      break;
    case 20:
      setCrawlValues(1, 0, -d17 * S - d18 * S - d19 * S - d20 * frac * S, 1);
      break;
    case 21:
      setCrawlValues(1, 0, -d17 * S - d18 * S - d19 * S - d20 * S - d21 * frac * S, 1 - frac);
      break;
    // Passing the current edge back keeps the crawl where it stopped, and the row ranges stay
    // valid.
    case 22:
      setCrawlValues(1, 0, CrawlBottomEdge, 0);
      break;
    default:
      break;
  }
  return std::nullopt;
}

// At y = edge the depth a is 1, so the point lands at screen height -0.5 and x grows by 1.25. As a
// grows, y nears 0.65. The caller must avoid y = edge - 1.25, where a is 0.
void crawlFwdPerspective(double& x, double& y, double edge) {
  const double a = (y - edge) * 0.8 + 1;
  x = x / (a / 1.25);
  y = -1.15 / a + 0.65;
}

// y has to be recovered first, because the x line needs the crawl height and not the screen
// height. Screen height 0.65 has no crawl point and would divide by zero.
void crawlRevPerspective(double& x, double& y, double edge) {
  y = (-1.15 / (y - 0.65) - 1) / 0.8 + edge;
  x = ((y - edge) * 0.8 + 1) / 1.25 * x;
}

void forceRasterCrawl(bool low, bool high) {
  if (CrawlChars <= 0) return;
  // The last row as it stood one frame ago, so what it leaves is redrawn.
  const double c = CrawlChar[CrawlChars - 1].bottom - timeline::CrawlSpeed / timeline::FramesPerSecond;
  // Near end of the text. The max stops it at the picture's bottom, where aN is 1, while the last
  // row still reaches below the edge.
  const double aN = (std::max(CrawlBottomEdge, c) - CrawlBottomEdge) * 0.8 + 1;
  const double yN = frame::screenToPixelY(0.65 - 1.15 / aN);
  const double xNL = frame::screenToPixelX(-1.25 / aN), xNR = frame::screenToPixelX(1.25 / aN);
  // Far end: crawl height 0, the top of the text. An edge of -0.3 gives aF = 1.24 and a half width
  // of 1.25 / 1.24, about 1.008.
  const double aF = (0 - CrawlBottomEdge) * 0.8 + 1;
  const double yF = frame::screenToPixelY(0.65 - 1.15 / aF);
  const double xFL = frame::screenToPixelX(-1.25 / aF), xFR = frame::screenToPixelX(1.25 / aF);
  raster::forceRasterParallelagram(low, high, int32_t(xFL) - 3, int32_t(xFR) + 4, int32_t(yF) - 3,
                                   int32_t(xNL) - 3, int32_t(xNR) + 4, int32_t(yN) + 4);
}

}  // namespace crawl
