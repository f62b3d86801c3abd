/*
 * Counts the frames written and the time spent in each stage, and builds the progress line from
 * them. RenderStatus turns clock readings into seconds per frame, feeds them to its RenderEstimate
 * and asks that for the time left.
 */
#include "app/render_progress.h"

#include <cstdio>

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
  // Divides by the stage's count, so it may be called only for a stage with a frame written; the
  // choice of like below keeps to that.
  auto perFrame = [&](int s) { return spent[s] / double(written[s]); };
  double left = 0;
  for (int s = 0; s < timeline::StageCount; s++) {
    const int64_t toDraw = total[s] - written[s];
    if (toDraw <= 0) continue;
    const int32_t like = written[s] > 0 ? s : isBlackStage(s) ? lastBlackStage : lastDrawnStage;
    // like is -1 while no black stage has been measured; its frames then add nothing.
    if (like >= 0) left += double(toDraw) * perFrame(like);
  }
  return left;
}

namespace {

// m:ss, or h:mm:ss from an hour on.
std::string clockTime(double seconds) {
  // Rounded before it is split, so 59.6 s becomes 60 and shows as "1:00".
  const int64_t s = int64_t(seconds + 0.5);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", (long long)(s / 3600), int(s / 60 % 60),
                  int(s % 60));
  else
    std::snprintf(text, sizeof text, "%d:%02d", int(s / 60), int(s % 60));
  return text;
}

}  // namespace

RenderStatus::RenderStatus(const timeline::StageFrames frames[timeline::StageCount],
                           double startSeconds)
    : estimate(frames),
      total(frames[timeline::StageCount - 1].firstFrame),
      start(startSeconds),
      previous(startSeconds) {}

std::string RenderStatus::frameWritten(int32_t written, int32_t stage, double seconds) {
  if (written > lastWritten) {
    estimate.frameWritten(stage, seconds - previous);
    previous = seconds;
    lastWritten = written;
  }
  std::string line = "Frame " + std::to_string(lastWritten) + " of " + std::to_string(total);
  // Measured to the last new frame, not to the time passed in, so a repeated call gives the same
  // rate.
  const double elapsed = previous - start;
  if (lastWritten == 0 || elapsed <= 0) return line;
  char rate[48];
  std::snprintf(rate, sizeof rate, ", %.1f frames per second", lastWritten / elapsed);
  line += rate;
  const double left = estimate.secondsLeft();
  if (left >= 0) line += ", about " + clockTime(left) + " left";
  return line;
}

}  // namespace progress
