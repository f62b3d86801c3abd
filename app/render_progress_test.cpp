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

}  // namespace
}  // namespace progress
