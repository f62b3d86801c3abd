#include "output/png_frame_writer.h"

#include <algorithm>
#include <new>
#include <utility>

#include "core/frame_file_order.h"
#include "core/frame_image.h"
#include "core/processors.h"
#include "output/png_writer.h"

namespace png {

int PngFrameWriter::encodersFor(unsigned processors) {
  // Half the machine: with the drawing now quick, a quarter of it (three
  // encoders of 20-26 ms a 1920 x 1080 frame) held the render to about 120
  // frames a second, slower than writing BMP files; half lets the encoders
  // fill the processors the workers leave idle between passes, and more
  // gained nothing in bench/titlegen_bench. At 3840 x 2160 the encoders set
  // the pace of the crawl's frames: seven take 32 ms a frame, 220 frames a
  // second, while the workers draw them faster. Two at least, so a frame is
  // compressed while the next one is drawn even on small machines.
  return int(std::clamp(processors / 2, 2u, 8u));
}

PngFrameWriter::PngFrameWriter(int encoders, size_t budget) : budget(budget) {
  if (encoders <= 0) encoders = encodersFor(processors::usable());
  encoderCount = encoders;
  for (int i = 0; i < encoders; i++) threads.emplace_back([this] { run(); });
}

PngFrameWriter::~PngFrameWriter() {
  finish();
  {
    std::lock_guard<std::mutex> lock(mutex);
    quitting = true;
  }
  work.notify_all();
  for (std::thread& t : threads) t.join();
}

void PngFrameWriter::settle() {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [&] { return queued.empty() && encoding == 0 && inOrder.empty(); });
}

Message PngFrameWriter::openFolder(const std::string& name, int64_t first, int64_t last) {
  if (frameFolder.isOpen() && frameFolder.given() == name) return std::nullopt;
  settle();
  return frameFolder.open(name, first, last);
}

Message PngFrameWriter::begin(const std::string& name, int64_t first, int64_t last) {
  settle();
  return frameFolder.open(name, first, last);  // closing the one held first
}

Message PngFrameWriter::finish() {
  settle();
  frameFolder.close();
  trimIdle(nullptr);  // no frame comes for now
  std::unique_lock<std::mutex> lock(mutex);
  // The next frame handed over starts afresh.
  stopAwaiting(last);
  return std::exchange(failure, std::nullopt);
}

int64_t PngFrameWriter::encodedFrames() {
  std::lock_guard<std::mutex> lock(mutex);
  return encodings;
}

int PngFrameWriter::jobsFor(int encoders) {
  // Two buffers more than encoders: while every encoder is busy, the workers
  // fill one and another waits, so an encoder that finishes starts at once.
  return encoders + 2;
}

size_t PngFrameWriter::peakHeldBytes() {
  std::lock_guard<std::mutex> lock(mutex);
  return peakHeld;
}

namespace {

void storePackedRow(void* store, int32_t y, const unsigned char* red, const unsigned char* green,
                    const unsigned char* blue) {
  static_cast<PackedFrame*>(store)->storeRow(y, red, green, blue);
}

}  // namespace

PngFrameWriter::Job* PngFrameWriter::takeJob() {
  Job* job;
  {
    std::unique_lock<std::mutex> lock(mutex);
    const int limit = jobsFor(encoderCount);
    // At 3840 x 2160 the crawl's frames took seven encoders 32 ms each (220
    // frames a second), so that many must be in flight to keep up; packed,
    // the sequence's frames hold 1.9 MB on average with their files (8 MB
    // at most but for frames converted over and over), where their raw
    // rows took 24. Two in flight whatever they hold, so that two are
    // encoded while the next is drawn.
    changed.wait(lock, [&] {
      const int inFlight = int(jobs.size() - idle.size());
      return inFlight < limit && (inFlight < 2 || heldBytes + lastFrameBytes <= budget);
    });
    if (!idle.empty()) {
      job = idle.back();
      idle.pop_back();
      keptBytes -= std::exchange(job->kept, 0);
    } else {
      jobs.push_back(std::make_unique<Job>());
      job = jobs.back().get();
    }
  }
  trimIdle(job);
  output::FrameBuffer& b = job->buffer;
  const int32_t w = frame::ImageWid, h = frame::ImageHei;
  if (b.width != w || b.height != h || !job->packed.reserved()) {
    if (!job->packed.reserve(w, h)) {
      b.width = b.height = 0;
      giveBack(job);
      return nullptr;
    }
    b.width = w;
    b.height = h;
    b.storeRow = storePackedRow;
    b.store = &job->packed;
  } else {
    job->packed.clear();
  }
  b.filled = false;
  return job;
}

void PngFrameWriter::giveBack(Job* job) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    idle.push_back(job);
  }
  changed.notify_all();
}

output::FrameBuffer* PngFrameWriter::frameBuffer() {
  if (next && (next->buffer.width != frame::ImageWid || next->buffer.height != frame::ImageHei))
    giveBack(std::exchange(next, nullptr));
  if (!next) next = takeJob();
  return next ? &next->buffer : nullptr;
}

Message PngFrameWriter::write(const std::string& folder, uint32_t frame) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (failure) return std::exchange(failure, std::nullopt);
  }
  output::FrameBuffer* buffer = frameBuffer();
  if (!buffer) return "Unable to allocate NSData object when writing file.";
  if (Message m = openFolder(folder)) return m;
  if (Message m = bmp::createNamedFrameFile(frameFolder, frameFileName(frame), next->file))
    return m;
  PackedFrame& packed = next->packed;
  if (!buffer->filled || !packed.whole()) {
    // Rows the passes missed, or storage filled by rows converted more than
    // once: the frame is converted afresh, which one frame's worst case fits.
    packed.clear();
    buffer->convertRows(0, buffer->height);
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A frame that failed while this one was made ready stops it too.
    if (failure) {
      bmp::discardFrameFile(next->file);
      return std::exchange(failure, std::nullopt);
    }
    Job& job = *next;
    job.before = std::exchange(last, next);
    job.awaited = true;
    job.encoded = job.encodedOk = job.written = job.dropped = job.done = false;
    job.result = std::nullopt;
    // Counted with the file it will become, which the last one encoded
    // gives the size of (the packed rows, before any).
    hold(job, packed.used() + (anyFile ? lastFileBytes : packed.used()));
    lastFrameBytes = job.held;
    queued.push_back(next);
    inOrder.push_back(next);
  }
  next = nullptr;
  work.notify_one();
  return std::nullopt;
}

void PngFrameWriter::hold(Job& job, size_t bytes) {
  job.held += bytes;
  heldBytes += bytes;
  peakHeld = std::max(peakHeld, heldBytes + keptBytes);
}

void PngFrameWriter::retire(Job* job) {
  heldBytes -= job->held;
  job->held = 0;
  // Its pages are kept for the next frame (given back, each frame, they
  // cost a second of the system's time over the sequence in faults), but
  // counted, and given back when the budget needs them.
  job->kept = job->packed.resident() + job->png.resident();
  keptBytes += job->kept;
  peakHeld = std::max(peakHeld, heldBytes + keptBytes);
  idle.push_back(job);
}

void PngFrameWriter::trimIdle(Job* taken) {
  // Only this thread takes idle frames, so their pages are given back
  // without the mutex; the encoders only add frames to the idle ones.
  std::vector<Job*> trimmed;
  size_t estimate;
  {
    std::lock_guard<std::mutex> lock(mutex);
    estimate = lastFrameBytes;
    for (Job* job : idle) {
      if (taken && heldBytes + keptBytes + estimate <= budget) break;
      if (job->kept == 0) continue;
      keptBytes -= std::exchange(job->kept, 0);
      trimmed.push_back(job);
    }
  }
  // A frame far larger than the one before it (rows converted over and
  // over) leaves its pages to no purpose.
  if (taken && taken->packed.resident() + taken->png.resident() > 2 * estimate + (size_t(1) << 20))
    trimmed.push_back(taken);
  for (Job* job : trimmed) {
    job->packed.release();
    job->png.release();
  }
}

void PngFrameWriter::stopAwaiting(Job*& job) {
  if (!job) return;
  job->awaited = false;
  if (job->done) retire(job);
  job = nullptr;
}

void PngFrameWriter::renameWrittenFrames() {
  bmp::renameInFrameOrder(inOrder, failure, [this](Job* job) {
    job->done = true;
    if (!job->awaited) retire(job);
  });
}

bool PngFrameWriter::encode(Job& job) {
  // The frame before is kept and not written to until this comparison is
  // over; its rows were final when it was handed over.
  Job* before = job.before;
  const bool same = before && before->packed.samePixels(job.packed);
  {
    std::unique_lock<std::mutex> lock(mutex);
    bool copied = false;
    if (same) {
      changed.wait(lock, [&] { return before->encoded; });
      if (before->encodedOk) {
        job.png.clear();
        copied = job.png.reserve(pngBytesBound(job.packed.width(), job.packed.height())) &&
                 job.png.append(before->png.data(), before->png.size());
      }
    }
    stopAwaiting(job.before);
    if (!copied) encodings++;
    lock.unlock();
    changed.notify_all();  // the frame before may be idle now
    if (copied) return true;
  }
  return encodePackedFrame(job.png, job.packed);
}

void PngFrameWriter::run() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    work.wait(lock, [&] { return !queued.empty() || quitting; });
    if (queued.empty()) return;
    Job* job = queued.front();
    queued.pop_front();
    encoding++;
    if (job->dropped) {
      // Removed in its turn; the frame before it is no longer compared.
      stopAwaiting(job->before);
    } else {
      lock.unlock();  // the job is this thread's until it is written
      const bool encoded = encode(*job);
      Message result = encoded ? bmp::writeUnrenamedFrameFileBytes(job->file, job->png.data(),
                                                                   job->png.size())
                               : bmp::closeUnrenamedFrameFile(job->file, false);
      lock.lock();
      job->encodedOk = encoded;
      job->result = std::move(result);
      // Now what it holds, not what it was expected to.
      heldBytes -= job->held;
      job->held = 0;
      hold(*job, job->packed.used() + job->png.size());
      lastFrameBytes = job->held;
      lastFileBytes = job->png.size();
      anyFile = true;
    }
    job->encoded = true;
    job->written = true;
    encoding--;
    renameWrittenFrames();
    changed.notify_all();
  }
}

}  // namespace png
