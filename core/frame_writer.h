// Writes BMP frame files on a few threads of their own, so the workers draw
// the next frames while the last ones go to disk. Each frame is a buffer of
// the whole file's bytes, from a small ring: the workers convert their rows
// into it as they draw (frameBuffer()), a writer thread writes it in one go.
// The frame's partial file is created on the caller's thread (a missing
// folder or an uncreatable file is reported at once), if possible while the
// workers still draw the frame (prepare()); the bytes are written and the
// file renamed into place behind the caller's back. A write, close or rename
// that fails is reported by a later call, so no failure is ever passed over.
// The folder is held open (and its frames locked) from begin(), or the first
// frame into it, until finish().
//
// Several frames are written at once, since one thread copying a frame into
// the file system is slower than the workers draw one; their files are still
// renamed into place in frame order, so a failure leaves no frame on disk
// after the missing one, as with one writer.
//
// Main thread only. Frames in flight are bounded by a memory budget: while
// the writers are busy with a run of frames that were quick to draw (black or
// held stages), the workers go on drawing ahead, and the writers catch up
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
  // writers: the number of writer threads; 0 picks one for the machine.
  explicit FrameWriter(int writers = 0);
  ~FrameWriter() override;

  output::FrameBuffer* frameBuffer() override;
  // Opens the folder for the render's frames, refusing one that another
  // render is writing them into.
  Message begin(const std::string& folder, int64_t first, int64_t last) override;
  // Creates the partial file of the frame the workers now draw, so that
  // write() only queues it.
  void prepare(const std::string& folder, uint32_t frame) override;
  // Returns a failure found since the last call, or else creates the new
  // frame's file (unless prepare() has) and queues its bytes (converting the
  // frame image into them unless the workers have).
  Message write(const std::string& folder, uint32_t frame) override;
  // Waits until every frame in flight is on disk; returns a failure, if any.
  // A file prepared for a frame that was never handed over is removed, and
  // the folder is let go.
  Message finish() override;

  // The writer threads a machine of this many processors gets.
  static int writersFor(unsigned processors);
  // How many slots a frame of this many bytes may have, with this many
  // writers: at least enough for each writer to start on the next frame the
  // moment it finishes one while the workers fill another; beyond that, as
  // many as RingBytes holds. Slots beyond the least are freed when a render
  // finishes. A frame above LargeFrameBytes gets no more slots than
  // LargeRingBytes holds (two at least): at 3840 x 2160 the render's own
  // buffers are up to 150 MB, and the ten slots RingBytes gave beside them
  // made most of the render's peak memory.
  static int ringSize(size_t frameBytes, int writers);
  static constexpr size_t RingBytes = size_t(256) << 20;
  static constexpr size_t LargeFrameBytes = size_t(16) << 20;
  static constexpr size_t LargeRingBytes = size_t(75) << 20;

 private:
  struct Slot {
    output::FrameBuffer buffer;
    // The whole file. Left uninitialised when made: the header is put in
    // once and every row (padding included) is converted into it for each
    // frame, so zeroing it first would only cost the main thread time.
    std::unique_ptr<unsigned char[]> bytes;
    size_t size = 0;
    FrameFile file;
    // The frame and folder the file was created for by prepare(), and what
    // creating it returned; the main thread's until the slot is queued.
    bool prepared = false;
    uint32_t preparedFrame = 0;
    std::string preparedFolder;
    Message preparedFailure;
    // Under the mutex: the bytes are written and the file closed, and what
    // that returned; the file waits for the frames before it to be renamed.
    bool written = false;
    Message result;
    // Under the mutex: a frame before it failed, so it is removed unwritten.
    bool dropped = false;
  };
  // A slot sized for the current frame, waiting while none is free; null
  // when there is no memory for one.
  Slot* takeSlot();
  // Gives up the file prepared in a slot the main thread holds.
  static void dropPrepared(Slot* slot);
  // Renames the written files at the head of `inOrder` into place, in frame
  // order; caller holds the mutex.
  void renameWrittenFrames();
  // Drops the prepared file and waits until no frame is in flight.
  void settle();
  // Opens the folder unless it is the one open, for every frame from
  // `first` on; the folder before is let go once its frames are written.
  Message openFolder(const std::string& name, int64_t first = 0, int64_t last = -1);
  void run();

  // The folder frames are written into; main thread, but its descriptor is
  // read by the writers while frames are in flight.
  FrameFolder frameFolder;

  Slot* next = nullptr;  // handed out by frameBuffer(), not yet written; main thread
  const int writerCount;
  std::mutex mutex;      // guards everything below but the threads
  std::condition_variable work;  // a frame is queued, or the writers are to quit
  std::condition_variable done;  // a frame is written
  std::vector<std::unique_ptr<Slot>> slots;  // all made so far
  std::vector<Slot*> idle;
  std::deque<Slot*> queued;   // waiting for a writer
  std::deque<Slot*> inOrder;  // queued or being written, oldest frame first
  bool quitting = false;
  Message failure;  // the first failure not yet returned
  std::vector<std::thread> threads;  // last: they start once everything above is set up
};

// The render's writer; created on first use.
FrameWriter& frameWriter();

}  // namespace bmp
