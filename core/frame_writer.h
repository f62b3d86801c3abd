// Writes BMP frame files on a thread of its own, so the workers draw the next
// frames while the last ones go to disk. Each frame is a buffer of the whole
// file's bytes, from a small ring: the workers convert their rows into it as
// they draw (frameBuffer()), the writer thread writes it in one go. The
// frame's partial file is created on the caller's thread (a missing folder or
// an uncreatable file is reported at once); the bytes are written and the
// file renamed into place behind the caller's back. A write, close or rename
// that fails is reported by a later call, so no failure is ever passed over.
//
// Main thread only. Frames in flight are bounded by a memory budget: while
// the writer is busy with a run of frames that were quick to draw (black or
// held stages), the workers go on drawing ahead, and the writer catches up
// during the costly frames that follow.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/bmp_writer.h"
#include "core/frame_output.h"
#include "core/message.h"

namespace bmp {

class FrameWriter : public output::FrameOutput {
 public:
  FrameWriter();
  ~FrameWriter() override;

  output::FrameBuffer* frameBuffer() override;
  // Returns a failure found since the last call, or else creates the new
  // frame's file and queues its bytes (converting the frame image into them
  // unless the workers have).
  Message write(const std::string& folder, uint32_t frame) override;
  // Waits until every frame in flight is on disk; returns a failure, if any.
  Message finish() override;

  // At least enough for the writer to start on the next frame the moment it
  // finishes one while the workers fill another; beyond that, as many as
  // RingBytes holds. Slots beyond the least are freed when a render finishes.
  static constexpr int MinRingSize = 4;
  static constexpr size_t RingBytes = size_t(256) << 20;

 private:
  struct Slot {
    output::FrameBuffer buffer;
    std::vector<unsigned char> bytes;  // the whole file
    FrameFile file;
  };
  // A slot sized for the current frame, waiting while none is free; null
  // when there is no memory for one.
  Slot* takeSlot();
  // How many slots the current frame size may have.
  static int ringSize();
  void run();

  Slot* next = nullptr;  // handed out by frameBuffer(), not yet written; main thread
  std::mutex mutex;      // guards everything below but the thread
  std::condition_variable changed;
  std::vector<std::unique_ptr<Slot>> slots;  // all made so far
  std::vector<Slot*> idle;
  std::deque<Slot*> queued;
  bool writing = false, quitting = false;
  Message failure;  // the first failure not yet returned
  std::thread thread;  // last: it starts once everything above is set up
};

// The render's writer; created on first use.
FrameWriter& frameWriter();

}  // namespace bmp
