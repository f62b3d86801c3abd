#include "output/png_frame_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/frame_image.h"
#include "output/png_writer.h"

namespace png {

int PngFrameWriter::encodersFor(unsigned processors) {
  // A quarter of the machine keeps pace with the drawing at 1920 x 1080
  // while leaving the workers most of the processors; two at least, so a
  // frame is compressed while the next one is drawn even on small machines.
  return int(std::clamp(processors / 4, 2u, 6u));
}

PngFrameWriter::PngFrameWriter(int encoders) {
  if (encoders <= 0) encoders = encodersFor(std::thread::hardware_concurrency());
  // One buffer more than encoders: the next frame is copied while every
  // encoder is busy.
  maxJobs = encoders + 1;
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
  Message result = std::move(failure);
  failure.reset();
  return result;
}

Message PngFrameWriter::write(const std::string& folder, uint32_t frame) {
  std::unique_ptr<Job> job;
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return failure || !idle.empty() || jobs < maxJobs; });
    if (failure) {
      Message result = std::move(failure);
      failure.reset();
      return result;
    }
    if (!idle.empty()) {
      job = std::move(idle.back());
      idle.pop_back();
    } else {
      job = std::make_unique<Job>();
      jobs++;
    }
  }
  auto giveBack = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    idle.push_back(std::move(job));
    changed.notify_all();
  };
  if (Message m = bmp::createNamedFrameFile(folder, frameFileName(frame), job->file)) {
    giveBack();
    return m;
  }
  const size_t plane = size_t(frame::ImageWid) * frame::ImageHei;
  try {
    job->planes.resize(plane * 3);
  } catch (const std::bad_alloc&) {
    bmp::discardFrameFile(job->file);
    giveBack();
    return "Unable to allocate NSData object when writing file.";
  }
  for (int c = 0; c < 3; c++)
    for (int32_t y = 0; y < frame::ImageHei; y++)
      std::memcpy(job->planes.data() + c * plane + size_t(y) * frame::ImageWid,
                  frame::Planes[c] + size_t(y) * frame::PreviewRowBytes, size_t(frame::ImageWid));
  job->width = frame::ImageWid;
  job->height = frame::ImageHei;
  {
    std::lock_guard<std::mutex> lock(mutex);
    queued.push_back(std::move(job));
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
    const size_t plane = size_t(job->width) * job->height;
    const unsigned char* const sources[3] = {job->planes.data(), job->planes.data() + plane,
                                             job->planes.data() + 2 * plane};
    const bool written = writePng(job->file.fd, sources, job->width, job->width, job->height);
    Message result = bmp::closeFrameFile(job->file, written);
    lock.lock();
    if (result && !failure) failure = std::move(result);
    idle.push_back(std::move(job));
    encoding--;
    changed.notify_all();
  }
}

}  // namespace png
