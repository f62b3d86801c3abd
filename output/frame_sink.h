// A player's output: the render's frames kept in memory, one at a time, for
// showing instead of writing. It takes no folder and writes no file. The
// workers convert each finished row straight into the sink's drawing
// picture; handing a frame over swaps it with the shown picture, so the
// picture a window paints is never one the workers are writing, and a frame
// that is not kept leaves the picture as it was.
//
// Picture: 8-bit RGB, three bytes a pixel, red first, row 0 on top, rows of
// exactly 3 * width bytes (a QImage of Format_RGB888 can wrap it).
//
// Main thread only, like every frame output; the workers write the drawing
// picture's rows during a pass, each row by the worker that drew it.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/frame_output.h"

namespace output {

struct Picture {
  std::vector<unsigned char> rgb;
  int32_t width = 0, height = 0;
  int64_t frame = -1;  // its frame number; -1: none yet
};

class FrameSink : public FrameOutput {
 public:
  // Asked before each frame is handed over; false holds the render with that
  // frame drawn until driver::resumeRender(). None: every frame is taken.
  std::function<bool(int64_t frame)> mayTake;
  // Asked as each frame is handed over: true keeps it as the picture, false
  // lets it go (a frame drawn on the way, not shown). None: every one kept.
  std::function<bool(int64_t frame)> keep;
  // Called once a kept frame is the picture.
  std::function<void(int64_t frame)> kept;

  FrameBuffer* frameBuffer() override;
  bool takesFrameNow(uint32_t frame) override;
  Message write(const std::string& folder, uint32_t frame) override;
  Message finish() override { return std::nullopt; }
  bool announcesCompletion() const override { return false; }

  // The frame kept last.
  const Picture& picture() const { return shown; }

 private:
  Picture drawing, shown;
  FrameBuffer buffer;
};

}  // namespace output
