// Where the render's finished frames go. The driver hands every frame to the
// current output: numbered BMP files unless the session installs another one
// (PNG files, a video file) before the render starts.
//
// An output may take its frames in a layout of its own (a FrameBuffer): the
// workers then convert each row of the frame into it as soon as they have
// drawn the row, so no thread converts or copies whole frames one by one.
//
// Main thread only: the driver calls these between passes, while no worker
// draws, so an output may read the frame image during write(); prepare()
// alone is called while the workers draw, and must not touch the image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/message.h"

namespace output {

// One row of the frame image (three planes) in an output's layout; a pixel
// function: it allocates nothing.
using RowConverter = void (*)(unsigned char* out, const unsigned char* red,
                              const unsigned char* green, const unsigned char* blue,
                              int32_t width);

// A frame in an output's layout. Row y of the frame image (0 on top) goes to
// firstRow + y * rowStep; a negative step stores the bottom row first.
// The driver lends it to the workers for a pass: they write its rows while
// the pass runs, each row by the worker that drew it; otherwise main thread.
struct FrameBuffer {
  unsigned char* firstRow = nullptr;
  ptrdiff_t rowStep = 0;
  RowConverter convertRow = nullptr;
  int32_t width = 0, height = 0;
  // An output that keeps rows in storage of its own (packed, in the order
  // they come) sets storeRow instead of the layout above: converting row y
  // then calls storeRow(store, y, red, green, blue), from whichever thread
  // converts it.
  using RowStore = void (*)(void* store, int32_t y, const unsigned char* red,
                            const unsigned char* green, const unsigned char* blue);
  RowStore storeRow = nullptr;
  void* store = nullptr;
  // Set by the driver when the pass that has just ended converted every row,
  // so the buffer holds the frame image as it is; cleared at each launch.
  bool filled = false;

  // Converts rows first..first+count-1 of the frame image.
  void convertRows(int32_t first, int32_t count);
};

class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  // The buffer the next frame goes into, for an output with a layout of its
  // own; the same one until write() takes it. Waits while all of the
  // output's buffers are still being written. None (the default, or when
  // there is no memory for one): write() reads the frame image itself.
  virtual FrameBuffer* frameBuffer() { return nullptr; }
  // A render of frames first to last (last -1: to the end) into `folder`
  // starts, before anything is drawn: an output of frame files takes the
  // folder for the render's length, or says why it cannot (another render
  // is writing those frames into it). An output of one file ignores it.
  virtual Message begin(const std::string& /*folder*/, int64_t /*first*/, int64_t /*last*/) {
    return std::nullopt;
  }
  // Frame number `frame` is being drawn and will be handed over next: an
  // output may get ready for it now (create its file) rather than in
  // write(), while the workers draw. Its failure is returned by write().
  virtual void prepare(const std::string& /*folder*/, uint32_t /*frame*/) {}
  // Takes the frame image as frame number `frame` (the folder is where frame
  // files go; an output that writes one file ignores it), from the frame
  // buffer when it is filled. Returns this frame's failure, or one found
  // since the last call.
  virtual Message write(const std::string& folder, uint32_t frame) = 0;
  // Waits until every frame handed over is written and lets the folder go;
  // returns the first failure not yet returned. Called whenever the render
  // ends.
  virtual Message finish() = 0;
  // The last frame was handed over: finishes and makes the output whole. A
  // video is complete only after this; frame files are whole one by one.
  virtual Message complete() { return finish(); }
  // What the completion alert says after "Render completed!": where the
  // result is and what to do next.
  virtual std::string completedNote() const;
  // Whether finished frame number `frame` may be handed over now. An output
  // that shows frames at their time (a player) says no until then: the
  // driver keeps the frame drawn, draws nothing more, and asks again at
  // driver::resumeRender().
  virtual bool takesFrameNow(uint32_t /*frame*/) { return true; }
  // Whether the end of the render is announced (the beep and the alert); a
  // player reaching the end of the sequence is no finished render.
  virtual bool announcesCompletion() const { return true; }
};

// The output the driver writes to; null means the BMP frame writer. Set by
// the session while no render runs.
inline FrameOutput* TheFrameOutput = nullptr;

FrameOutput& frameOutput();

}  // namespace output
