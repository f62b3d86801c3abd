// Where the render's finished frames go. The driver hands every frame to the
// current output: numbered BMP files unless the session installs another one
// (PNG files, a video file) before the render starts.
//
// Main thread only: the driver calls these between passes, while no worker
// draws, so an output may read the frame image during write().
#pragma once
#include <cstdint>
#include <string>

#include "core/message.h"

namespace output {

class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  // Takes the frame image as frame number `frame` (the folder is where frame
  // files go; an output that writes one file ignores it). Returns this
  // frame's failure, or one found since the last call.
  virtual Message write(const std::string& folder, uint32_t frame) = 0;
  // Waits until every frame handed over is written; returns the first
  // failure not yet returned. Called whenever the render ends.
  virtual Message finish() = 0;
  // The last frame was handed over: finishes and makes the output whole. A
  // video is complete only after this; frame files are whole one by one.
  virtual Message complete() { return finish(); }
};

// The output the driver writes to; null means the BMP frame writer. Set by
// the session while no render runs.
inline FrameOutput* TheFrameOutput = nullptr;

FrameOutput& frameOutput();

}  // namespace output
