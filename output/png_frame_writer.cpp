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
  work.notify_all();
  for (std::thread& t : threads) t.join();
}

Message PngFrameWriter::finish() {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [&] { return queued.empty() && encoding == 0; });
  // The next frame handed over starts afresh.
  if (last) stopAwaiting(std::exchange(last, nullptr));
  return std::exchange(failure, std::nullopt);
}

int64_t PngFrameWriter::encodedFrames() {
  std::lock_guard<std::mutex> lock(mutex);
  return encodings;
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
    next->before = std::exchange(last, next.get());
    next->awaited = true;
    next->encoded = next->encodedOk = false;
    queued.push_back(std::move(next));
  }
  work.notify_one();
  return std::nullopt;
}

void PngFrameWriter::release(std::unique_ptr<Job> job) {
  if (job->awaited) {
    kept.push_back(std::move(job));
  } else {
    idle.push_back(std::move(job));
  }
}

void PngFrameWriter::stopAwaiting(Job* job) {
  job->awaited = false;
  if (!job->encoded) return;  // its encoder releases it
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->get() == job) {
      idle.push_back(std::move(*it));
      kept.erase(it);
      return;
    }
}

bool PngFrameWriter::encode(Job& job) {
  // The frame before is kept and not written to until this comparison is
  // over; its rows were final when it was handed over.
  Job* before = job.before;
  const bool same = before && before->buffer.width == job.buffer.width &&
                    before->buffer.height == job.buffer.height && before->rgb == job.rgb;
  if (same) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return before->encoded; });
    if (before->encodedOk) {
      try {
        job.png = before->png;
      } catch (const std::bad_alloc&) {
        job.png.clear();
      }
      const bool copied = job.png.size() == before->png.size();
      stopAwaiting(std::exchange(job.before, nullptr));
      lock.unlock();
      changed.notify_all();  // it may be idle now
      if (copied) return true;
    }
  }
  if (job.before) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopAwaiting(std::exchange(job.before, nullptr));
    }
    changed.notify_all();
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    encodings++;
  }
  return encodePngRows(job.png, job.rgb.data(), job.buffer.width, job.buffer.height);
}

void PngFrameWriter::run() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    work.wait(lock, [&] { return !queued.empty() || quitting; });
    if (queued.empty()) return;
    std::unique_ptr<Job> job = std::move(queued.front());
    queued.pop_front();
    encoding++;
    lock.unlock();
    const bool encoded = encode(*job);
    Message result = encoded ? bmp::writeUnrenamedFrameFileBytes(job->file, job->png.data(),
                                                                 job->png.size())
                             : bmp::closeFrameFile(job->file, false);
    if (encoded && !result) result = bmp::renameFrameFile(job->file);
    lock.lock();
    if (result && !failure) failure = std::move(result);
    job->encoded = true;
    job->encodedOk = encoded;
    release(std::move(job));
    encoding--;
    changed.notify_all();
  }
}

}  // namespace png
