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
  // gained nothing in bench/titlegen_bench. Two at least, so a frame is
  // compressed while the next one is drawn even on small machines.
  return int(std::clamp(processors / 2, 2u, 8u));
}

PngFrameWriter::PngFrameWriter(int encoders) {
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
  std::unique_lock<std::mutex> lock(mutex);
  // The next frame handed over starts afresh.
  stopAwaiting(last);
  return std::exchange(failure, std::nullopt);
}

int64_t PngFrameWriter::encodedFrames() {
  std::lock_guard<std::mutex> lock(mutex);
  return encodings;
}

int PngFrameWriter::jobsFor(int encoders, int32_t width, int32_t height) {
  // Two buffers more than encoders: while every encoder is busy, the workers
  // fill one and another waits, so an encoder that finishes starts at once.
  // At 3840 x 2160 that was nine frames of 25 MB, the larger part of the
  // render's memory. Three at a time there, the render's peak was 347 MB
  // against 374 MB with four, for about a tenth more time on a busy machine
  // (bench/titlegen_bench).
  const size_t frameBytes = std::max<size_t>(3 * size_t(width) * size_t(height), 1);
  return int(std::min<size_t>(encoders + 2, std::max<size_t>(InFlightBytes / frameBytes, 3)));
}

PngFrameWriter::Job* PngFrameWriter::takeJob() {
  Job* job;
  {
    std::unique_lock<std::mutex> lock(mutex);
    const int limit = jobsFor(encoderCount, frame::ImageWid, frame::ImageHei);
    changed.wait(lock, [&] { return int(jobs.size() - idle.size()) < limit; });
    // Buffers kept from frames of a smaller size would hold more than this
    // size allows.
    while (int(jobs.size()) > limit && !idle.empty()) {
      Job* spare = idle.back();
      idle.pop_back();
      std::erase_if(jobs, [spare](const std::unique_ptr<Job>& j) { return j.get() == spare; });
    }
    if (!idle.empty()) {
      job = idle.back();
      idle.pop_back();
    } else {
      jobs.push_back(std::make_unique<Job>());
      job = jobs.back().get();
    }
  }
  output::FrameBuffer& b = job->buffer;
  const int32_t w = frame::ImageWid, h = frame::ImageHei;
  if (b.width != w || b.height != h || job->rgb.empty()) {
    try {
      job->rgb.resize(3 * size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
      job->rgb = {};
      b.width = b.height = 0;
      giveBack(job);
      return nullptr;
    }
    b.width = w;
    b.height = h;
    b.firstRow = job->rgb.data();
    b.rowStep = 3 * ptrdiff_t(w);
    b.convertRow = convertRgbRow;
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
  if (!buffer->filled) buffer->convertRows(0, buffer->height);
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
    queued.push_back(next);
    inOrder.push_back(next);
  }
  next = nullptr;
  work.notify_one();
  return std::nullopt;
}

void PngFrameWriter::stopAwaiting(Job*& job) {
  if (!job) return;
  job->awaited = false;
  if (job->done) idle.push_back(job);
  job = nullptr;
}

void PngFrameWriter::renameWrittenFrames() {
  bmp::renameInFrameOrder(inOrder, failure, [this](Job* job) {
    job->done = true;
    if (!job->awaited) idle.push_back(job);
  });
}

bool PngFrameWriter::encode(Job& job) {
  // The frame before is kept and not written to until this comparison is
  // over; its rows were final when it was handed over.
  Job* before = job.before;
  const bool same = before && before->buffer.width == job.buffer.width &&
                    before->buffer.height == job.buffer.height && before->rgb == job.rgb;
  {
    std::unique_lock<std::mutex> lock(mutex);
    bool copied = false;
    if (same) {
      changed.wait(lock, [&] { return before->encoded; });
      if (before->encodedOk) {
        try {
          job.png = before->png;
          copied = true;
        } catch (const std::bad_alloc&) {
        }
      }
    }
    stopAwaiting(job.before);
    if (!copied) encodings++;
    lock.unlock();
    changed.notify_all();  // the frame before may be idle now
    if (copied) return true;
  }
  return encodePngRows(job.png, job.rgb.data(), job.buffer.width, job.buffer.height);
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
    }
    job->encoded = true;
    job->written = true;
    encoding--;
    renameWrittenFrames();
    changed.notify_all();
  }
}

}  // namespace png
