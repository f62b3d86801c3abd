// Writes PNG frame files on a small pool of encoder threads, so that frames
// are compressed while the workers draw the next ones. Each frame is a buffer
// of RGB rows, which the workers fill as they draw (frameBuffer()). Each
// frame's partial file is created on the caller's thread (a missing folder is
// reported at once); an encoder encodes the rows, writes them and renames
// the file into place. A failure is returned by the next call.
//
// Main thread only, as every frame output.
#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/bmp_writer.h"
#include "core/frame_output.h"

namespace png {

class PngFrameWriter : public output::FrameOutput {
 public:
  // encoders: the number of encoder threads; 0 picks one for the machine.
  explicit PngFrameWriter(int encoders = 0);
  ~PngFrameWriter() override;

  output::FrameBuffer* frameBuffer() override;
  Message write(const std::string& folder, uint32_t frame) override;
  Message finish() override;

  // The encoder threads a machine of this many processors gets.
  static int encodersFor(unsigned processors);

 private:
  struct Job {
    bmp::FrameFile file;
    output::FrameBuffer buffer;
    std::vector<unsigned char> rgb;  // the rows, 3 * width bytes each
  };
  // An idle buffer sized for the current frame, waiting while every one is
  // queued or encoding; null when there is no memory for it.
  std::unique_ptr<Job> takeJob();
  void giveBack(std::unique_ptr<Job> job);
  void run();

  std::unique_ptr<Job> next;  // handed out by frameBuffer(), not yet written; main thread
  std::mutex mutex;  // guards everything below but the threads
  std::condition_variable changed;
  std::vector<std::unique_ptr<Job>> idle;   // buffers to fill
  std::deque<std::unique_ptr<Job>> queued;  // frames waiting for an encoder
  int jobs = 0;                             // buffers made so far
  int encoding = 0;
  bool quitting = false;
  Message failure;  // the first failure not yet returned
  int maxJobs;
  std::vector<std::thread> threads;  // last: they start once the rest is set up
};

}  // namespace png
