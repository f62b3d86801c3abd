/*
 * Estimates the remaining render time from the frame counts and times that frameWritten gathers
 * for each stage.
 */
#include "app/render_progress.h"

namespace progress {

bool isBlackStage(int32_t stage) { return stage == 0 || stage == 4 || stage == 11 || stage == 15; }

RenderEstimate::RenderEstimate(const timeline::StageFrames frames[timeline::StageCount]) {
  for (int s = 0; s < timeline::StageCount; s++) total[s] = frames[s].frameCount;
}

void RenderEstimate::frameWritten(int32_t stage, double seconds) {
  if (stage < 0 || stage >= timeline::StageCount) return;
  written[stage]++;
  spent[stage] += seconds;
  (isBlackStage(stage) ? lastBlackStage : lastDrawnStage) = stage;
}

double RenderEstimate::secondsLeft() const {
  if (lastDrawnStage < 0) return -1;
  // Needs a stage with frames written, or it would divide by zero; the choice of like below
  // guarantees that.
  auto perFrame = [&](int s) { return spent[s] / double(written[s]); };
  double left = 0;
  for (int s = 0; s < timeline::StageCount; s++) {
    const int64_t toDraw = total[s] - written[s];
    if (toDraw <= 0) continue;
    // If the last drawn stage took 1 s for 10 frames, an unstarted drawn stage of 100 frames adds
    // 10 s.
    const int32_t like = written[s] > 0 ? s : isBlackStage(s) ? lastBlackStage : lastDrawnStage;
    if (like >= 0) left += double(toDraw) * perFrame(like);
  }
  return left;
}

}  // namespace progress
