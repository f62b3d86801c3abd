/*
 * Maps the global drawing state to a pixel function and, separately, to a kind of blur. Previews 1
 * to 5 settle the function by themselves; only 6 goes on to the render stage.
 */
#include "core/pixel_dispatch.h"

#include "core/render_driver.h"
#include "core/timeline.h"
#include "stages/crawl/crawl_stage.h"
#include "stages/distributor/distributor_pixel.h"
#include "stages/filmco/film_co_stage.h"
#include "stages/intro/intro_stage.h"

PixelFunction selectPixelFunction() {
  if (PixelFunctionOverride) return PixelFunctionOverride;
  switch (driver::WhichPreview) {
    case 1:
      return distributor::drawDistributorPixelPreview;
    case 2:
      return filmco::drawFilmCoPreviewPixel;
    case 3:
      return intro::drawIntroPixel;
    case 4:
    case 5:
      return crawl::drawCrawlPixelPreview;
    case 6:
      break;
    default:
      return nullptr;
  }
  const int32_t stage = timeline::RenderStage;
  if (stage >= 1 && stage <= 3) return distributor::drawDistributorPixelRender;
  // Stage 5's blur sub-passes blur lines instead (blurSubPass).
  if (stage >= 5 && stage <= 10) return filmco::drawFilmCoPixel;
  // Once the intro image is ready, stage 12 gets no pixel function.
  if (stage == 12 && !driver::IntroImageReady) return intro::drawIntroPixel;
  if (stage >= 16 && stage <= 22) return crawl::drawCrawlPixelRender;
  return nullptr;
}

// Must be asked as well as selectPixelFunction(), which returns the film-company function in stage
// 5 whatever the mode. Mode 7 gives 1, mode 8 gives 2, mode 3 gives 0.
int blurSubPass() {
  if (driver::WhichPreview != 6 || timeline::RenderStage != 5) return 0;
  switch (filmco::FilmCoRenderMode) {
    case 1:
    case 4:
    case 7:
      return 1;
    case 2:
    case 5:
    case 8:
      return 2;
    default:
      return 0;
  }
}
