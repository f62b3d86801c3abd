/*
 * Derives the crawl speed, stage fractions and frame counts from one table of stage durations.
 * initTimeline must run before applyCrawlDuration, which scales the stage 19 duration saved there,
 * so repeated calls do not build on each other.
 */
#include "core/timeline.h"

namespace timeline {

double getSequenceTime(int stage) { return SequenceTimes[stage][0]; }
void setSequenceTime(int stage, double seconds) { SequenceTimes[stage][0] = seconds; }

Message verifySequenceTimes(double& total) {
  if (SequenceTimes_elementCount != 2 * StageCount) return "SequenceTimes incorrectly sized.";
  total = 0;
  for (int i = 0; i < StageCount; i++) {
    total += SequenceTimes[i][0];
    if (SequenceTimes[i][1] != double(i)) return "SequenceTimes contains bad data.";
  }
  return std::nullopt;
}

double stageFrac() { return (MovieTime - StageTime) / (StageTimeNext - StageTime); }

// Both branches give 1 at t = 0.5 with slope 1, so the distance runs on without a jump in value or
// speed.
double titleDistByTime(double t) {
  if (t < 0.5) return t * t + 0.75;
  return 1 + (t - 0.5);  // also for NaN, which fails the test above
}

double calcCrawlHeightTime(double t) { return t + getSequenceTime(17) + getSequenceTime(18); }

Message initTimeline() {
  CrawlSpeed = 4.7125 / getSequenceTime(19);
  if (Message m = verifySequenceTimes(SequenceTotalTime)) return m;
  OriginalCrawlToAllTextVisibleTime = getSequenceTime(19);
  return std::nullopt;
}

Message applyCrawlDuration(double crawlBottom) {
  // Stages 17 to 19 are stretched as one span: -9.425 gives scale 2, so 51.29166 s becomes
  // 102.58332 and stage 19 gets 101.29166.
  double scale = crawlBottom / -4.7125;
  if (scale < 1.0) scale = 1.0;
  setSequenceTime(19, scale * calcCrawlHeightTime(OriginalCrawlToAllTextVisibleTime) -
                          getSequenceTime(17) - getSequenceTime(18));
  return verifySequenceTimes(SequenceTotalTime);
}

void countFrames(double framesPerSecond, StageFrames out[StageCount]) {
  // The same accumulation the driver does: one addition per frame, at most
  // one stage entered per frame.
  for (int s = 0; s < StageCount; s++) out[s] = {getSequenceTime(s), 0, 0};
  int stage = 0;
  double movie = 0, next = getSequenceTime(0);
  int64_t frame = 0;
  out[0].firstFrame = 0;
  while (stage < 23) {
    out[stage].frameCount++;
    frame++;
    movie += 1 / framesPerSecond;
    // next is an absolute time, so one stage's overshoot comes off the following one; even a very
    // short stage gets one frame.
    if (movie >= next) {
      stage++;
      if (stage == 23) break;
      next += getSequenceTime(stage);
      out[stage].firstFrame = frame;
    }
  }
  out[23].firstFrame = frame;
}

}  // namespace timeline
