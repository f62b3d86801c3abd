// The sequence timeline: 24 stages (0 to 23) with durations in seconds, the
// movie time of the frame about to be written, and the helpers that turn it
// into stage fractions and the title's viewing distance. Only the duration of
// stage 19 (the main body of the crawl) changes, once per full render.
// All state here is owned by the main thread.
#pragma once
#include <cstdint>

#include "core/message.h"

namespace timeline {

constexpr int StageCount = 24;

// Entry i: duration of stage i in seconds, then i itself as a double.
extern double SequenceTimes[StageCount][2];
extern int32_t SequenceTimes_elementCount;

inline int32_t RenderStage = 0;
inline double MovieTime = 0;
inline double StageTime = 0;
inline double StageTimeNext = 0;
inline double SequenceTotalTime = 0;
inline double OriginalCrawlToAllTextVisibleTime = 0;
inline double CrawlSpeed = 0;  // crawl units per second
inline double StageTimeSearchlights = 0;
inline double FramesPerSecond = 24;

double getSequenceTime(int stage);
void setSequenceTime(int stage, double seconds);
Message verifySequenceTimes(double& total);

double stageFrac();
double titleDistByTime(double t);
double calcCrawlHeightTime(double t);

// Start-up: crawl speed, table check, stage-19 original duration.
Message initTimeline();
// The stage-19 rule: lengthen the crawl's main stage for a crawl whose last
// row ends below -4.7125 crawl units; refreshes SequenceTotalTime.
Message applyCrawlDuration(double crawlBottom);

// Frame counts per stage that the advance rule gives at a frame rate
// (for `titlegen info` and the tests).
struct StageFrames {
  double duration;
  int64_t firstFrame;
  int64_t frameCount;
};
void countFrames(double framesPerSecond, StageFrames out[StageCount]);

}  // namespace timeline
