#include "app/render_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "app/headless/headless_toolkit.h"
#include "core/frame_image.h"
#include "core/timeline.h"

namespace {

namespace fs = std::filesystem;

// A setting that passes is stored even when another one fails.
TEST(ApplyProject, StoresEachSettingThatPasses) {
  ASSERT_EQ(session::startUp({}), std::nullopt);
  const struct {
    const char *width, *height, *used, *fps;
    bool refused;
    int32_t expectWidth, expectHeight, expectUsed;
    double expectFps;
  } cases[] = {
      // Start from a known state, then change one field at a time.
      {"480", "204", "180", "25", false, 480, 204, 180, 25},
      {"100", "204", "180", "30", true, 480, 204, 180, 30},   // bad width: the rate is kept
      {"640", "272", "272", "5", true, 640, 272, 272, 30},    // bad rate: the size is kept
      {"720", "480", "481", "24", true, 640, 272, 272, 24},   // bad height used: no size at all
      {"1280", "720", "545", "29.97", false, 1280, 720, 545, 29.97},
  };
  for (const auto& c : cases) {
    session::ProjectSettings project;
    project.width = c.width;
    project.height = c.height;
    project.heightUsed = c.used;
    project.frameRateFps = c.fps;
    const Message m = session::applyProject(project);
    EXPECT_EQ(m.has_value(), c.refused) << c.width << " " << c.fps;
    EXPECT_EQ(frame::ImageWid, c.expectWidth) << c.width;
    EXPECT_EQ(frame::ImageHei, c.expectHeight) << c.width;
    EXPECT_EQ(frame::ImageHeiUsed, c.expectUsed) << c.width;
    EXPECT_EQ(timeline::FramesPerSecond, c.expectFps) << c.fps;
  }
}

// Each written frame is reported with the stage it belongs to on the timeline.
TEST(RenderSequence, ReportsEachFrameWithItsOwnStage) {
  ASSERT_EQ(session::startUp({}), std::nullopt);
  session::ProjectSettings project;
  project.title = "Stages";
  project.crawl = "A crawl of one line.";
  project.frameRateFps = "6";
  ASSERT_EQ(session::applyProject(project), std::nullopt);
  const fs::path dir = fs::temp_directory_path() / ("titlegen_session_" + std::to_string(::getpid()));
  fs::create_directories(dir);

  std::vector<std::pair<int32_t, int32_t>> reported;  // frames written, stage
  HeadlessToolkit toolkit;
  toolkit.printAlerts = false;
  const Message failure = session::renderSequence(
      toolkit, dir.string(), [&](int32_t written, int32_t stage) { reported.push_back({written, stage}); });
  fs::remove_all(dir);
  ASSERT_EQ(failure, std::nullopt);

  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(timeline::FramesPerSecond, frames);
  ASSERT_EQ(int64_t(reported.size()), frames[23].firstFrame);
  for (auto [written, stage] : reported) {
    const int64_t index = written - 1;  // the frame just written
    ASSERT_GE(stage, 0);
    ASSERT_LT(stage, 23);
    EXPECT_GE(index, frames[stage].firstFrame) << "frame " << index << " stage " << stage;
    EXPECT_LT(index, frames[stage].firstFrame + frames[stage].frameCount)
        << "frame " << index << " stage " << stage;
  }
}

}  // namespace
