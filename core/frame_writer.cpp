#include "core/frame_writer.h"

#include <cstring>
#include <new>

#include "core/frame_image.h"

namespace bmp {

FrameWriter::FrameWriter() { thread = std::thread([this] { run(); }); }

FrameWriter::~FrameWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    quitting = true;
  }
  changed.notify_all();
  thread.join();
}

Message FrameWriter::finish() {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [&] { return !busy; });
  Message result = std::move(failure);
  failure.reset();
  return result;
}

Message FrameWriter::write(const std::string& folder, uint32_t frame) {
  if (Message m = finish()) return m;
  FrameFile newFile;
  if (Message m = createFrameFile(folder, frame, newFile)) return m;

  const size_t plane = size_t(frame::ImageWid) * frame::ImageHei;
  try {
    planes.resize(plane * 3);
  } catch (const std::bad_alloc&) {
    discardFrameFile(newFile);
    return "Unable to allocate NSData object when writing file.";
  }
  for (int c = 0; c < 3; c++)
    for (int32_t y = 0; y < frame::ImageHei; y++)
      std::memcpy(planes.data() + c * plane + size_t(y) * frame::ImageWid,
                  frame::Planes[c] + size_t(y) * frame::PreviewRowBytes, size_t(frame::ImageWid));
  {
    std::lock_guard<std::mutex> lock(mutex);
    file = std::move(newFile);
    width = frame::ImageWid;
    height = frame::ImageHei;
    busy = true;
  }
  changed.notify_all();
  return std::nullopt;
}

void FrameWriter::run() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [&] { return busy || quitting; });
    if (!busy) return;
    const size_t plane = size_t(width) * height;
    const unsigned char* const sources[3] = {planes.data(), planes.data() + plane,
                                             planes.data() + 2 * plane};
    FrameFile job = std::move(file);
    const int32_t w = width, h = height;
    lock.unlock();  // the caller only touches the job again after finish()
    Message result = writeFrameFile(job, sources, w, w, h);
    lock.lock();
    failure = std::move(result);
    busy = false;
    changed.notify_all();
  }
}

FrameWriter& frameWriter() {
  static FrameWriter writer;
  return writer;
}

}  // namespace bmp
