/*
 * Sets the globals that the dispatcher reads, row by row, and compares the function pointer and
 * blur kind it returns; nothing is drawn. PixelFunctionOverride has to be null here, as it would
 * win over every row.
 */
#include "core/pixel_dispatch.h"

#include <gtest/gtest.h>

#include "core/render_driver.h"
#include "core/timeline.h"
#include "stages/crawl/crawl_stage.h"
#include "stages/distributor/distributor_pixel.h"
#include "stages/filmco/film_co_stage.h"
#include "stages/intro/intro_stage.h"

namespace {

TEST(PixelDispatch, TheFilmCompanyPreviewAndStagesDrawTheLogo) {
  struct Case {
    int32_t preview, stage, mode;
    PixelFunction expected;
    int blur;
  };
  // The stage 5 rows show that the mode changes only the blur result, not the function. Stages 4
  // and 11 lie just outside the film-company range of 5 to 10, and the last row shows preview 3
  // winning over stage 5.
  const Case cases[] = {
      {2, 0, 0, filmco::drawFilmCoPreviewPixel, 0},
      {6, 4, 0, nullptr, 0},
      {6, 5, 0, filmco::drawFilmCoPixel, 0},
      {6, 5, 1, filmco::drawFilmCoPixel, 1},
      {6, 5, 8, filmco::drawFilmCoPixel, 2},
      {6, 5, 14, filmco::drawFilmCoPixel, 0},
      {6, 8, 14, filmco::drawFilmCoPixel, 0},
      {6, 10, 14, filmco::drawFilmCoPixel, 0},
      {6, 11, 14, nullptr, 0},
      {3, 5, 0, intro::drawIntroPixel, 0},
  };
  for (const Case& c : cases) {
    driver::WhichPreview = c.preview;
    timeline::RenderStage = c.stage;
    filmco::FilmCoRenderMode = c.mode;
    EXPECT_EQ(selectPixelFunction(), c.expected) << c.preview << " " << c.stage << " " << c.mode;
    EXPECT_EQ(blurSubPass(), c.blur) << c.preview << " " << c.stage << " " << c.mode;
  }
  // The globals outlive the test, so they are put back to 0 for whichever runs next.
  driver::WhichPreview = 0;
  timeline::RenderStage = 0;
  filmco::FilmCoRenderMode = 0;
}

TEST(PixelDispatch, TheDistributorPreviewAndStagesDrawTheLogo) {
  // Preview 1 ignores the stage, even 12; under preview 6, stages 0 and 4 bound the range of 1 to
  // 3.
  const struct {
    int32_t preview, stage;
    PixelFunction expected;
  } cases[] = {
      {1, 0, distributor::drawDistributorPixelPreview},
      {1, 12, distributor::drawDistributorPixelPreview},
      {6, 0, nullptr},
      {6, 1, distributor::drawDistributorPixelRender},
      {6, 2, distributor::drawDistributorPixelRender},
      {6, 3, distributor::drawDistributorPixelRender},
      {6, 4, nullptr},
  };
  for (const auto& c : cases) {
    driver::WhichPreview = c.preview;
    timeline::RenderStage = c.stage;
    EXPECT_EQ(selectPixelFunction(), c.expected) << c.preview << " " << c.stage;
  }
  driver::WhichPreview = 0;
  timeline::RenderStage = 0;
}

}  // namespace
