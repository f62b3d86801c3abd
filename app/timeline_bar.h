// The transport's timeline bar without widgets: the whole sequence as its
// parts (distributor, film company, intro, title, crawl) with the black
// between them, each part's frames from the timeline at a frame rate, and
// the mapping between a frame and a position along a bar of some width.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/timeline.h"

namespace ui {

struct TimelineSpan {
  std::string label;  // empty for black
  int64_t firstFrame;
  int64_t frameCount;
};

class TimelineBar {
 public:
  // The frames of each stage, as timeline::countFrames gives them.
  explicit TimelineBar(const timeline::StageFrames (&stages)[timeline::StageCount]);
  // From the timeline as it stands, at this frame rate.
  static TimelineBar atFrameRate(double framesPerSecond);

  const std::vector<TimelineSpan>& spans() const { return parts; }
  int64_t frameCount() const { return frames; }
  // The part that holds the frame; nullptr outside the sequence.
  const TimelineSpan* spanAt(int64_t frame) const;

  // Frame f covers [x(f), x(f + 1)) of a bar `width` wide; a position
  // outside the bar gives the first or the last frame.
  double xOf(int64_t frame, double width) const;
  int64_t frameAt(double x, double width) const;

 private:
  std::vector<TimelineSpan> parts;
  int64_t frames = 0;
};

}  // namespace ui
