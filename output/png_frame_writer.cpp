#include "output/png_frame_writer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "core/frame_image.h"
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
  if (encoders <= 0) encoders = encodersFor(std::thread::hardware_concurrency());
  // Two buffers more than encoders: while every encoder is busy, the workers
  // fill one and another waits, so an encoder that finishes starts at once.
  maxJobs = encoders + 2;
  for (int i = 0; i < encoders; i++) threads.emplace_back([this] { run(); });
}

PngFrameWriter::~PngFrameWriter() {
  finish();
  {
    std::lock_guard<std::mutex> lock(mutex);
    quitting = true;
  }
  changed.notify_all();
  for (std::thread& t : threads) t.join();
}

Message PngFrameWriter::finish() {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [&] { return queued.empty() && encoding == 0; });
  return std::exchange(failure, std::nullopt);
}

std::unique_ptr<PngFrameWriter::Job> PngFrameWriter::takeJob() {
  std::unique_ptr<Job> job;
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return !idle.empty() || jobs < maxJobs; });
    if (!idle.empty()) {
      job = std::move(idle.back());
      idle.pop_back();
    } else {
      job = std::make_unique<Job>();
      jobs++;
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
      giveBack(std::move(job));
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

void PngFrameWriter::giveBack(std::unique_ptr<Job> job) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    idle.push_back(std::move(job));
  }
  changed.notify_all();
}

output::FrameBuffer* PngFrameWriter::frameBuffer() {
  if (next && (next->buffer.width != frame::ImageWid || next->buffer.height != frame::ImageHei))
    giveBack(std::move(next));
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
  if (Message m = bmp::createNamedFrameFile(folder, frameFileName(frame), next->file)) return m;
  if (!buffer->filled) buffer->convertRows(0, buffer->height);
  {
    std::lock_guard<std::mutex> lock(mutex);
    queued.push_back(std::move(next));
  }
  changed.notify_all();
  return std::nullopt;
}

void PngFrameWriter::run() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [&] { return !queued.empty() || quitting; });
    if (queued.empty()) return;
    std::unique_ptr<Job> job = std::move(queued.front());
    queued.pop_front();
    encoding++;
    lock.unlock();
    const bool written =
        writePngRows(job->file.fd, job->rgb.data(), job->buffer.width, job->buffer.height);
    Message result = bmp::closeFrameFile(job->file, written);
    lock.lock();
    if (result && !failure) failure = std::move(result);
    idle.push_back(std::move(job));
    encoding--;
    changed.notify_all();
  }
}

}  // namespace png
