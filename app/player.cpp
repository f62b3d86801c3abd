#include "app/player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/frame_output.h"
#include "core/preview_driver.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "core/toolkit.h"
#include "core/workers.h"

namespace {

using Steady = std::chrono::steady_clock;

constexpr double MaxShuttleSpeed = 8;

double secondsSince(Steady::time_point t) {
  return std::chrono::duration<double>(Steady::now() - t).count();
}

}  // namespace

Player::Player(PlaybackClock& clock) : clock(clock) {
  sink.mayTake = [this](int64_t frame) { return mayTake(frame); };
  sink.keep = [this](int64_t frame) { return keep(frame); };
  sink.kept = [this](int64_t frame) { show(frame); };
}

Player::~Player() {
  stop();
  *alive = false;
}

double Player::framesPerSecond() const { return timeline::FramesPerSecond; }

bool Player::rendering() const { return installed && driver::WhichPreview == preview::FullRender; }

int64_t Player::clockFrame() const {
  const int64_t frame = int64_t(std::floor(clock.seconds() * framesPerSecond() + 1e-6));
  return std::clamp<int64_t>(frame, 0, std::max<int64_t>(0, lastFrame()));
}

// The crawl's length sets the sequence's, so it is laid out anew, with no
// worker drawing from the layout meanwhile.
Message Player::lengthen() {
  if (rendering()) driver::stopRender();
  workers::killRenderingThreads();
  if (Message m = driver::layOutCrawlAndTimeIt()) return m;
  frames = driver::sequenceFrameCount();
  return std::nullopt;
}

void Player::install() {
  if (installed) return;
  desktopToolkit = toolkit::TheToolkit;
  engineToolkit = std::make_unique<PlayerToolkit>(*desktopToolkit);
  toolkit::TheToolkit = engineToolkit.get();
  desktopOutput = output::TheFrameOutput;
  output::TheFrameOutput = &sink;
  desktopRangeFirst = driver::RangeFirstFrame;
  desktopRangeLast = driver::RangeLastFrame;
  installed = true;
}

// Called only while no worker runs: they reach the toolkit at a pass's end.
void Player::uninstall() {
  if (!installed) return;
  toolkit::TheToolkit = desktopToolkit;
  output::TheFrameOutput = desktopOutput;
  driver::RangeFirstFrame = desktopRangeFirst;
  driver::RangeLastFrame = desktopRangeLast;
  engineToolkit.reset();
  installed = false;
}

// The player's render has ended by itself: after the last frame, or failed.
void Player::settle() {
  if (!installed || driver::WhichPreview == preview::FullRender) return;
  if (!driver::RenderCompleted && !driver::RenderFailure.empty())
    renderFailure = driver::RenderFailure;
  uninstall();
}

Message Player::restart(int64_t frame, bool await) {
  settle();
  // A stage preview gives way, as it does to Go; a full render does not.
  if (!installed && driver::WhichPreview == preview::FullRender)
    return std::string("Playing is not possible while a render is running.");
  if (rendering()) driver::stopRender();
  install();
  // Laid out again only after a change (redraw()): the driver lays it out
  // anyway as the render starts.
  if (frames == 0)
    if (Message m = lengthen()) {
      uninstall();
      return m;
    }
  frame = std::clamp<int64_t>(frame, 0, lastFrame());
  awaited = await ? frame : -1;
  seekFrame = frame;
  seekStartedAt = Steady::now();
  seekDrawn = false;
  renderFailure.clear();
  driver::RangeFirstFrame = int32_t(frame);
  driver::RangeLastFrame = -1;
  driver::handleGoStopButton();
  if (driver::WhichPreview != preview::FullRender) {
    renderFailure = driver::RenderFailure.empty() ? "The frame could not be drawn."
                                                  : driver::RenderFailure;
    awaited = -1;
    uninstall();
    return renderFailure;
  }
  frames = driver::sequenceFrameCount();  // the driver has laid the crawl out
  return std::nullopt;
}

bool Player::mayTake(int64_t frame) {
  // Asked first when the seek's frame is drawn: a seek ahead then waits for
  // the clock, which is no part of what the seek cost.
  if (frame == seekFrame && !seekDrawn) {
    seekSeconds = secondsSince(seekStartedAt);
    seekDrawn = true;
  }
  if (restartFrame >= 0) return false;
  if (awaited >= 0) return frame <= awaited;
  if (forward()) return frame <= clockFrame();
  return false;
}

bool Player::keep(int64_t frame) {
  const bool first = frame == seekFrame;
  // Frames on the way to an awaited one are drawn, not shown.
  if (awaited >= 0) return frame == awaited;
  if (!forward()) return false;
  const int64_t due = clockFrame();
  // The first frame of a seek is shown even when late, or a machine too slow
  // for its seeks would show nothing.
  if (first || frame + 1 >= due) return true;
  // Too late to show. Drawing on catches up only when the lag is shorter
  // than a seek; otherwise seek to where the clock will be once it is drawn.
  const int64_t seekCost =
      int64_t(std::ceil(seekSeconds * framesPerSecond() * currentSpeed)) + 1;
  if (due - frame > std::max<int64_t>(2, seekCost))
    requestRestart(std::min(due + seekCost, lastFrame()));
  return false;
}

void Player::show(int64_t frame) {
  if (frame == awaited) awaited = -1;
  if (playing() && shownFrame >= 0) dropped += std::max<int64_t>(0, std::abs(frame - shownFrame) - 1);
  shownFrame = frame;
  shownCount++;
  const Steady::time_point now = Steady::now();
  showTimes.push_back(now);
  while (now - showTimes.front() > std::chrono::seconds(1)) showTimes.pop_front();
  if (onShow) onShow(sink.picture());
}

double Player::achievedRate() const {
  if (showTimes.size() < 2) return 0;
  const double span = std::chrono::duration<double>(showTimes.back() - showTimes.front()).count();
  return span > 0 ? double(showTimes.size() - 1) / span : 0;
}

// A seek asked for while the driver hands a frame over runs from the loop.
void Player::requestRestart(int64_t frame) {
  restartFrame = frame;
  std::weak_ptr<bool> living = alive;
  toolkit::TheToolkit->callLater(0, [this, living] {
    if (const std::shared_ptr<bool> on = living.lock(); on && *on) tick();
  });
}

void Player::armTick() {
  if (tickArmed || !playing()) return;
  tickArmed = true;
  const double rate = framesPerSecond() * std::abs(currentSpeed);
  const double period = 1 / rate;
  const double position = clock.seconds() * framesPerSecond();
  const double part = position - std::floor(position);
  // Until the clock crosses into the next frame, either way.
  const double delay = std::clamp((currentSpeed > 0 ? 1 - part : part) * period, 0.001, period);
  std::weak_ptr<bool> living = alive;
  toolkit::TheToolkit->callLater(delay, [this, living] {
    const std::shared_ptr<bool> still = living.lock();
    if (!still || !*still) return;
    tickArmed = false;
    tick();
  });
}

void Player::tick() {
  if (restartFrame >= 0) {
    const int64_t frame = std::exchange(restartFrame, -1);
    if (restart(frame, false)) {
      pause();
      return;
    }
  }
  settle();
  if (!playing()) return;
  const double position = clock.seconds() * framesPerSecond();
  if (forward()) {
    if (position >= double(frames) && shownFrame >= lastFrame()) {
      if (!loop) {
        pause();
        return;
      }
      clock.start(0, currentSpeed);
      if (restart(0, true)) pause();
    } else if (rendering()) {
      driver::resumeRender();
    } else if (awaited < 0) {
      // The render ended early; its message is kept.
      pause();
      return;
    }
  } else if (position < 0 && shownFrame <= 0 && awaited < 0) {
    if (!loop) {
      pause();
      return;
    }
    clock.start(double(lastFrame()) / framesPerSecond(), currentSpeed);
    if (restart(lastFrame(), true)) pause();
  } else if (awaited < 0 && clockFrame() < shownFrame) {
    // Backwards every frame is a seek; the next starts once one is shown.
    if (restart(clockFrame(), true)) pause();
  }
  armTick();
}

Message Player::startPlaying(double speed) {
  settle();
  int64_t from = position();
  if (frames == 0 || from < 0) {
    if (Message m = lengthen()) return m;
    from = std::max<int64_t>(from, 0);
  }
  // Play at the end starts again from the beginning.
  if (speed > 0 && from >= lastFrame()) from = 0;
  currentSpeed = speed;
  dropped = 0;
  showTimes.clear();
  restartFrame = -1;
  if (speed > 0 && awaited < 0) {
    const int64_t next = shownFrame == from ? from + 1 : from;
    if (!(rendering() && next >= seekFrame && driver::RenderFrame == next))
      if (Message m = restart(next, false)) return m;
  }
  clock.start(double(from) / framesPerSecond(), speed);
  armTick();
  return std::nullopt;
}

Message Player::play() { return startPlaying(1); }

void Player::pause() {
  clock.pause();
  restartFrame = -1;
}

Message Player::togglePlay() {
  if (playing()) {
    pause();
    return std::nullopt;
  }
  return play();
}

Message Player::goTo(int64_t frame) {
  settle();
  if (frames > 0) frame = std::clamp<int64_t>(frame, 0, lastFrame());
  if (frame == shownFrame && awaited < 0) return std::nullopt;
  // The next frame is drawn (or being drawn) already. Before its range the
  // render counts through frames it does not draw.
  if (rendering() && restartFrame < 0 && frame >= seekFrame && driver::RenderFrame == frame) {
    awaited = frame;
    driver::resumeRender();
    return std::nullopt;
  }
  return restart(frame, true);
}

Message Player::seek(int64_t frame) {
  pause();
  return goTo(frame);
}

Message Player::step(int64_t by) {
  pause();
  return goTo(std::max<int64_t>(0, position() + by));
}

Message Player::stepSecond(int direction) {
  return step(direction * int64_t(std::lround(framesPerSecond())));
}

Message Player::toStart() { return seek(0); }

Message Player::toEnd() {
  pause();
  if (frames == 0)
    if (Message m = lengthen()) return m;
  return goTo(lastFrame());
}

Message Player::shuttleForward() {
  if (!forward()) return startPlaying(1);
  currentSpeed = std::min(currentSpeed * 2, MaxShuttleSpeed);
  clock.start(clock.seconds(), currentSpeed);
  return std::nullopt;
}

Message Player::shuttleBackward() {
  if (!backward()) return startPlaying(-1);
  currentSpeed = std::max(currentSpeed * 2, -MaxShuttleSpeed);
  clock.start(clock.seconds(), currentSpeed);
  return std::nullopt;
}

Message Player::redraw() {
  pause();
  const int64_t frame = position();
  frames = 0;
  return restart(std::max<int64_t>(frame, 0), true);
}

void Player::stop() {
  clock.pause();
  awaited = restartFrame = -1;
  if (rendering()) driver::stopRender();
  uninstall();
}
