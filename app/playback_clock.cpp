/*
 * Computes the position from a start value, the speed and the steady time elapsed.
 */
#include "app/playback_clock.h"

void SilentClock::start(double from, double newSpeed) {
  startedAt = Steady::now();
  startSeconds = from;
  speed = newSpeed;
  isRunning = true;
}

void SilentClock::pause() {
  // Read before the flag falls, or the elapsed time would be lost.
  startSeconds = seconds();
  isRunning = false;
}

double SilentClock::seconds() const {
  if (!isRunning) return startSeconds;
  return startSeconds + speed * std::chrono::duration<double>(Steady::now() - startedAt).count();
}
