// The time-left estimate of a render's progress line. Stages cost very
// different amounts per frame (the black opening is nearly free, the crawl
// is not), so the estimate adds, stage by stage, the frames still to draw
// times what a frame of that stage costs: measured once the stage has begun,
// else the cost of the last drawn stage (black stages: of the black ones).
// Main thread only.
#pragma once
#include <cstdint>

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

}  // namespace progress
