// Writes frame files on a thread of its own, so the workers draw the next
// frame while the last one goes to disk. The frame's partial file is created
// on the caller's thread (a missing folder or an uncreatable file is reported
// at once); the pixels are copied, and converted, written and renamed into
// place behind the caller's back. A write, close or rename that fails is
// reported by the next call, so no failure is ever passed over.
//
// Main thread only; one frame is in flight at a time.
#pragma once
#include <condition_variable>
#include <cstdint>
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

  // Waits for the frame in flight; returns its failure, or else creates the
  // new frame's file, takes a copy of the frame image and starts writing it.
  Message write(const std::string& folder, uint32_t frame) override;
  // Waits until the frame in flight is on disk; returns its failure, if any.
  Message finish() override;

 private:
  void run();

  std::mutex mutex;
  std::condition_variable changed;
  bool busy = false, quitting = false;
  FrameFile file;  // the frame in flight
  Message failure;
  int32_t width = 0, height = 0;
  std::vector<unsigned char> planes;  // red, green, blue, each width x height
  std::thread thread;  // last: it starts once everything above is set up
};

// The render's writer; created on first use.
FrameWriter& frameWriter();

}  // namespace bmp
