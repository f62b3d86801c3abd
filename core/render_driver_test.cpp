#include "core/render_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/headless/headless_testing.h"
#include "core/alerts.h"
#include "core/frame_image.h"
#include "core/lifecycle_state.h"
#include "core/preview_state.h"
#include "core/raster.h"
#include "core/timeline.h"
#include "core/workers.h"
#include "text/cbf_font.h"
#include "text/character_tables.h"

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
    driver::WhichPreview = 0;
    timeline::FramesPerSecond = 24;
    fs::remove_all(dir);
  }
  void render() {
    driver::handleGoStopButton();
    tk.run([] { return driver::WhichPreview == 6; });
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

TEST_F(DriverTest, AMissingDestinationStopsBeforeTheFirstFrame) {
  tk.destination = "";
  render();
  EXPECT_FALSE(driver::RenderCompleted);
  EXPECT_EQ(driver::RenderFailure, "The destination folder does not exist.");
  EXPECT_EQ(tk.alerts.back(), "Alert: The destination folder does not exist.");
  EXPECT_EQ(driver::RenderFrame, 0);
  EXPECT_EQ(filesWritten(), 0u);
}

TEST_F(DriverTest, AFailedWriteStopsTheRenderWithItsMessage) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  fs::create_symlink("/dev/full", dir / "Frame0000000003.bmp");  // every write fails
  render();
  EXPECT_FALSE(driver::RenderCompleted);
  EXPECT_EQ(driver::RenderFailure.rfind("Unable to write file.", 0), 0u) << driver::RenderFailure;
  EXPECT_EQ(tk.alerts.back().rfind("Alert: Unable to write file.", 0), 0u);
  EXPECT_EQ(tk.status, "Idle");
  for (const char* name : {"Frame0000000000.bmp", "Frame0000000002.bmp"})
    EXPECT_EQ(fs::file_size(dir / name), 130614u) << name;
  EXPECT_LE(filesWritten(), 5u);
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

}  // namespace
