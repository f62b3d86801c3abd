/*
 * Prepares and runs a render in three steps made in this order: startUp builds the tables, fonts
 * and pictures, applyProject copies a project's texts and settings into the globals the stages
 * read, and renderSequence starts the driver and runs the toolkit's loop until the render ends.
 * The state lives in those globals, so a process holds one project at a time. Each step returns a
 * message on failure and nothing on success; what was set before a failure stays set.
 */
#include "app/render_session.h"

#include <algorithm>

#include "app/font_choice.h"
#include "app/headless/headless_toolkit.h"
#include "app/settings_validation.h"
#include "core/alerts.h"
#include "core/frame_image.h"
#include "core/lifecycle_state.h"
#include "core/numeric.h"
#include "core/preview_state.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "core/workers.h"
#include "stages/crawl/starfield.h"
#include "stages/distributor/dist_info.h"
#include "stages/distributor/distributor_font.h"
#include "stages/distributor/distributor_text.h"
#include "stages/distributor/resource_images.h"
#include "stages/filmco/film_co_font.h"
#include "stages/filmco/film_co_stage.h"
#include "stages/filmco/film_co_text.h"
#include "stages/title/title_font.h"
#include "text/cbf_font.h"
#include "text/character_tables.h"
#include "text/long_string.h"
#include "text/normalization.h"
#include "text/stage_texts.h"

namespace session {

namespace {

// A text enters its stage copy composed, as the preview's copies do.
void copyUtf8(int32_t* destination, const std::string& source, int32_t capacity) {
  text::copyComposedUtf8ToLongStr(destination, source, capacity);
}

}  // namespace

Message startUp(const StartOptions& options) {
  // Set ahead of the work below, so that whatever starts workers finds the count in place.
  workers::WorkerCountOverride = options.threads;
  if (const char* m = numeric::verifyDataTypeSizes()) return std::string(m);
  if (Message m = filmco::allocateBellCurveArrays()) return m;
  if (Message m = timeline::initTimeline()) return m;
  if (Message m = distributor::processDistributorFont()) return m;
  if (Message m = filmco::processFilmCoFont()) return m;
  if (Message m = title::processTitleFont()) return m;
  text::convertSpecialCaseTables();
  raster::nullRaster(true, true);
  raster::forceRasterWholeImage(true, true);
  // The starfield is the one random picture drawn at start-up; --seed fixes it.
  numeric::seedRandom(options.fixedSeed, options.seed);
  starfield::generateStarfield();
  // Seeded anew, one higher, so that a change in how many random numbers the starfield draws does
  // not alter the sparkles. The scratches get their own seed for the same reason.
  numeric::seedRandom(options.fixedSeed, options.seed + 1);
  filmco::constructSparkles();
  numeric::seedRandom(options.fixedSeed, options.seed + 2);
  filmco::generateMetalScratches();
  frame::createBitmap();
  if (Message m = distributor::loadDistributorImages()) return m;
  if (Message m = cbf::loadCbfDistInfo()) return m;
  if (Message m = distributor::prepareDistInfoChars()) return m;
  if (Message m = cbf::loadCbfIntro()) return m;
  if (Message m = cbf::loadCbfCrawl()) return m;
  driver::installPassEndedWake();
  lifecycle::DisclaimerAgreed = true;
  preview::UserContentChanged_EverCalled = true;
  return std::nullopt;
}

Message applyProject(const ProjectSettings& p) {
  copyUtf8(texts::DistributorText, p.distributor, text::DistributorCapacity);
  // The prep calls work on the stage's copy and not on p, so each must follow the copyUtf8 that
  // fills it.
  distributor::prepDistributorText(texts::DistributorText);
  copyUtf8(texts::DistInfoText, p.distributorInfo, text::DistInfoCapacity);
  distributor::prepDistInfoText(texts::DistInfoText);
  // startUp has run this once; it is repeated because the distributor info text has changed since.
  if (Message m = distributor::prepareDistInfoChars()) return m;
  copyUtf8(texts::FilmCoText, p.filmCompany, text::FilmCoCapacity);
  copyUtf8(texts::FilmCoIncText, p.filmCompanyInc, text::FilmCoIncCapacity);
  filmco::prepFilmCoText(texts::FilmCoText);
  filmco::prepFilmCoIncText(texts::FilmCoIncText);
  copyUtf8(texts::IntroText, p.intro, text::IntroCapacity);
  copyUtf8(texts::TitleText, p.title, text::TitleCapacity);
  title::prepTitleText(texts::TitleText);
  copyUtf8(texts::CrawlText, p.crawl, text::CrawlCapacity);
  // Passed to both font calls and not read afterwards. Only a returned message counts, and it ends
  // the call before the starfield, frame rate and size are stored.
  std::string notice;
  fonts::FaceListing listing;
  if (Message m = fonts::applyFontChoice(fonts::ChosenText::Intro,
                                         fonts::choiceFromText(p.introFont), notice, listing))
    return m;
  if (Message m = fonts::applyFontChoice(fonts::ChosenText::Crawl,
                                         fonts::choiceFromText(p.crawlFont), notice, listing))
    return m;

  // Only the exact text "1" turns this on; an empty or other value turns it off.
  starfield::AutoStarfield = p.starfieldAuto == "1";
  starfield::StarfieldPath = p.starfield;

  // Each setting that passes is stored, whatever the others do; the first
  // failure's message is returned.
  const settings::SettingsCheck check =
      settings::checkSettings(p.width, p.height, p.heightUsed, p.frameRateFps);
  if (check.frameRateValid) timeline::FramesPerSecond = check.frameRate;
  // An unchanged size skips the rebuilding. Otherwise all three sizes are set first, because the
  // bitmap and the star ranges are then made anew for them.
  if (check.sizeValid() &&
      (check.width != frame::ImageWid || check.height != frame::ImageHei ||
       check.heightUsed != frame::ImageHeiUsed)) {
    frame::setImageWid(check.width);
    frame::setImageHei(check.height);
    frame::setImageHeiUsed(check.heightUsed);
    frame::createBitmap();
    starfield::createSubStarRanges();
  }
  return check.message;
}

Message renderSequence(HeadlessToolkit& tk, const std::string& folder,
                       const std::function<void(int32_t, int32_t)>& onFrame,
                       const std::function<bool()>& stopRequested) {
  // The pointer is still set after the return, so tk must live as long as anything may use the
  // toolkit.
  toolkit::TheToolkit = &tk;
  tk.destination = folder;
  int32_t reported = 0;
  tk.onStatus = [&](const std::string&) {
    // The status shows the frame count; it also changes at the start and end.
    if (driver::WhichPreview != 6 || driver::RenderFrame == reported) return;
    reported = driver::RenderFrame;
    if (onFrame) onFrame(driver::RenderFrame, timeline::RenderStage);
  };
  // Remembered so that an alert from before this render is not returned as its failure.
  const size_t alertsBefore = tk.alerts.size();
  driver::handleGoStopButton();
  bool stopped = false;
  tk.run([&] {
    if (driver::WhichPreview == 6 && stopRequested && stopRequested()) {
      // Kept apart from the driver's state, so that a stop asked for here can be told from a
      // render that never started.
      stopped = true;
      driver::stopRender();
    }
    return driver::WhichPreview == 6;
  });
  // The callback refers to locals of this call, so it is taken away before they go.
  tk.onStatus = nullptr;
  // The order of these tests decides the answer. A render that completed counts as done even if a
  // stop was asked for at the last moment, and a failure's own message goes before "Render
  // stopped."
  if (driver::RenderCompleted) return std::nullopt;
  if (!driver::RenderFailure.empty()) return driver::RenderFailure;
  if (stopped) return "Render stopped.";
  if (tk.alerts.size() > alertsBefore) {
    const std::string& last = tk.alerts.back();
    // Drops the part up to the first ": ", so "Fatal Error: No font" gives "No font".
    return last.substr(last.find(": ") + 2);
  }
  return "The render did not start.";
}

int32_t framesWritten() {
  // RenderFrame is the number of the next frame, and a range's frames are
  // numbered from its first one.
  const int32_t handedOver = std::max(0, driver::RenderFrame - driver::RangeFirstFrame);
  // A failed write is found when the next frame is handed over, so the frame
  // counted last is the one that failed.
  const bool writeFailed = driver::RenderFailure.rfind("Unable to write file.", 0) == 0;
  // With a range from frame 100 and RenderFrame at 105, 5 frames were handed over; if the failure
  // text begins with the write error, 4 were written. The test for more than 0 keeps the result
  // from going negative.
  return writeFailed && handedOver > 0 ? handedOver - 1 : handedOver;
}

}  // namespace session
