// Bytes gathered at the end of a reservation of address space, whose pages
// take memory only once bytes reach them and go back to the system on
// release(). A PNG file is gathered so while it waits its turn on disk: the
// allocator would keep the memory of such large, short-lived buffers, one
// frame size after another, for the rest of the render.
#pragma once
#include <cstddef>

namespace png {

class PageBytes {
 public:
  PageBytes() = default;
  ~PageBytes();
  PageBytes(const PageBytes&) = delete;
  PageBytes& operator=(const PageBytes&) = delete;

  // Room for `capacity` bytes; false when the address space cannot be had
  // (the buffer then holds nothing). Keeps the room there is when it is
  // as large.
  bool reserve(size_t capacity);
  // Adds bytes at the end; false, adding nothing, when they do not fit.
  bool append(const void* bytes, size_t length);
  void clear() { length = 0; }
  // Gives the pages written so far back; the bytes are forgotten.
  void release();

  // The bytes of pages written since the last release.
  size_t resident() const;
  const unsigned char* data() const { return base; }
  size_t size() const { return length; }

 private:
  unsigned char* base = nullptr;
  size_t capacity = 0;
  size_t length = 0;
  size_t touched = 0;  // the most bytes held since the last release
};

}  // namespace png
