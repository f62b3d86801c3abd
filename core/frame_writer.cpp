#include "core/frame_writer.h"

#include <algorithm>
#include <new>
#include <utility>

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
  changed.wait(lock, [&] { return queued.empty() && !writing; });
  // A render that drew far ahead of the disk gives its extra memory back.
  while (int(slots.size()) > MinRingSize && !idle.empty()) {
    Slot* spare = idle.back();
    idle.pop_back();
    std::erase_if(slots, [spare](const std::unique_ptr<Slot>& s) { return s.get() == spare; });
  }
  return std::exchange(failure, std::nullopt);
}

int FrameWriter::ringSize() {
  const size_t bytes = bmpFileBytes(frame::ImageWid, frame::ImageHei);
  return int(std::max<size_t>(MinRingSize, RingBytes / std::max<size_t>(bytes, 1)));
}

FrameWriter::Slot* FrameWriter::takeSlot() {
  Slot* slot;
  {
    std::unique_lock<std::mutex> lock(mutex);
    const int limit = ringSize();
    changed.wait(lock, [&] { return !idle.empty() || int(slots.size()) < limit; });
    if (idle.empty()) {
      slots.push_back(std::make_unique<Slot>());
      idle.push_back(slots.back().get());
    }
    slot = idle.back();
    idle.pop_back();
  }
  output::FrameBuffer& b = slot->buffer;
  const int32_t w = frame::ImageWid, h = frame::ImageHei;
  if (b.width != w || b.height != h || slot->bytes.empty()) {
    try {
      slot->bytes.resize(bmpFileBytes(w, h));
    } catch (const std::bad_alloc&) {
      slot->bytes = {};
      b.width = b.height = 0;
      std::lock_guard<std::mutex> lock(mutex);
      idle.push_back(slot);
      return nullptr;
    }
    putBmpHeader(slot->bytes.data(), w, h);
    b.width = w;
    b.height = h;
    b.rowStep = -ptrdiff_t(bmpRowBytes(w));
    b.firstRow = slot->bytes.data() + BmpHeaderBytes - b.rowStep * (h - 1);
    b.convertRow = convertBmpRow;
  }
  b.filled = false;
  return slot;
}

output::FrameBuffer* FrameWriter::frameBuffer() {
  if (next && (next->buffer.width != frame::ImageWid || next->buffer.height != frame::ImageHei)) {
    std::lock_guard<std::mutex> lock(mutex);
    idle.push_back(next);
    next = nullptr;
  }
  if (!next) next = takeSlot();
  return next ? &next->buffer : nullptr;
}

Message FrameWriter::write(const std::string& folder, uint32_t frame) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (failure) return std::exchange(failure, std::nullopt);
  }
  output::FrameBuffer* buffer = frameBuffer();
  if (!buffer) return "Unable to allocate NSData object when writing file.";
  if (Message m = createFrameFile(folder, frame, next->file)) return m;
  if (!buffer->filled) buffer->convertRows(0, buffer->height);
  {
    std::lock_guard<std::mutex> lock(mutex);
    queued.push_back(next);
  }
  next = nullptr;
  changed.notify_all();
  return std::nullopt;
}

void FrameWriter::run() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [&] { return !queued.empty() || quitting; });
    if (queued.empty()) return;
    Slot* slot = queued.front();
    queued.pop_front();
    writing = true;
    lock.unlock();  // the slot is this thread's until it is idle again
    Message result = writeFrameFileBytes(slot->file, slot->bytes.data(), slot->bytes.size());
    lock.lock();
    idle.push_back(slot);
    if (result) {
      // The frames queued behind a failed one are dropped, so the render
      // stops with no frame on disk after the missing one.
      for (Slot* dropped : queued) {
        discardFrameFile(dropped->file);
        idle.push_back(dropped);
      }
      queued.clear();
      if (!failure) failure = std::move(result);
    }
    writing = false;
    changed.notify_all();
  }
}

FrameWriter& frameWriter() {
  static FrameWriter writer;
  return writer;
}

}  // namespace bmp
