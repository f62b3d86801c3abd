#include "app/timeline_bar.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// The tabled sequence at 24 frames per second: 2817 frames, the parts in
// the order they play with black between them.
TEST(TimelineBar, ThePartsFollowTheSequenceWithBlackBetween) {
  ASSERT_EQ(timeline::initTimeline(), std::nullopt);
  timeline::StageFrames stages[timeline::StageCount];
  timeline::countFrames(24, stages);
  const TimelineBar bar(stages);
  EXPECT_EQ(bar.frameCount(), 2817);

  std::vector<std::string> labels;
  for (const TimelineSpan& span : bar.spans()) labels.push_back(span.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"", "distributor", "", "film company", "", "intro",
                                              "", "title", "crawl"}));
  // Whole: each part starts where the one before ends, from 0 to the end.
  int64_t next = 0;
  for (const TimelineSpan& span : bar.spans()) {
    EXPECT_EQ(span.firstFrame, next) << span.label;
    EXPECT_GT(span.frameCount, 0) << span.label;
    next = span.firstFrame + span.frameCount;
  }
  EXPECT_EQ(next, bar.frameCount());
  // A part's frames are its stages' frames.
  EXPECT_EQ(bar.spans()[0].frameCount, 68);  // stage 0
  EXPECT_EQ(bar.spans()[1].firstFrame, stages[1].firstFrame);
  EXPECT_EQ(bar.spans()[1].frameCount,
            stages[1].frameCount + stages[2].frameCount + stages[3].frameCount);
  EXPECT_EQ(bar.spans().back().firstFrame, stages[19].firstFrame);
}

TEST(TimelineBar, AFrameKnowsItsPart) {
  ASSERT_EQ(timeline::initTimeline(), std::nullopt);
  const TimelineBar bar = TimelineBar::atFrameRate(24);
  const struct {
    int64_t frame;
    const char* label;  // nullptr: outside the sequence
  } cases[] = {{0, ""},
               {67, ""},
               {68, "distributor"},
               {bar.frameCount() - 1, "crawl"},
               {bar.frameCount(), nullptr},
               {-1, nullptr}};
  for (const auto& c : cases) {
    const TimelineSpan* span = bar.spanAt(c.frame);
    if (!c.label) {
      EXPECT_EQ(span, nullptr) << c.frame;
      continue;
    }
    ASSERT_NE(span, nullptr) << c.frame;
    EXPECT_EQ(span->label, c.label) << c.frame;
  }
}

// Positions along the bar: each frame owns its slice, clicks outside the bar
// go to the ends, and a frame's own x leads back to it at any width.
TEST(TimelineBar, PositionsAndFramesMapBothWays) {
  timeline::StageFrames stages[timeline::StageCount] = {};
  stages[0] = {1, 0, 6};
  stages[1] = {1, 6, 4};
  for (int s = 2; s < timeline::StageCount; s++) stages[s] = {0, 10, 0};
  const TimelineBar bar(stages);  // 10 frames
  ASSERT_EQ(bar.frameCount(), 10);
  const struct {
    double x;
    int64_t frame;
  } cases[] = {{0, 0}, {9.99, 0}, {10, 1}, {55, 5}, {99.9, 9}, {100, 9}, {250, 9}, {-5, 0}};
  for (const auto& c : cases) EXPECT_EQ(bar.frameAt(c.x, 100), c.frame) << c.x;
  EXPECT_DOUBLE_EQ(bar.xOf(6, 100), 60);
  EXPECT_DOUBLE_EQ(bar.xOf(10, 100), 100);

  ASSERT_EQ(timeline::initTimeline(), std::nullopt);
  const TimelineBar real = TimelineBar::atFrameRate(29.97);
  for (double width : {300.0, 1024.0, 3000.0})
    for (int64_t frame : {int64_t(0), int64_t(1), real.frameCount() / 3, real.frameCount() - 1})
      EXPECT_EQ(real.frameAt(real.xOf(frame, width) + 1e-6, width), frame) << width;
  // An empty sequence maps everything to frame 0.
  const timeline::StageFrames none[timeline::StageCount] = {};
  EXPECT_EQ(TimelineBar(none).frameAt(50, 100), 0);
}

}  // namespace
}  // namespace ui
