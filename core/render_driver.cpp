#include "core/render_driver.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "core/alerts.h"
#include "core/frame_image.h"
#include "core/frame_output.h"
#include "core/lifecycle_state.h"
#include "core/pixel_dispatch.h"
#include "core/raster.h"
#include "core/timeline.h"
#include "core/toolkit.h"
#include "core/workers.h"
#include "stages/crawl/crawl_stage.h"
#include "stages/crawl/starfield.h"
#include "stages/distributor/distributor_pixel.h"
#include "stages/distributor/distributor_stage.h"
#include "stages/filmco/film_co_stage.h"
#include "stages/intro/intro_stage.h"
#include "stages/title/title_stage.h"

namespace driver {

using frame::screenToPixelX;
using frame::screenToPixelY;
using raster::forceRasterWholeImage;
using raster::nullRaster;

namespace {

Toolkit& ui() { return *toolkit::TheToolkit; }

void imageUpdateStep();
bool skippingFrame();

// Every pass of a render but a blur sub-pass converts the frame for the
// output as it draws; whichever pass ends last before the frame is written
// leaves the frame buffer filled.
void launch() {
  output::FrameBuffer* buffer = blurSubPass() ? nullptr : output::frameOutput().frameBuffer();
  if (buffer) buffer->filled = false;
  workers::ConvertInto = buffer;
  workers::launchRenderingThreads(4);
  // The frame's file is made while the workers draw it, not after.
  if (workers::RenderThreads.load() != 0 && !skippingFrame())
    output::frameOutput().prepare(ui().destinationText(), RenderFrame);
}

// The pass has ended by itself, every row converted.
void passConverted() {
  if (workers::ConvertInto) workers::ConvertInto->filled = true;
  workers::ConvertInto = nullptr;
}

void freeFilmCoGlowBuffers() {
  FilmCoBufferBlue.reset();
  FilmCoBufferOrange.reset();
  FilmCoBufferYellow.reset();
}

void freeBuffers() {
  FilmCoBufferGreen.reset();
  freeFilmCoGlowBuffers();
  DistributorBuffer = IntroBuffer = CrawlBufferStars = nullptr;
  DistributorImageReady = IntroImageReady = StarsImageReady = false;
  distributor::releaseDistributorStillCache();
}

size_t fullSizeBufferBytes() { return size_t(frame::ImageWid) * frame::ImageHei * 3; }

bool allocateBuffer(std::unique_ptr<unsigned char[]>& buffer) {
  buffer.reset(new (std::nothrow) unsigned char[fullSizeBufferBytes()]());
  return bool(buffer);
}

// The buffer the whole render shares and the distributor's still cache; the
// film company's other three glow images are made only for its stages, so
// that a large frame never holds them beside the still cache.
bool allocateBuffers() {
  if (!allocateBuffer(FilmCoBufferGreen)) return false;
  DistributorBuffer = IntroBuffer = CrawlBufferStars = FilmCoBufferGreen.get();
  // What the beams' redraws reuse of the static distributor picture.
  return distributor::allocateDistributorStillCache(frame::ImageWid, frame::ImageHei);
}

bool allocateFilmCoGlowBuffers() {
  for (auto* buffer : {&FilmCoBufferBlue, &FilmCoBufferOrange, &FilmCoBufferYellow})
    if (!allocateBuffer(*buffer)) return false;
  return true;
}


void failAllocation() {
  freeBuffers();
  alerts::alert("Unable to allocate space for needed image buffers.  Rendering cannot proceed.");
  RenderFailure = "Unable to allocate space for needed image buffers.";
  stopRender();
}

// One step of the film-company glow sub-passes of stage 5's first frame.
void advanceGlowSubPass() {
  int32_t& mode = filmco::FilmCoRenderMode;
  switch (mode) {
    case 10:
      frame::copyImageToBuffer(FilmCoBufferGreen.get());
      break;
    case 11:
      frame::copyImageToBuffer(FilmCoBufferBlue.get());
      break;
    case 12:
      frame::copyImageToBuffer(FilmCoBufferOrange.get());
      break;
    case 13:
      frame::copyImageToBuffer(FilmCoBufferYellow.get());
      break;
  }
  if (filmco::FilmCoSubPassDone) filmco::FilmCoSubPassDone(mode);
  mode++;
  if (mode == 14) {
    forceRasterWholeImage(true, true);
    return;
  }
  filmco::forceRasterFilmCo(true, true);
  if (mode == 1 || mode == 4 || mode == 7) {
    filmco::prepareToDrawFilmCoImage(mode == 1 ? 0.7 : 0.15);
    filmco::BlurRow = filmco::BlurCol = 0;
  }
}

// A fatal message during a stage's set-up ends the render (and frees its
// buffers) under the caller's feet; the caller must then do nothing more.
bool renderEnded() { return WhichPreview != 6; }

// A range of frames: the frames before its first are stepped through
// without drawing, except those whose pictures the range still shows.

// Stage of RangeFirstFrame; set at the start of a render.
int32_t RangeFirstStage = 0;

bool skippingFrame() { return RenderFrame < RangeFirstFrame; }

struct StageSpan {
  int32_t first, last;
};

// The stages that use the one-time picture the next step would draw, if one
// is due.
std::optional<StageSpan> oneTimePictureDue() {
  const int32_t stage = timeline::RenderStage;
  if (stage >= 1 && stage <= 3 && !DistributorImageReady) return StageSpan{1, 3};
  if (stage == 5 && filmco::FilmCoRenderMode < 14) return StageSpan{5, 10};
  if (stage == 12 && !IntroImageReady) return StageSpan{12, 14};
  if (stage >= 16 && stage <= 22 && starfield::AutoStarfield && !StarsImageReady)
    return StageSpan{16, 22};
  return std::nullopt;
}

bool rangeUses(StageSpan span) {
  return !skippingFrame() || (RangeFirstStage >= span.first && RangeFirstStage <= span.last);
}

// A picture the range never shows is marked as drawn without drawing it.
void skipUnusedOneTimePicture() {
  const std::optional<StageSpan> due = oneTimePictureDue();
  if (!due || rangeUses(*due)) return;
  switch (due->first) {
    case 1: DistributorImageReady = true; break;
    case 5: filmco::FilmCoRenderMode = 14; break;
    case 12: IntroImageReady = true; break;
    case 16: StarsImageReady = true; break;
  }
}

// Whether the pass of a frame before the range must still be drawn: only
// when a one-time picture the range uses is taken from it.
bool skippedFrameFeedsRange() {
  const std::optional<StageSpan> due = oneTimePictureDue();
  return due && rangeUses(*due);
}

// The range's first frame is drawn whole wherever a pixel function draws it,
// so nothing that the skipped frames would have left behind is missing.
// Stages without one show a copy of a buffer or the frame they hold.
void markRangeFirstFrame() {
  if (RangeFirstFrame > 0 && RenderFrame == RangeFirstFrame && selectPixelFunction())
    forceRasterWholeImage(true, true);
}

int32_t stageOfFrame(int64_t frameNumber) {
  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(timeline::FramesPerSecond, frames);
  for (int s = 22; s > 0; s--)
    if (frames[s].frameCount > 0 && frameNumber >= frames[s].firstFrame) return s;
  return 0;
}

// Runs the passes drawn once per render; true when one was launched (or the
// render ended while setting it up).
bool runOneTimePass() {
  skipUnusedOneTimePicture();
  const int32_t stage = timeline::RenderStage;
  if (stage >= 1 && stage <= 3 && !DistributorImageReady) {
    DistributorImageReady = true;
    frame::copyImageToBuffer(DistributorBuffer);
    distributor::forceRasterSearchlight(true, true);
    nullRaster(true, false);
    frame::copyBufferToImageWithSubtractiveFade(DistributorBuffer,
                                                distributor::DistributorFade);
    ImageNeedsUpdate = true;
    launch();
    return true;
  }
  if (stage == 5 && filmco::FilmCoRenderMode < 14) {
    advanceGlowSubPass();
    nullRaster(true, false);
    launch();
    return true;
  }
  if (stage == 12 && !IntroImageReady) {
    IntroImageReady = true;
    intro::IntroFade = timeline::stageFrac();
    frame::copyImageToBuffer(IntroBuffer);
    frame::copyBufferToImageWithMultFade(IntroBuffer, intro::IntroFade);
    ImageNeedsUpdate = true;
    launch();
    return true;
  }
  if (stage >= 16 && stage <= 22 && starfield::AutoStarfield && !StarsImageReady) {
    forceRasterWholeImage(true, true);
    nullRaster(true, false);
    StarsImageReady = true;
    crawl::setCrawlState(stage, timeline::stageFrac());
    if (renderEnded()) return true;
    frame::copyImageToBuffer(CrawlBufferStars);
    launch();
    return true;
  }
  return false;
}

// Marks the title's box as the previous frame drew it (at its TitleDist), so
// that whatever the title left there is redrawn.
void markTitleBox() {
  const double dist = crawl::TitleDist;
  raster::forceRasterRect(true, true, int32_t(screenToPixelX(-1.175 / dist)) - 2,
                          int32_t(screenToPixelY(0.5 / dist)) - 2,
                          int32_t(screenToPixelX(1.175 / dist)) + 3,
                          int32_t(screenToPixelY(-0.5 / dist)) + 3);
}

void prepareDistributor() {
  alerts::canFailApp(distributor::prepareToDrawDistributorImage(frame::Planes,
                                                                frame::PreviewRowBytes));
}

void searchlightsByMovieTime() {
  distributor::setSearchlightAngles(timeline::MovieTime - timeline::StageTimeSearchlights);
}

void enterStage(int32_t stage) {
  const double frac = timeline::stageFrac();
  // The distributor's pictures are done with once its stages are over, the
  // film company's glow images once its own are.
  if (stage == 4) distributor::releaseDistributorStillCache();
  if (stage == 5 && !allocateFilmCoGlowBuffers()) {
    failAllocation();
    return;
  }
  if (stage == 11) freeFilmCoGlowBuffers();
  if (stage == 2) {
    frame::copyBufferToImage(DistributorBuffer);
    ImageNeedsUpdate = true;
  }
  if (stage == 1 || (stage >= 4 && stage <= 12) || stage == 15 || stage == 16)
    forceRasterWholeImage(true, true);
  if (stage == 4 || stage == 11 || stage == 15) {
    frame::fillImage(0, 0, 0);
    ImageNeedsUpdate = true;
  }
  if (stage == 1 || stage == 3) {
    prepareDistributor();
    distributor::setDistributorFade(stage == 1 ? frac : 1 - frac);
    searchlightsByMovieTime();
  }
  if (stage == 2) {
    distributor::setDistributorFade(1);
    searchlightsByMovieTime();
  }
  if (stage == 5) {
    filmco::prepareToDrawFilmCoImage(1.0);
    filmco::FilmCoFade = frac;
    filmco::FilmCoRenderMode = 0;
  }
  if (stage >= 7 && stage <= 10) filmco::FilmCoFade = frac;
  if (stage == 12) {
    alerts::canFailApp(intro::prepareToDrawIntroImage(frame::Planes, frame::PreviewRowBytes));
    intro::IntroFade = frac;
    IntroImageReady = false;
  }
  if (stage == 14) intro::IntroFade = 1 - frac;
  if (stage == 16) {
    title::prepareToDrawTitleImage(frame::Planes, frame::PreviewRowBytes);
    alerts::canFailApp(crawl::prepareToDrawCrawlImage(frame::Planes, frame::PreviewRowBytes));
  }
  // The last frame of stage 18 drew the title faintly; stage 19 no longer
  // draws it, so its box is redrawn once, with the stars alone.
  if (stage == 19) markTitleBox();
  if (stage >= 17 && stage <= 21) crawl::setCrawlState(stage, frac);
}

void distributorFadeFrame(double strength) {
  distributor::setDistributorFade(strength);
  searchlightsByMovieTime();
  distributor::forceRasterSearchlight(true, true);
  frame::copyBufferToImageWithSubtractiveFade(DistributorBuffer, distributor::DistributorFade);
  ImageNeedsUpdate = true;
}

void stageFrame(int32_t stage) {
  const double frac = timeline::stageFrac();
  switch (stage) {
    case 1:
      distributorFadeFrame(frac);
      break;
    case 2:
      distributor::setDistributorFade(1);
      distributor::forceRasterSearchlight(true, true);  // the beams' old position
      searchlightsByMovieTime();
      distributor::forceRasterSearchlight(true, true);  // and the new one
      break;
    case 3:
      distributorFadeFrame(1 - frac);
      break;
    case 12:
    case 14:
      intro::IntroFade = stage == 12 ? frac : 1 - frac;
      frame::copyBufferToImageWithMultFade(IntroBuffer, intro::IntroFade);
      ImageNeedsUpdate = true;
      break;
    case 16:
    case 17:
    case 18:
      crawl::forceCrawlRowArrayCreation();
      markTitleBox();
      crawl::setCrawlState(stage, frac);
      if (stage != 16) crawl::forceRasterCrawl(true, true);
      break;
    case 19:
    case 20:
    case 21:
      crawl::setCrawlState(stage, frac);
      crawl::forceRasterCrawl(true, true);
      crawl::forceCrawlRowArrayCreation();
      break;
  }
  if (stage == 5 || (stage >= 7 && stage <= 10)) filmco::FilmCoFade = frac;
  if (stage >= 5 && stage <= 10) {
    forceRasterWholeImage(true, true);
    filmco::setFilmCoProgressByMovieTime(timeline::MovieTime);
  }
}

void failRender(const std::string& message) {
  RenderFailure = message;
  alerts::alert(message);
  stopRender();
}

void completeRender() {
  // Complete only once the last file is closed.
  if (Message failure = output::frameOutput().complete()) {
    failRender(*failure);
    return;
  }
  // Taken now: the session may remove its output once the render stops.
  const std::string note = output::frameOutput().completedNote();
  const bool announced = output::frameOutput().announcesCompletion();
  RenderCompleted = true;
  stopRender();
  if (!announced) return;
  ui().beep();
  alerts::inform("Render completed!  " + note);
}

// Writes the finished frame (a frame before the range is only counted) and
// advances the timeline; false when the render has ended.
bool finishFrame() {
  const bool skipped = skippingFrame();
  if (!skipped) {
    if (Message failure = output::frameOutput().write(ui().destinationText(), RenderFrame)) {
      failRender(*failure);
      return false;
    }
  }
  RenderFrame++;
  if (!skipped) ui().setStatusText(showStatusFrame(RenderFrame));
  // A Stop taken while the status showed the count has ended the render and
  // freed its buffers: nothing of the next frame may run.
  if (renderEnded()) return false;
  timeline::MovieTime += 1 / timeline::FramesPerSecond;
  ui().setProgressValue(timeline::MovieTime * 100 / timeline::SequenceTotalTime);
  if (!skipped && RangeLastFrame >= 0 && RenderFrame > RangeLastFrame) {
    completeRender();
    return false;
  }

  if (timeline::MovieTime >= timeline::StageTimeNext) {
    timeline::RenderStage++;
    if (timeline::RenderStage == 23) {
      completeRender();
      return false;
    }
    timeline::StageTime = timeline::StageTimeNext;
    timeline::StageTimeNext += timeline::getSequenceTime(timeline::RenderStage);
    if (timeline::RenderStage == 1) timeline::StageTimeSearchlights = timeline::StageTime;
    enterStage(timeline::RenderStage);
    if (renderEnded()) return false;
  }
  return true;
}

// The frame step: all workers of the pass have finished. Frames before the
// range whose pass nothing needs are stepped through here without a pass.
void frameStep() {
  passConverted();
  for (;;) {
    if (runOneTimePass()) return;
    // Held back: the step is taken again, unchanged, at resumeRender().
    if (!skippingFrame() && !output::frameOutput().takesFrameNow(uint32_t(RenderFrame))) return;
    if (!finishFrame()) return;
    stageFrame(timeline::RenderStage);
    if (renderEnded()) return;
    if (skippingFrame() && !skippedFrameFeedsRange()) {
      nullRaster(true, true);
      continue;
    }
    markRangeFirstFrame();
    nullRaster(true, false);
    launch();
    return;
  }
}

// A pass is complete when every worker has ended without being stopped.
void frameStepIfPassComplete() {
  if (WhichPreview != 6 || workers::RenderThreads.load() != 0 ||
      workers::KillRenderThreads.load())
    return;
  frameStep();
}

}  // namespace

std::string showStatusFrame(uint32_t frame) {
  char text[32];
  std::snprintf(text, sizeof text, "Frame %u", frame);
  return text;
}

bool desktopWarning() {
  std::string path = ui().destinationText();
  while (!path.empty() && path.back() == '/') path.pop_back();
  if (path.size() < 8) return true;
  std::string tail = path.substr(path.size() - 8);
  for (char& c : tail)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  if (tail != "/DESKTOP") return true;
  alerts::alert(
      "You may not store hundreds of image files in a location called \u201CDesktop\u201D.  "
      "Please choose another destination.");
  return false;
}

void handleGoStopButton() {
  if (WhichPreview == 6) {
    abortRender();
    return;
  }
  workers::killRenderingThreads();
  // After a fatal message no worker runs again, so no render may start.
  if (!lifecycle::DisclaimerAgreed || alerts::QuitRequested) return;
  if (!desktopWarning()) return;
  if (!starfield::AutoStarfield && !starfield::loadCustomStarfield()) return;

  WhichPreview = 6;
  RenderCompleted = false;
  RenderFailure.clear();
  ui().setGoButtonTitle("Stop");
  ui().enableControls(false);

  timeline::RenderStage = 0;
  RenderFrame = 0;
  timeline::MovieTime = 0;
  timeline::StageTime = 0;
  timeline::StageTimeNext = timeline::getSequenceTime(0);

  frame::PreviewRgb = frame::Planes;
  nullRaster(true, true);
  frame::fillImage(0, 0, 0);
  ImageNeedsUpdate = true;

  alerts::canFailApp(layOutCrawlAndTimeIt());
  if (renderEnded()) return;  // a fatal message ended it
  if (Message bad = checkFrameRange(RangeFirstFrame, RangeLastFrame)) {
    alerts::alert(*bad);
    RenderFailure = *bad;
    stopRender();
    return;
  }
  RangeFirstStage = stageOfFrame(RangeFirstFrame);
  // Taken for the whole render, so a second render of these frames into the
  // folder is refused now rather than spoiling this one's files.
  if (Message refused = output::frameOutput().begin(ui().destinationText(), RangeFirstFrame,
                                                    RangeLastFrame)) {
    alerts::alert(*refused);
    RenderFailure = *refused;
    stopRender();
    return;
  }

  double beforeCrawl = 0;
  for (int s = 0; s <= 16; s++) beforeCrawl += timeline::getSequenceTime(s);
  ui().showProgress(true, beforeCrawl / timeline::SequenceTotalTime);
  ui().setProgressValue(0.0001);
  ui().setStatusText(showStatusFrame(RenderFrame));

  freeBuffers();
  if (!allocateBuffers()) {
    failAllocation();
    return;
  }
  launch();
}

bool abortRender() {
  if (alerts::ask("Are you sure you want to stop this render?  You will not be able to "
                   "continue it where you left off.",
                   "Continue Render", "Stop Render") == 1) {
    stopRender();
    return true;
  }
  return false;
}

void stopRender() {
  workers::killRenderingThreads();
  workers::ConvertInto = nullptr;
  // The frame in flight is finished, so every file written is whole; a
  // failure in it still stops the render with its message.
  if (Message failure = output::frameOutput().finish()) {
    if (RenderFailure.empty()) RenderFailure = *failure;
    RenderCompleted = false;
    alerts::alert(*failure);
  }
  WhichPreview = 0;
  ui().setGoButtonTitle("Go");
  ui().enableControls(true);
  ui().showProgress(false, 0);
  ui().setStatusText("Idle");
  freeBuffers();
}

void resumeRender() { frameStepIfPassComplete(); }

void startImageUpdating() {
  if (ImageUpdatePending) return;
  ImageUpdatePending = true;
  ui().callLater(0.15, updateImageAndAdvanceSequence);
}

void updateImageAndAdvanceSequence() {
  ImageUpdatePending = false;
  imageUpdateStep();
}

namespace {

// The update step proper: shows the image, then advances the render or
// starts a preview's fine pass. While a panel is up it only re-arms.
void imageUpdateStep() {
  if (alerts::ModalPanelsUp > 0) {
    startImageUpdating();
    return;
  }
  {
    std::lock_guard<std::mutex> renderLock(workers::RenderLock);
    std::lock_guard<std::mutex> bitmapLock(workers::BitmapLock);
    const bool running = workers::RenderThreads.load() != 0;
    if (ImageNeedsUpdate &&
        (running || WhichPreview == 6 || workers::LastRenderImageUpdateNeeded)) {
      ui().showFrameImage();
      if (!running && WhichPreview != 6) workers::LastRenderImageUpdateNeeded = false;
    }
    ImageNeedsUpdate = false;
  }
  if (WhichPreview == 6 || workers::RenderThreads.load() != 0) {
    startImageUpdating();
    if (WhichPreview == 6) {
      frameStepIfPassComplete();
      return;
    }
  }
  // A preview's quick pass has finished: draw the fine pass.
  {
    std::lock_guard<std::mutex> renderLock(workers::RenderLock);
    if (workers::KillRenderThreads.load() || workers::RenderThreads.load() != 0 ||
        raster::RasterSubPixels == 4)
      return;
  }
  workers::launchRenderingThreads(4);
}

// The last worker of a pass has ended by itself.
void passEnded() {
  if (alerts::ModalPanelsUp > 0) return;  // the re-armed update step takes over
  if (WhichPreview == 6) {
    frameStepIfPassComplete();
    return;
  }
  // A preview's pass is shown as soon as it ends, rather than at the next
  // tick of the update step; after the quick pass the fine pass starts too.
  if (workers::RenderThreads.load() == 0 && !workers::KillRenderThreads.load())
    imageUpdateStep();
}

}  // namespace

int64_t sequenceFrameCount() {
  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(timeline::FramesPerSecond, frames);
  return frames[23].firstFrame;
}

Message checkFrameRange(int64_t first, int64_t last) {
  const int64_t count = sequenceFrameCount();
  const int64_t end = last < 0 ? count - 1 : last;
  if (first < 0 || first >= count || end >= count)
    return "The frames " + std::to_string(first) + "-" + std::to_string(end) +
           " are not all in the sequence, which has frames 0-" + std::to_string(count - 1) + ".";
  if (first > end)
    return "The frame range " + std::to_string(first) + "-" + std::to_string(end) +
           " ends before it starts.";
  return std::nullopt;
}

Message layOutCrawlAndTimeIt() {
  if (Message m = crawl::prepareToDrawCrawlImage(frame::Planes, frame::PreviewRowBytes)) return m;
  return timeline::applyCrawlDuration(crawl::calcCrawlBottom());
}

void installPassEndedWake() {
  // The end of the last worker of a pass runs the frame step at once instead
  // of waiting for the next display refresh, which would cap a render at one
  // frame per 0.15 s; a preview's passes are shown as soon.
  workers::PassEndedHook = [] { ui().wake(passEnded); };
}

}  // namespace driver
