// Writes PNG frame files on a small pool of encoder threads, so that frames
// are compressed while the workers draw the next ones. Each frame's rows are
// packed by the workers as they draw them (frameBuffer()), and the frames in
// flight are bounded by the bytes they hold, not by their size. Each
// frame's partial file is created on the caller's thread (a missing folder is
// reported at once); an encoder encodes the rows and writes them, and the
// files are renamed into place in frame order: when a frame fails, no frame
// handed over after it is left on disk, and every frame before it is there.
// A frame with the same pixels as the one handed over before it (a held
// picture, black between the logos) is not encoded again: its file gets the
// bytes of that one's. A failure is returned by the next call. The folder is
// held open (and its frames locked) from begin(), or the first frame into
// it, until finish().
//
// Main thread only, as every frame output.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/bmp_writer.h"
#include "core/frame_output.h"
#include "output/packed_frame.h"
#include "output/page_bytes.h"

namespace png {

class PngFrameWriter : public output::FrameOutput {
 public:
  // encoders: the number of encoder threads; 0 picks one for the machine.
  // budget: the bytes frames in flight may hold (InFlightBytes).
  explicit PngFrameWriter(int encoders = 0, size_t budget = InFlightBytes);
  ~PngFrameWriter() override;

  output::FrameBuffer* frameBuffer() override;
  Message begin(const std::string& folder, int64_t first, int64_t last) override;
  Message write(const std::string& folder, uint32_t frame) override;
  Message finish() override;

  // The encoder threads a machine of this many processors gets.
  static int encodersFor(unsigned processors);
  // How many frames were encoded rather than repeated, since the start.
  int64_t encodedFrames();
  // The frames in flight (encoding, waiting or being filled) for this many
  // encoders at most: two more than the encoders.
  static int jobsFor(int encoders);
  // The bytes that frames handed over may hold while they wait for an
  // encoder or for the frame after them (their packed rows and their
  // files' bytes, with the pages idle frames keep), unless fewer than two
  // are in flight. At 3840 x 2160 the whole sequence's PNG render took
  // 23.99 s within 24 MB, 15.9 s within 48 MB and 14.8 s within 64 MB or
  // 80 MB (bench/titlegen_bench, a busy machine), its peak 255-267 MB
  // throughout: 64 MB holds the nine frames seven encoders keep busy.
  static constexpr size_t InFlightBytes = size_t(64) << 20;
  // The most bytes that frames handed over held at once, with the pages
  // idle ones kept for the next frames, since the start.
  size_t peakHeldBytes();

 private:
  struct Job {
    bmp::FrameFile file;
    output::FrameBuffer buffer;
    PackedFrame packed;              // the rows, as the workers convert them
    PageBytes png;                   // the file's bytes, once encoded
    // The frame handed over just before this one, kept until this one has
    // been compared with it; null when there was none since the last finish.
    Job* before = nullptr;
    bool awaited = false;  // the next frame is still to be compared with this one
    bool encoded = false;  // the encoding has ended, and png holds the file when encodedOk
    bool encodedOk = false;
    bool written = false;  // its file is closed and waits its turn to be renamed
    bool dropped = false;  // a frame before it failed: its file is removed
    bool done = false;     // renamed or removed
    Message result;        // the write's failure
    size_t held = 0;       // its bytes counted in heldBytes, from its hand-over until idle
    size_t kept = 0;       // idle, the pages it keeps for the next frame (in keptBytes)
  };
  // An idle buffer sized for the current frame, waiting while every one is
  // in use; null when there is no memory for it.
  Job* takeJob();
  void giveBack(Job* job);
  // Under the mutex: the job is idle again, keeping its pages.
  void retire(Job* job);
  // Gives back the pages of idle frames while the frames' memory and the
  // next frame's estimate would pass the budget; `taken` is the job taken
  // for the next frame; null: every idle frame's pages.
  void trimIdle(Job* taken);
  // Under the mutex: counts more bytes held by a frame in flight.
  void hold(Job& job, size_t bytes);
  // Under the mutex: lets go of the frame `job` points to, if any, and
  // clears the pointer. A job that is done goes back to idle once no later
  // frame still has to be compared with it.
  void stopAwaiting(Job*& job);
  void renameWrittenFrames();
  // Waits until no frame is in flight.
  void settle();
  // Opens the folder unless it is the one open, for every frame from
  // `first` on; the folder before is let go once its frames are written.
  Message openFolder(const std::string& name, int64_t first = 0, int64_t last = -1);
  // Gives the job its file's bytes: those of the frame before it when the
  // pixels are the same, or else its own encoding.
  bool encode(Job& job);
  void run();

  // The folder frames are written into; main thread, but its descriptor is
  // read by the encoders while frames are in flight.
  bmp::FrameFolder frameFolder;
  Job* next = nullptr;  // handed out by frameBuffer(), not yet written; main thread
  std::mutex mutex;     // guards everything below but the threads
  std::condition_variable work;     // a frame queued, or quitting: for the encoders
  std::condition_variable changed;  // a buffer idle, an encoding ended
  std::vector<std::unique_ptr<Job>> jobs;  // every buffer made so far
  std::vector<Job*> idle;                  // buffers to fill
  std::deque<Job*> queued;                 // frames waiting for an encoder
  std::deque<Job*> inOrder;                // handed over, not yet renamed, in frame order
  Job* last = nullptr;                     // the frame handed over last, awaited
  int encoding = 0;
  size_t budget;
  size_t heldBytes = 0;      // held by the frames handed over and not yet idle
  size_t keptBytes = 0;      // kept by idle frames
  size_t peakHeld = 0;
  size_t lastFrameBytes = 0;  // what the last frame held: the next one's estimate
  size_t lastFileBytes = 0;   // the bytes of the last file encoded, once anyFile
  bool anyFile = false;
  int64_t encodings = 0;  // frames encoded, not taken from the one before
  bool quitting = false;
  Message failure;  // the first failure not yet returned
  int encoderCount;
  std::vector<std::thread> threads;  // last: they start once the rest is set up
};

}  // namespace png
