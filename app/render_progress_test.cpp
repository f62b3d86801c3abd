#include "app/render_progress.h"

#include <gtest/gtest.h>

namespace progress {
namespace {

// A short timeline: 10 black frames, 10 of stage 1, 10 black (stage 4), 100 of
// the crawl (stage 19).
struct ShortTimeline {
  ShortTimeline() {
    for (auto& f : frames) f = {0, 0, 0};
    frames[0].frameCount = frames[1].frameCount = frames[4].frameCount = 10;
    frames[19].frameCount = 100;
  }
  timeline::StageFrames frames[timeline::StageCount];
};

TEST(RenderEstimate, CountsTheFramesLeftInEachStageAtThatStagesCost) {
  ShortTimeline t;
  RenderEstimate estimate(t.frames);
  for (int i = 0; i < 10; i++) estimate.frameWritten(0, 0.001);
  EXPECT_LT(estimate.secondsLeft(), 0);  // only black so far: nothing to go by

  for (int i = 0; i < 5; i++) estimate.frameWritten(1, 0.1);
  // 5 more of stage 1 and the crawl's 100 at 0.1 s, the black 10 at 0.001 s;
  // the average so far (0.034 s a frame) would promise 3.9 s.
  EXPECT_NEAR(estimate.secondsLeft(), 5 * 0.1 + 10 * 0.001 + 100 * 0.1, 1e-9);

  for (int i = 0; i < 5; i++) estimate.frameWritten(1, 0.1);
  for (int i = 0; i < 10; i++) estimate.frameWritten(4, 0.002);
  for (int i = 0; i < 20; i++) estimate.frameWritten(19, 0.3);  // the crawl costs more
  EXPECT_NEAR(estimate.secondsLeft(), 80 * 0.3, 1e-9);

  for (int i = 0; i < 80; i++) estimate.frameWritten(19, 0.3);
  EXPECT_NEAR(estimate.secondsLeft(), 0, 1e-12);
}

// The status line from frame 0 on: the rate once a frame is written, the
// time left once a stage that draws has a cost.
TEST(RenderStatus, ShowsTheFrameOfTheTotalTheRateAndTheTimeLeft) {
  ShortTimeline t;
  t.frames[23].firstFrame = 130;
  RenderStatus status(t.frames, 100);
  EXPECT_EQ(status.frameWritten(0, 0, 100), "Frame 0 of 130");
  std::string line;
  for (int i = 1; i <= 10; i++) line = status.frameWritten(i, 0, 100 + 0.01 * i);
  EXPECT_EQ(line, "Frame 10 of 130, 100.0 frames per second");  // only black: no estimate
  for (int i = 1; i <= 5; i++) line = status.frameWritten(10 + i, 1, 100.1 + 0.1 * i);
  // 5 more of stage 1, 10 black, 100 of the crawl at stage 1's cost.
  EXPECT_EQ(line, "Frame 15 of 130, 25.0 frames per second, about 0:11 left");
  // The same count again counts no frame, however late.
  EXPECT_EQ(status.frameWritten(15, 1, 200), line);
}

TEST(RenderStatus, ALongRenderShowsHours) {
  ShortTimeline t;
  t.frames[19].frameCount = 40000;
  t.frames[23].firstFrame = 40030;
  RenderStatus status(t.frames, 0);
  std::string line;
  for (int i = 1; i <= 5; i++) line = status.frameWritten(i, 1, 0.1 * i);
  // 5 * 0.1 + 10 * 0 (no black stage drawn yet) + 40000 * 0.1 seconds.
  EXPECT_EQ(line, "Frame 5 of 40030, 10.0 frames per second, about 1:06:41 left");
}

}  // namespace
}  // namespace progress
