// The player's transport as the window drives it: the window's keys, buttons
// and timeline call these, and the transport bar shows what they read. The
// desktop's player implements it; the window's tests use a fake.
// Main thread only.
#pragma once
#include <cstdint>

#include "core/message.h"

namespace ui {

class Transport {
 public:
  virtual ~Transport() = default;

  // Each answers the message that kept it from drawing, if any.
  virtual Message togglePlay() = 0;
  virtual void pause() = 0;
  virtual Message seek(int64_t frame) = 0;
  virtual Message step(int64_t frames) = 0;
  virtual Message stepSecond(int direction) = 0;
  virtual Message toStart() = 0;
  virtual Message toEnd() = 0;
  // J/K/L: L forward, faster on each press; J the same backwards; K pauses.
  virtual Message shuttleForward() = 0;
  virtual Message shuttleBackward() = 0;
  virtual void shuttleStop() = 0;
  virtual void setLoop(bool on) = 0;
  // A text or setting changed: pauses and draws the current frame anew.
  virtual Message redraw() = 0;
  // Ends playing for a full render; the picture stays.
  virtual void stop() = 0;

  virtual bool playing() const = 0;
  // The player's render holds the engine: playing, or paused on a frame it
  // drew. Edits then go through stop() and redraw().
  virtual bool holdsEngine() const = 0;
  virtual bool looping() const = 0;
  virtual int64_t position() const = 0;
  virtual int64_t frameCount() const = 0;
  virtual double framesPerSecond() const = 0;
  // Frames shown per second while playing; below the frame rate when the
  // machine cannot keep up and frames are dropped.
  virtual double achievedRate() const = 0;
  // Frames due while playing but not shown, since play started.
  virtual int64_t droppedFrames() const = 0;
};

}  // namespace ui
