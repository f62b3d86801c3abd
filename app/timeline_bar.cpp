/*
 * Folds the per-stage frame counts into labelled spans once, in the constructor; the span lookup
 * and both position mappings then only read that result.
 */
#include "app/timeline_bar.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The part each stage belongs to; stages 0, 4, 11 and 15 are black, and
// stage 23 is the end and has no frames.
const char* stageLabel(int stage) {
  if (stage >= 1 && stage <= 3) return "distributor";
  if (stage >= 5 && stage <= 10) return "film company";
  if (stage >= 12 && stage <= 14) return "intro";
  if (stage >= 16 && stage <= 18) return "title";
  if (stage >= 19 && stage <= 22) return "crawl";
  return "";
}

}  // namespace

TimelineBar::TimelineBar(const timeline::StageFrames (&stages)[timeline::StageCount]) {
  for (int s = 0; s < timeline::StageCount; s++) {
    // Skipping empty stages keeps zero-length spans out and leaves the running end untouched.
    if (stages[s].frameCount <= 0) continue;
    const std::string label = stageLabel(s);
    // Only the newest span is compared, so black gaps stay separate spans although they share the
    // empty label.
    if (!parts.empty() && parts.back().label == label)
      parts.back().frameCount += stages[s].frameCount;
    else
      parts.push_back({label, stages[s].firstFrame, stages[s].frameCount});
    // The end of the last stage that has frames, which is the total when stages run on from frame
    // 0.
    frames = stages[s].firstFrame + stages[s].frameCount;
  }
}

TimelineBar TimelineBar::atFrameRate(double framesPerSecond) {
  timeline::StageFrames stages[timeline::StageCount];
  timeline::countFrames(framesPerSecond, stages);
  return TimelineBar(stages);
}

const TimelineSpan* TimelineBar::spanAt(int64_t frame) const {
  for (const TimelineSpan& span : parts)
    if (frame >= span.firstFrame && frame < span.firstFrame + span.frameCount) return &span;
  return nullptr;
}

double TimelineBar::xOf(int64_t frame, double width) const {
  if (frames <= 0) return 0;
  return double(frame) * width / double(frames);
}

int64_t TimelineBar::frameAt(double x, double width) const {
  if (frames <= 0 || width <= 0) return 0;
  const auto frame = int64_t(std::floor(x * double(frames) / width));
  // With 10 frames on a width of 100, x = 55 gives 5, while x = 100 gives 10 and is pulled back to
  // 9.
  return std::clamp<int64_t>(frame, 0, frames - 1);
}

}  // namespace ui
