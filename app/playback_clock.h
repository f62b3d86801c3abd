// The clock that paces playing: where the sequence is, in seconds from its
// first frame. The pictures follow it; with music, the sound card's clock
// leads (its position is what it has played), and without a sound device
// SilentClock runs on the steady clock at the same interface. A speed other
// than 1 (the J/K/L shuttle) runs it faster or backwards.
// Main thread only.
#pragma once
#include <chrono>

class PlaybackClock {
 public:
  virtual ~PlaybackClock() = default;
  // Runs from `seconds` at `speed` (1: real time, negative: backwards).
  virtual void start(double seconds, double speed) = 0;
  // Stops where it is.
  virtual void pause() = 0;
  virtual bool running() const = 0;
  // The position now, in seconds.
  virtual double seconds() const = 0;
};

class SilentClock : public PlaybackClock {
 public:
  void start(double seconds, double speed) override;
  void pause() override;
  bool running() const override { return isRunning; }
  double seconds() const override;

 private:
  using Steady = std::chrono::steady_clock;
  Steady::time_point startedAt;
  double startSeconds = 0, speed = 1;
  bool isRunning = false;
};
