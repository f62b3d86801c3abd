#include "app/render_session.h"

#include <gtest/gtest.h>

#include "core/frame_image.h"
#include "core/timeline.h"

namespace {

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

}  // namespace
