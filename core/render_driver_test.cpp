#include "core/render_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/headless/headless_testing.h"
#include "core/alerts.h"
#include "core/file_size_limit_testing.h"
#include "core/frame_folder.h"
#include "core/frame_image.h"
#include "core/frame_output.h"
#include "core/lifecycle_state.h"
#include "core/preview_state.h"
#include "core/raster.h"
#include "core/timeline.h"
#include "core/workers.h"
#include "stages/crawl/starfield.h"
#include "stages/distributor/distributor_pixel.h"
#include "stages/title/title_font.h"
#include "text/cbf_font.h"
#include "text/character_tables.h"
#include "text/stage_texts.h"

namespace {

namespace fs = std::filesystem;

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useHeadlessToolkit(tk);
    ASSERT_EQ(timeline::initTimeline(), std::nullopt);
    frame::setImageWid(320);
    frame::setImageHei(136);
    frame::setImageHeiUsed(136);
    frame::createBitmap();
    // As start-up does: the intro and crawl stages draw with these fonts.
    text::convertSpecialCaseTables();
    ASSERT_EQ(cbf::loadCbfIntro(), std::nullopt);
    ASSERT_EQ(cbf::loadCbfCrawl(), std::nullopt);
    timeline::FramesPerSecond = 6;  // the slowest valid rate keeps renders short
    driver::installPassEndedWake();
    dir = fs::temp_directory_path() / ("titlegen_driver_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    tk.destination = dir.string();
  }
  void TearDown() override {
    workers::killRenderingThreads();
    alerts::QuitRequested = false;
    driver::WhichPreview = 0;
    timeline::FramesPerSecond = 24;
    fs::remove_all(dir);
  }
  int render() {
    driver::handleGoStopButton();
    return tk.run([] { return driver::WhichPreview == 6; });
  }
  int64_t expectedFrames(double fps) {
    timeline::StageFrames frames[timeline::StageCount];
    timeline::countFrames(fps, frames);
    return frames[23].firstFrame;
  }
  size_t filesWritten() {
    size_t n = 0;
    for (auto& entry : fs::directory_iterator(dir)) n += entry.is_regular_file();
    return n;
  }
  HeadlessToolkit tk;
  fs::path dir;
};

TEST_F(DriverTest, ACompletedRenderWritesEveryFrameThenBeeps) {
  std::vector<std::string> statuses;
  int beepsAtLastFrame = -1;
  tk.onStatus = [&](const std::string& s) {
    statuses.push_back(s);
    beepsAtLastFrame = tk.beeps;
  };
  render();
  const int64_t frames = expectedFrames(6);
  EXPECT_TRUE(driver::RenderCompleted);
  EXPECT_EQ(int64_t(filesWritten()), frames);
  EXPECT_TRUE(fs::exists(dir / ("Frame" + std::string(10 - std::to_string(frames - 1).size(), '0') +
                                std::to_string(frames - 1) + ".bmp")));
  ASSERT_GE(statuses.size(), 2u);
  EXPECT_EQ(statuses[statuses.size() - 2], "Frame " + std::to_string(frames));
  EXPECT_EQ(statuses.back(), "Idle");
  EXPECT_EQ(beepsAtLastFrame, 0);
  EXPECT_EQ(tk.beeps, 1);
  EXPECT_EQ(tk.alerts.back().rfind("Alert: Render completed!", 0), 0u);
  EXPECT_EQ(tk.goTitle, "Go");
  EXPECT_TRUE(tk.controlsEnabled);
  EXPECT_FALSE(tk.progressVisible);
  EXPECT_EQ(driver::DistributorBuffer, nullptr);
}

TEST_F(DriverTest, TheFirstFilmCompanyFrameTakesFifteenPasses) {
  std::map<int32_t, int64_t> passesBeforeFrame;  // frame written -> passes so far
  tk.onStatus = [&](const std::string&) {
    passesBeforeFrame[driver::RenderFrame] = workers::PassesLaunched;
  };
  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(6, frames);
  render();
  auto passesFor = [&](int64_t frame) {  // passes between writing frame-1 and frame
    return passesBeforeFrame[int32_t(frame + 1)] - passesBeforeFrame[int32_t(frame)];
  };
  EXPECT_EQ(passesFor(frames[5].firstFrame), 15);
  EXPECT_EQ(passesFor(frames[5].firstFrame + 1), 1);
  EXPECT_EQ(passesFor(frames[6].firstFrame), 1);
}

// An output that holds a finished frame back stops the render there with
// that frame drawn and nothing more; resumed, the render hands it over and
// goes on. An output that does not announce the end gets no beep or alert.
TEST_F(DriverTest, AnOutputHoldsFramesBackUntilResumed) {
  struct HoldingOutput : output::FrameOutput {
    bool takesFrameNow(uint32_t frame) override {
      asked = int64_t(frame);
      return int64_t(frame) <= takeUpTo;
    }
    Message write(const std::string&, uint32_t frame) override {
      written.push_back(int64_t(frame));
      return std::nullopt;
    }
    Message finish() override { return std::nullopt; }
    bool announcesCompletion() const override { return false; }
    int64_t takeUpTo = 0, asked = -1;
    std::vector<int64_t> written;
  } held;
  output::TheFrameOutput = &held;
  for (const int64_t upTo : {0, 7, 30}) {
    held.takeUpTo = upTo;
    if (upTo == 0) driver::handleGoStopButton();
    else driver::resumeRender();
    tk.run([&] { return held.asked <= upTo && driver::WhichPreview == 6; });
    EXPECT_EQ(held.asked, upTo + 1);
    ASSERT_EQ(int64_t(held.written.size()), upTo + 1);
    EXPECT_EQ(held.written.back(), upTo);
    EXPECT_EQ(driver::WhichPreview, 6);
    EXPECT_EQ(workers::RenderThreads.load(), 0) << "nothing drawn while a frame is held";
    const int64_t passes = workers::PassesLaunched;
    driver::resumeRender();  // still held: asked again, nothing launched
    EXPECT_EQ(workers::PassesLaunched, passes);
    EXPECT_EQ(int64_t(held.written.size()), upTo + 1);
  }
  held.takeUpTo = expectedFrames(6);
  driver::resumeRender();
  tk.run([] { return driver::WhichPreview == 6; });
  output::TheFrameOutput = nullptr;
  EXPECT_TRUE(driver::RenderCompleted);
  EXPECT_EQ(int64_t(held.written.size()), expectedFrames(6));
  EXPECT_EQ(tk.beeps, 0);
  EXPECT_TRUE(tk.alerts.empty());
}

TEST_F(DriverTest, TheStillCacheAndTheGlowImagesAreHeldOnlyThroughTheirStages) {
  // Per stage of the frames written: whether the distributor's still cache
  // (made as the render starts) and the film company's three other glow
  // images were held.
  std::map<int32_t, std::pair<bool, bool>> held;
  tk.onStatus = [&](const std::string& status) {
    if (status == "Idle") return;
    const bool still = distributor::distributorStillCacheFits(0, 0);
    const bool glow = driver::FilmCoBufferBlue && driver::FilmCoBufferOrange &&
                      driver::FilmCoBufferYellow;
    auto [entry, fresh] = held.try_emplace(timeline::RenderStage, still, glow);
    entry->second.first |= still;
    entry->second.second |= glow;
  };
  render();
  ASSERT_TRUE(driver::RenderCompleted);
  ASSERT_EQ(held.size(), 23u);
  for (const auto& [stage, was] : held) {
    EXPECT_EQ(was.first, stage <= 3) << "still cache, stage " << stage;
    EXPECT_EQ(was.second, stage >= 5 && stage <= 10) << "glow images, stage " << stage;
  }
  EXPECT_EQ(driver::FilmCoBufferBlue, nullptr);
}

TEST_F(DriverTest, ContinuingAStoppedRenderFinishesIt) {
  tk.answers = {0};  // "Continue Render"
  tk.onStatus = [&](const std::string& s) {
    if (s == "Frame 40") driver::handleGoStopButton();
  };
  render();
  EXPECT_TRUE(driver::RenderCompleted);
  EXPECT_EQ(int64_t(filesWritten()), expectedFrames(6));
}

TEST_F(DriverTest, StoppingKeepsTheFramesWritten) {
  tk.answers = {1};  // "Stop Render"
  tk.onStatus = [&](const std::string& s) {
    if (s == "Frame 40") driver::handleGoStopButton();
  };
  render();
  EXPECT_FALSE(driver::RenderCompleted);
  EXPECT_EQ(filesWritten(), 40u);
  EXPECT_EQ(tk.status, "Idle");
  EXPECT_EQ(tk.goTitle, "Go");
}

// A stop while the status shows the frame count ends the render there, even
// on the last frame of a stage: the next stage is not entered with the
// render's buffers already freed.
TEST_F(DriverTest, StoppingOnTheLastFrameOfAStageEndsTheRenderThere) {
  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(6, frames);
  for (int stage : {2, 12, 16}) {
    const std::string lastOfStageBefore = "Frame " + std::to_string(frames[stage].firstFrame);
    tk.answers = {1};  // "Stop Render"
    tk.onStatus = [&](const std::string& s) {
      if (s == lastOfStageBefore) driver::handleGoStopButton();
    };
    render();
    EXPECT_FALSE(driver::RenderCompleted) << stage;
    EXPECT_EQ(int64_t(filesWritten()), frames[stage].firstFrame) << stage;
    EXPECT_EQ(tk.status, "Idle") << stage;
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
}

TEST_F(DriverTest, AMissingDestinationStopsBeforeTheFirstFrame) {
  tk.destination = "";
  render();
  EXPECT_FALSE(driver::RenderCompleted);
  EXPECT_EQ(driver::RenderFailure, "The destination folder does not exist.");
  EXPECT_EQ(tk.alerts.back(), "Alert: The destination folder does not exist.");
  EXPECT_EQ(driver::RenderFrame, 0);
  EXPECT_EQ(filesWritten(), 0u);
}

// The Go action takes the folder before drawing anything, so a folder that
// another render is writing into is refused at once; once that render has
// ended, the folder is free again.
TEST_F(DriverTest, AFolderAnotherRenderWritesIntoIsRefusedAtTheStart) {
  bmp::FrameFolder other;
  ASSERT_EQ(other.open(dir.string(), 0, -1), std::nullopt);
  render();
  const std::string refusal = bmp::folderInUseMessage(dir.string());
  EXPECT_EQ(driver::RenderFailure, refusal);
  EXPECT_EQ(tk.alerts.back(), "Alert: " + refusal);
  EXPECT_EQ(driver::RenderFrame, 0);
  EXPECT_EQ(driver::WhichPreview, 0);
  EXPECT_EQ(tk.status, "Idle");
  EXPECT_EQ(filesWritten(), 1u);  // the other render's lock file alone
  other.close();
  driver::RangeLastFrame = 5;
  render();
  driver::RangeLastFrame = -1;
  EXPECT_TRUE(driver::RenderCompleted) << driver::RenderFailure;
  EXPECT_EQ(filesWritten(), 6u);
}

TEST_F(DriverTest, AFailedWriteStopsTheRenderWithItsMessage) {
  {
    const FileSizeLimit diskFull(4096);  // no frame fits
    render();
  }
  EXPECT_FALSE(driver::RenderCompleted);
  EXPECT_EQ(driver::RenderFailure.rfind("Unable to write file.", 0), 0u) << driver::RenderFailure;
  EXPECT_EQ(tk.alerts.back().rfind("Alert: Unable to write file.", 0), 0u);
  EXPECT_EQ(tk.status, "Idle");
  EXPECT_EQ(filesWritten(), 0u);  // neither a cut-short frame nor its partial file
}

TEST_F(DriverTest, DesktopDestinationsAreRefused) {
  const struct {
    const char* path;
    bool accepted;
  } cases[] = {{"/Users/me/Desktop", false}, {"/home/me/desktop/", false},
               {"/x/DeskTop///", false},     {"/Users/me/Desktop/frames", true},
               {"Desktop", true},            {"", true},
               {"///", true},                {"/x/MyDesktop", true}};
  for (auto c : cases) {
    tk.destination = c.path;
    EXPECT_EQ(driver::desktopWarning(), c.accepted) << c.path;
  }
  tk.destination = "/tmp/Desktop";
  render();
  EXPECT_EQ(tk.alerts.back(),
            "Alert: You may not store hundreds of image files in a location called "
            "\u201CDesktop\u201D.  Please choose another destination.");
  EXPECT_EQ(driver::WhichPreview, 0);
}

TEST_F(DriverTest, ARenderAfterAStopStartsAgainAtFrameZero) {
  tk.answers = {1};
  tk.onStatus = [&](const std::string& s) {
    if (s == "Frame 5") driver::handleGoStopButton();
  };
  render();
  tk.onStatus = nullptr;
  const auto before = fs::last_write_time(dir / "Frame0000000000.bmp");
  render();
  EXPECT_TRUE(driver::RenderCompleted);
  EXPECT_GE(fs::last_write_time(dir / "Frame0000000000.bmp"), before);
  EXPECT_EQ(int64_t(filesWritten()), expectedFrames(6));
}

// The title fades out over stage 18 and is gone in stage 19: its last faint
// frame must not stay behind. With no crawl text, stage 19 draws the stars
// alone, so its first frame must equal the star image wherever the title was.
TEST_F(DriverTest, TheFirstCrawlFrameAfterTheTitleShowsTheStarsAlone) {
  // The title font can be processed once per program (a repeated run of the
  // tests would find its glyphs allocated already).
  static const Message processed = title::processTitleFont();
  ASSERT_EQ(processed, std::nullopt);
  const std::u32string title = U"BOOKS";
  for (size_t i = 0; i <= title.size(); i++) texts::TitleText[i] = int32_t(title.c_str()[i]);
  title::prepTitleText(texts::TitleText);
  starfield::AutoStarfield = true;
  starfield::generateStarfield();
  starfield::createSubStarRanges();

  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(6, frames);
  const int64_t lastOfStage18 = frames[19].firstFrame - 1, firstOfStage19 = frames[19].firstFrame;
  // Pixels of the frame just written that differ from the star image.
  auto differingFromStars = [] {
    const int32_t w = frame::ImageWid, h = frame::ImageHei;
    int64_t n = 0;
    for (int c = 0; c < 3; c++)
      for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
          n += frame::Planes[c][y * frame::PreviewRowBytes + x] !=
               driver::CrawlBufferStars[(int64_t(c) * h + y) * w + x];
    return n;
  };
  std::map<int64_t, int64_t> differing;  // frame -> samples unlike the stars
  tk.onStatus = [&](const std::string&) {
    const int64_t written = driver::RenderFrame - 1;
    if (written == lastOfStage18 || written == firstOfStage19) differing[written] = differingFromStars();
  };
  render();
  texts::TitleText[0] = 0;
  ASSERT_TRUE(driver::RenderCompleted);
  EXPECT_GT(differing[lastOfStage18], 0) << "the fading title is drawn in the last frame of stage 18";
  EXPECT_EQ(differing[firstOfStage19], 0);
}

// A fatal message at a stage's entry ends the render there for good: the
// workers stop and are not launched again, the buffers are freed and the run
// loop ends with a failure code.
TEST_F(DriverTest, AFatalMessageAtAStageEntryEndsTheRender) {
  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(6, frames);
  cbf::CbfIntro = nullptr;  // the intro's entry cannot lay out its text
  const int64_t passesAtStart = workers::PassesLaunched;
  const int exitCode = render();
  const std::string message = "prepareToDrawIntroImage called with nil CbfIntro.";

  EXPECT_EQ(exitCode, 1);
  EXPECT_TRUE(alerts::QuitRequested);
  EXPECT_EQ(tk.alerts.back(), "Fatal Error: " + message);
  EXPECT_EQ(driver::RenderFailure, message);
  EXPECT_FALSE(driver::RenderCompleted);
  EXPECT_EQ(driver::WhichPreview, 0);
  EXPECT_EQ(workers::RenderThreads.load(), 0);
  EXPECT_EQ(driver::DistributorBuffer, nullptr);
  EXPECT_EQ(driver::FilmCoBufferGreen, nullptr);
  EXPECT_EQ(tk.status, "Idle");
  EXPECT_EQ(int64_t(filesWritten()), frames[12].firstFrame);  // every frame before stage 12

  // Stopped for good: nothing launches workers again.
  const int64_t passesAfter = workers::PassesLaunched;
  EXPECT_GT(passesAfter, passesAtStart);
  raster::forceRasterWholeImage(true, true);
  workers::launchRenderingThreads(4);
  EXPECT_EQ(workers::RenderThreads.load(), 0);
  EXPECT_EQ(workers::PassesLaunched, passesAfter);
}

}  // namespace
