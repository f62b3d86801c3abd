/*
 * Pins the numbers the timeline derives from its table: totals, frame counts, the stretched crawl
 * and the title distance. The table is global and some tests alter it, so the fixture puts back
 * what they change. initTimeline takes the current stage 19 duration as the original, so a
 * leftover stretch would shift later results.
 */
#include "core/timeline.h"

#include <gtest/gtest.h>

namespace {

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = timeline::getSequenceTime(19);
    ASSERT_EQ(timeline::initTimeline(), std::nullopt);
  }
  void TearDown() override {
    timeline::setSequenceTime(19, saved);
    timeline::SequenceTimes_elementCount = 48;
    timeline::SequenceTimes[5][1] = 5;
  }
  double saved = 0;
};

TEST_F(TimelineTest, TotalsAndCrawlSpeed) {
  EXPECT_NEAR(timeline::SequenceTotalTime, 117.375, 1e-9);
  EXPECT_DOUBLE_EQ(timeline::CrawlSpeed, 0.09425);
  EXPECT_EQ(timeline::OriginalCrawlToAllTextVisibleTime, 50);
}

TEST_F(TimelineTest, FramesPerStageAt24) {
  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(24, frames);
  // Stage 23 is absent because the count stops on entering it.
  const int64_t expected[23] = {68, 19, 132, 19, 6,  11, 34,   52,  30, 20, 39, 89,
                                20, 73, 20,  63, 261, 14, 16, 1200, 552, 55, 24};
  int64_t total = 0;
  for (int s = 0; s < 23; s++) {
    EXPECT_EQ(frames[s].frameCount, expected[s]) << "stage " << s;
    EXPECT_EQ(frames[s].firstFrame, total) << "stage " << s;
    total += frames[s].frameCount;
  }
  EXPECT_EQ(total, 2817);
}

TEST_F(TimelineTest, FrameTotalsAtOtherRates) {
  const struct {
    double fps;
    // 117.375 s at 25 fps is 2934.375 frames, and the part frame counts as a whole one: 2935.
    int64_t frames;
  } cases[] = {{24, 2817}, {25, 2935}, {30, 3522}};
  for (auto c : cases) {
    timeline::StageFrames frames[timeline::StageCount];
    timeline::countFrames(c.fps, frames);
    int64_t total = 0;
    for (auto& f : frames) total += f.frameCount;
    EXPECT_EQ(total, c.frames) << c.fps << " fps";
  }
}

TEST_F(TimelineTest, CrawlDurationRule) {
  ASSERT_EQ(timeline::applyCrawlDuration(-9.425), std::nullopt);
  EXPECT_NEAR(timeline::getSequenceTime(19), 2 * 51.29166 - 1.29166, 1e-9);
  EXPECT_NEAR(timeline::SequenceTotalTime, 117.375 - 50 + 101.29166, 1e-9);
  // -2 gives a scale of about 0.42, raised to 1, which brings back 50 s from the saved duration.
  ASSERT_EQ(timeline::applyCrawlDuration(-2), std::nullopt);
  EXPECT_NEAR(timeline::getSequenceTime(19), 50, 1e-9);
}

TEST_F(TimelineTest, TitleDistance) {
  // 0.25 gives 0.0625 + 0.75, while 0.5 already takes the linear branch.
  const struct {
    double t, dist;
  } cases[] = {{0, 0.75}, {0.25, 0.8125}, {0.5, 1.0}, {10.875, 11.375}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(timeline::titleDistByTime(c.t), c.dist) << c.t;
}

TEST_F(TimelineTest, TableCheckMessages) {
  double total = 0;
  timeline::SequenceTimes[5][1] = 6;
  EXPECT_EQ(timeline::verifySequenceTimes(total), "SequenceTimes contains bad data.");
  timeline::SequenceTimes[5][1] = 5;
  // One row short of 48; the size is tested before any row is read.
  timeline::SequenceTimes_elementCount = 46;
  EXPECT_EQ(timeline::verifySequenceTimes(total), "SequenceTimes incorrectly sized.");
}

}  // namespace
