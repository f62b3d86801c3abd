#include "core/preview_driver.h"

#include "core/alerts.h"
#include "core/frame_image.h"
#include "core/lifecycle_state.h"
#include "core/preview_state.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/workers.h"
#include "stages/crawl/crawl_stage.h"
#include "stages/crawl/starfield.h"
#include "stages/distributor/dist_info.h"
#include "stages/distributor/distributor_stage.h"
#include "stages/distributor/distributor_text.h"
#include "stages/filmco/base_arc.h"
#include "stages/filmco/film_co_stage.h"
#include "stages/filmco/film_co_text.h"
#include "stages/intro/intro_stage.h"
#include "stages/title/title_font.h"
#include "stages/title/title_stage.h"
#include "text/long_string.h"
#include "text/normalization.h"
#include "text/stage_texts.h"

namespace preview {

namespace {

using frame::screenToPixelX;
using frame::screenToPixelY;

// One stage text: the controls' text, prepared, as last copied into the
// stage copy. The stages rewrite their copies in place when they lay them
// out (quotes, line breaks), so a comparison with the stage copy itself would
// find a change on every refresh and redraw the stage for every keystroke
// anywhere.
template <int32_t Capacity>
struct CopiedText {
  int32_t text[Capacity + 1] = {};
  bool valid = false;

  // Takes the control's text, composed (a letter and its combining accent
  // become the precomposed letter the fonts hold); true when it differs
  // from the last one copied.
  bool take(const std::string& utf8, void (*prepare)(int32_t*), int32_t* scratch) {
    text::copyComposedUtf8ToLongStr(scratch, utf8, Capacity);
    if (prepare) prepare(scratch);
    if (valid && text::int4StrEqual(scratch, text)) return false;
    text::copyTextLong(text, scratch, Capacity);
    valid = true;
    return true;
  }
};

CopiedText<text::DistributorCapacity> CopiedDistributor;
CopiedText<text::DistInfoCapacity> CopiedDistInfo;
CopiedText<text::FilmCoCapacity> CopiedFilmCo;
CopiedText<text::FilmCoIncCapacity> CopiedFilmCoInc;
CopiedText<text::IntroCapacity> CopiedIntro;
CopiedText<text::TitleCapacity> CopiedTitle;
CopiedText<text::CrawlCapacity> CopiedCrawl;

int32_t Scratch[text::CrawlCapacity + 1];

void markMonument() { distributor::forceRasterMonument(true, true); }

// The suffix's band under the bow, as the last layout of the logo left it.
void markSuffix() {
  const double r = filmco::BaseArcFrillRad - 0.8333;
  const double c = filmco::BaseArcFrillCapX;
  raster::forceRasterRect(true, true, int32_t(screenToPixelX(c)) - 2,
                          int32_t(screenToPixelY(r)) - 2, int32_t(screenToPixelX(-c)) + 2,
                          int32_t(screenToPixelY((r + 0.169) * -0.28125 - 0.169)) + 2);
}

// Each changed text is copied into its stage copy and marks what it can
// touch: for the texts whose extent moves, the old extent before the copy.
void copyStageTexts(const PreviewContent& c) {
  if (CopiedDistributor.take(c.distributor, distributor::prepDistributorText, Scratch)) {
    ContentChanged = true;
    text::copyTextLong(texts::DistributorText, Scratch, text::DistributorCapacity);
    markMonument();
  }
  if (CopiedDistInfo.take(c.distInfo, distributor::prepDistInfoText, Scratch)) {
    ContentChanged = true;
    distributor::forceRasterDistInfo(true, true);  // the old line
    text::copyTextLong(texts::DistInfoText, Scratch, text::DistInfoCapacity);
    alerts::canFailApp(distributor::prepareDistInfoChars());
    distributor::forceRasterDistInfo(true, true);  // the new one
  }
  if (CopiedFilmCo.take(c.filmCo, filmco::prepFilmCoText, Scratch)) {
    ContentChanged = true;
    text::copyTextLong(texts::FilmCoText, Scratch, text::FilmCoCapacity);
    filmco::forceRasterFilmCo(true, true);
  }
  if (CopiedFilmCoInc.take(c.filmCoInc, filmco::prepFilmCoIncText, Scratch)) {
    ContentChanged = true;
    text::copyTextLong(texts::FilmCoIncText, Scratch, text::FilmCoIncCapacity);
    markSuffix();
  }
  if (CopiedIntro.take(c.intro, nullptr, Scratch)) {
    ContentChanged = true;
    intro::forceRasterIntro(true, true);
    text::copyTextLong(texts::IntroText, Scratch, text::IntroCapacity);
  }
  if (CopiedTitle.take(c.title, title::prepTitleText, Scratch)) {
    ContentChanged = true;
    text::copyTextLong(texts::TitleText, Scratch, text::TitleCapacity);
  }
  if (CopiedCrawl.take(c.crawl, nullptr, Scratch)) {
    ContentChanged = true;
    crawl::forceRasterCrawl(true, true);
    text::copyTextLong(texts::CrawlText, Scratch, text::CrawlCapacity);
  }
}

// True when the frame image was made anew for a new width or height.
bool applyFrameSize(int32_t width, int32_t height, int32_t heightUsed) {
  if (heightUsed != frame::ImageHeiUsed) {
    frame::setImageHeiUsed(heightUsed);  // the letterbox follows
    ContentChanged = true;
    raster::forceRasterRect(true, true, 0, 0, width, height);
  }
  if (width == frame::ImageWid && height == frame::ImageHei) return false;
  raster::nullRaster(true, true);
  frame::setImageWid(width);
  frame::setImageHei(height);
  frame::createBitmap();
  starfield::createSubStarRanges();
  raster::forceRasterWholeImage(true, true);
  driver::ImageNeedsUpdate = true;
  ContentChanged = true;
  return true;
}

void prepareShownStage() {
  if (!ContentChanged && UserContentChanged_EverCalled) return;
  ContentChanged = false;
  if (driver::WhichPreview == DistributorPreview || !UserContentChanged_EverCalled) {
    UserContentChanged_EverCalled = true;
    setPreviewStageState(DistributorPreview);
    return;
  }
  switch (driver::WhichPreview) {
    case FilmCoPreview:  // the changed texts have marked the logo
      setPreviewStageState(FilmCoPreview);
      break;
    case IntroPreview:
      setPreviewStageState(IntroPreview);
      intro::forceRasterIntro(true, true);
      break;
    case TitlePreview:
      setPreviewStageState(TitlePreview);
      title::forceRasterTitlePreview(true, true);
      break;
    case CrawlPreview:
      setPreviewStageState(CrawlPreview);
      crawl::forceRasterCrawl(true, true);
      break;
  }
}

void markPreviewRegion(int32_t preview) {
  switch (preview) {
    case FilmCoPreview:
      filmco::forceRasterFilmCo(true, true);
      break;
    case IntroPreview:
      intro::forceRasterIntro(true, true);
      break;
    case TitlePreview:
      title::forceRasterTitlePreview(true, true);
      break;
    case CrawlPreview:
      crawl::forceRasterCrawl(true, true);
      break;
  }
}

void launchQuickPass() {
  // A fatal message has asked the program to quit; draw nothing more.
  if (alerts::QuitRequested) return;
  workers::launchRenderingThreads(1);
}

}  // namespace

void setPreviewStageState(int32_t preview) {
  switch (preview) {
    case DistributorPreview:
      alerts::canFailApp(
          distributor::prepareDistributorPreview(frame::Planes, frame::PreviewRowBytes));
      break;
    case FilmCoPreview:
      filmco::prepareToDrawFilmCoImage(1);
      filmco::FilmCoFade = 1;
      break;
    case IntroPreview:
      alerts::canFailApp(intro::prepareToDrawIntroImage(frame::Planes, frame::PreviewRowBytes));
      intro::IntroFade = 1;
      break;
    case TitlePreview:
      title::prepareToDrawTitleImage(frame::Planes, frame::PreviewRowBytes);
      crawl::setCrawlValues(1.5, 1, 0, 0);
      break;
    case CrawlPreview:
      alerts::canFailApp(crawl::prepareToDrawCrawlImage(frame::Planes, frame::PreviewRowBytes));
      crawl::setCrawlValues(1, 0, crawl::calcCrawlBottom(), 1);
      break;
  }
}

void checkForFieldFocusChanges(const std::function<bool(int32_t)>& previewHasFocus) {
  if (!lifecycle::DisclaimerAgreed || driver::WhichPreview == FullRender) return;
  int32_t chosen = 0;
  for (int32_t p = DistributorPreview; p <= CrawlPreview && chosen == 0; p++)
    if (p != driver::WhichPreview && previewHasFocus(p)) chosen = p;
  if (chosen == 0) return;

  workers::killRenderingThreads();
  setPreviewStageState(chosen);
  driver::WhichPreview = chosen;
  if (chosen == DistributorPreview) {
    // The monument covers the frame; what was drawn stays until redrawn.
    raster::forceRasterWholeImage(true, true);
  } else {
    // What the previous preview still had to draw is dropped.
    raster::nullRaster(true, true);
    frame::fillImage(0, 0, 0);
    driver::ImageNeedsUpdate = true;
    markPreviewRegion(chosen);
  }
  launchQuickPass();
}

RefreshResult userContentChanged(const PreviewContent& content) {
  RefreshResult result;
  if (driver::WhichPreview == FullRender) {
    result.refused = true;
    return result;
  }
  workers::killRenderingThreads();
  lifecycle::ChangesSaved = false;
  copyStageTexts(content);
  if (content.sizeValid)
    result.frameRecreated = applyFrameSize(content.width, content.height, content.heightUsed);
  prepareShownStage();
  launchQuickPass();
  return result;
}

void forgetCopiedTexts() {
  CopiedDistributor.valid = CopiedDistInfo.valid = CopiedFilmCo.valid = CopiedFilmCoInc.valid =
      CopiedIntro.valid = CopiedTitle.valid = CopiedCrawl.valid = false;
}

}  // namespace preview
