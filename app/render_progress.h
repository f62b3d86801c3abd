// The time-left estimate of a render's progress line. Stages cost very
// different amounts per frame (the black opening is nearly free, the crawl
// is not), so the estimate adds, stage by stage, the frames still to draw
// times what a frame of that stage costs: measured once the stage has begun,
// else the cost of the last drawn stage (black stages: of the black ones).
// Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "core/timeline.h"

namespace progress {

// Stages that draw nothing but black: a frame costs only its write.
bool isBlackStage(int32_t stage);

class RenderEstimate {
 public:
  explicit RenderEstimate(const timeline::StageFrames frames[timeline::StageCount]);

  // A frame of the stage was written, `seconds` after the one before it.
  void frameWritten(int32_t stage, double seconds);
  // Seconds the rest of the render should take; negative while nothing but
  // black has been drawn, when there is nothing to go by.
  double secondsLeft() const;

 private:
  int64_t total[timeline::StageCount] = {};
  int64_t written[timeline::StageCount] = {};
  double spent[timeline::StageCount] = {};
  int32_t lastDrawnStage = -1;  // the last non-black stage with a frame written
  int32_t lastBlackStage = -1;
};

// The control window's status line during a render, as the command line
// shows its progress: "Frame 120 of 2817, 23.9 frames per second, about
// 1:52 left", the rate and the time left once there is something to go by.
// Times are seconds on one steady clock.
class RenderStatus {
 public:
  RenderStatus(const timeline::StageFrames frames[timeline::StageCount], double startSeconds);

  // The line after `written` frames, the last of them of the stage; a call
  // with no more frames than the one before only shows the line again.
  std::string frameWritten(int32_t written, int32_t stage, double seconds);

 private:
  RenderEstimate estimate;
  int64_t total;
  double start, previous;
  int32_t lastWritten = 0;
};

}  // namespace progress
