#include "core/frame_writer.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "core/frame_file_order.h"
#include "core/frame_image.h"
#include "core/processors.h"

namespace bmp {

int FrameWriter::writersFor(unsigned processors) {
  // One thread copying frames into the file system was the render's limit
  // once the drawing got quick: in bench/titlegen_bench on 15 processors,
  // a 960 x 540 sequence took 2.8 s with one writer and 2.0 s with two or
  // three (about the time one thread takes to write the same files alone);
  // at 1920 x 1080 the build before, with one writer, took 9.6 s, against
  // 5.6 s with two and 5.2 s with three. More gained nothing clear. A quarter of the processors, one to three, so
  // that a small machine keeps its processors for the drawing.
  return int(std::clamp(processors / 4, 1u, 3u));
}

FrameWriter::FrameWriter(int writers)
    : writerCount(writers > 0 ? writers : writersFor(processors::usable())) {
  for (int i = 0; i < writerCount; i++) threads.emplace_back([this] { run(); });
}

FrameWriter::~FrameWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    quitting = true;
  }
  work.notify_all();
  for (std::thread& t : threads) t.join();
  if (next) dropPrepared(next);
}

void FrameWriter::settle() {
  if (next) dropPrepared(next);
  std::unique_lock<std::mutex> lock(mutex);
  done.wait(lock, [&] { return inOrder.empty(); });
}

Message FrameWriter::openFolder(const std::string& name, int64_t first, int64_t last) {
  if (frameFolder.isOpen() && frameFolder.given() == name) return std::nullopt;
  settle();
  return frameFolder.open(name, first, last);
}

Message FrameWriter::begin(const std::string& name, int64_t first, int64_t last) {
  settle();
  return frameFolder.open(name, first, last);  // closing the one held first
}

Message FrameWriter::finish() {
  settle();
  frameFolder.close();
  std::unique_lock<std::mutex> lock(mutex);
  // A render that drew far ahead of the disk gives its extra memory back.
  const int least = ringSize(SIZE_MAX, writerCount);
  while (int(slots.size()) > least && !idle.empty()) {
    Slot* spare = idle.back();
    idle.pop_back();
    std::erase_if(slots, [spare](const std::unique_ptr<Slot>& s) { return s.get() == spare; });
  }
  return std::exchange(failure, std::nullopt);
}

int FrameWriter::ringSize(size_t frameBytes, int writers) {
  const int least = writers + 3;
  if (frameBytes > LargeFrameBytes && frameBytes != SIZE_MAX)
    return int(std::clamp<size_t>(LargeRingBytes / frameBytes, 2, size_t(least)));
  return int(std::max<size_t>(least, RingBytes / std::max<size_t>(frameBytes, 1)));
}

FrameWriter::Slot* FrameWriter::takeSlot() {
  Slot* slot;
  {
    std::unique_lock<std::mutex> lock(mutex);
    const int limit = ringSize(bmpFileBytes(frame::ImageWid, frame::ImageHei), writerCount);
    done.wait(lock, [&] { return int(slots.size() - idle.size()) < limit; });
    // Slots kept from frames of a smaller size would hold more than the
    // ring allows at this one.
    while (int(slots.size()) > limit && !idle.empty()) {
      Slot* spare = idle.back();
      idle.pop_back();
      std::erase_if(slots, [spare](const std::unique_ptr<Slot>& s) { return s.get() == spare; });
    }
    if (idle.empty()) {
      slots.push_back(std::make_unique<Slot>());
      idle.push_back(slots.back().get());
    }
    slot = idle.back();
    idle.pop_back();
  }
  output::FrameBuffer& b = slot->buffer;
  const int32_t w = frame::ImageWid, h = frame::ImageHei;
  if (b.width != w || b.height != h || !slot->bytes) {
    slot->bytes.reset();
    slot->size = bmpFileBytes(w, h);
    slot->bytes.reset(new (std::nothrow) unsigned char[slot->size]);
    if (!slot->bytes) {
      b.width = b.height = 0;
      std::lock_guard<std::mutex> lock(mutex);
      idle.push_back(slot);
      return nullptr;
    }
    putBmpHeader(slot->bytes.get(), w, h);
    b.width = w;
    b.height = h;
    b.rowStep = -ptrdiff_t(bmpRowBytes(w));
    b.firstRow = slot->bytes.get() + BmpHeaderBytes - b.rowStep * (h - 1);
    b.convertRow = convertBmpRow;
  }
  b.filled = false;
  return slot;
}

void FrameWriter::dropPrepared(Slot* slot) {
  if (slot->prepared && !slot->preparedFailure) discardFrameFile(slot->file);
  slot->prepared = false;
  slot->preparedFailure = std::nullopt;
}

output::FrameBuffer* FrameWriter::frameBuffer() {
  if (next && (next->buffer.width != frame::ImageWid || next->buffer.height != frame::ImageHei)) {
    dropPrepared(next);
    std::lock_guard<std::mutex> lock(mutex);
    idle.push_back(next);
    next = nullptr;
  }
  if (!next) next = takeSlot();
  return next ? &next->buffer : nullptr;
}

void FrameWriter::prepare(const std::string& folder, uint32_t frame) {
  if (!frameBuffer()) return;  // write() reports it
  if (next->prepared && next->preparedFrame == frame && next->preparedFolder == folder) return;
  dropPrepared(next);
  Message opened = openFolder(folder);
  next->prepared = true;
  next->preparedFrame = frame;
  next->preparedFolder = folder;
  next->preparedFailure = opened ? opened : createFrameFile(frameFolder, frame, next->file);
}

Message FrameWriter::write(const std::string& folder, uint32_t frame) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (failure) return std::exchange(failure, std::nullopt);
  }
  output::FrameBuffer* buffer = frameBuffer();
  if (!buffer) return "Unable to allocate NSData object when writing file.";
  prepare(folder, frame);  // a no-op when the file was made while the frame was drawn
  next->prepared = false;
  if (Message m = std::exchange(next->preparedFailure, std::nullopt)) return m;
  if (!buffer->filled) buffer->convertRows(0, buffer->height);
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A frame that failed while this one was made ready stops it too.
    if (failure) {
      discardFrameFile(next->file);
      return std::exchange(failure, std::nullopt);
    }
    next->written = false;
    queued.push_back(next);
    inOrder.push_back(next);
  }
  next = nullptr;
  work.notify_one();
  return std::nullopt;
}

void FrameWriter::renameWrittenFrames() {
  renameInFrameOrder(inOrder, failure, [this](Slot* slot) {
    slot->dropped = false;
    idle.push_back(slot);
  });
}

void FrameWriter::run() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    work.wait(lock, [&] { return !queued.empty() || quitting; });
    if (queued.empty()) return;
    Slot* slot = queued.front();
    queued.pop_front();
    if (!slot->dropped) {
      lock.unlock();  // the slot is this thread's until it is written
      Message result =
          writeUnrenamedFrameFileBytes(slot->file, slot->bytes.get(), slot->size);
      lock.lock();
      slot->result = std::move(result);
    }
    slot->written = true;
    renameWrittenFrames();
    done.notify_all();
  }
}

FrameWriter& frameWriter() {
  static FrameWriter writer;
  return writer;
}

}  // namespace bmp
