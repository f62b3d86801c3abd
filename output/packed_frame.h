// A frame's RGB rows, held packed while the frame waits for its PNG encoder.
// Frames are mostly black (letterbox bars, the night sky) or grey, so a
// trivial run code keeps a 4K frame in a few megabytes instead of 24, and
// several frames can wait for encoders in the memory one raw frame took.
//
// A packed row is a series of runs, each a header byte (its kind in the top
// two bits, its length less one in the low six) followed by its pixels: none
// for black, one byte each for grey (red = green = blue, not black), three
// (red, green, blue) for any other colour. A run is as long as the pixels of
// its kind allow, up to 64, so equal rows pack to equal bytes; black pixels
// beyond 64 go by whole blocks of 64 (a fourth kind, up to 64 blocks), the
// rest of them in a run of their own, so a black row of 3840 is one byte.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace png {

// The most bytes a row of this width packs to: a run of n pixels takes at
// most 1 + 3n bytes.
constexpr size_t packedRowBound(int32_t width) { return 4 * size_t(width); }

// Packs one row of three planes into `out` (packedRowBound(width) bytes at
// least); returns the bytes used.
size_t packRow(unsigned char* out, const unsigned char* red, const unsigned char* green,
               const unsigned char* blue, int32_t width);
// Unpacks `length` bytes that packRow made into 3 * width bytes of RGB.
void unpackRow(unsigned char* rgb, const unsigned char* packed, size_t length, int32_t width);

// The rows of one frame, packed and stored one after another in the order
// they were converted. The storage is reserved once, for the worst case of
// a frame converted twice over, but only its pages that rows reach take
// memory; release() gives them back.
class PackedFrame {
 public:
  PackedFrame() = default;
  ~PackedFrame();
  PackedFrame(const PackedFrame&) = delete;
  PackedFrame& operator=(const PackedFrame&) = delete;

  // Room for rows of this size, `capacity` bytes of storage (0: twice a
  // frame's worst case; never less than one frame's worst case, so a frame
  // converted once always fits). False when the address space cannot be
  // had; the frame then holds nothing.
  bool reserve(int32_t width, int32_t height, size_t capacity = 0);
  bool reserved() const { return base != nullptr; }
  int32_t width() const { return rowWidth; }
  int32_t height() const { return int32_t(rows.size()); }

  // Forgets every row, for a frame converted afresh. Not while rows are
  // being stored.
  void clear();
  // Packs row y and stores it; a row stored again replaces the one before.
  // Any thread, each row by one thread at a time. When the storage is full
  // the row is not stored and the frame is overflowed().
  void storeRow(int32_t y, const unsigned char* red, const unsigned char* green,
                const unsigned char* blue);
  // Whether a row found no room since the last clear().
  bool overflowed() const { return overflow.load(std::memory_order_relaxed); }
  // Whether every row is stored (none missed since the last clear()).
  bool whole() const;
  // The storage's bytes in use.
  size_t used() const { return end.load(std::memory_order_relaxed); }
  // The bytes of storage that rows have reached since the last release():
  // what the frame keeps of the system's memory. Not while rows are stored.
  size_t resident() const;

  // Row y as RGB, 3 * width() bytes. Only for a stored row.
  void unpack(int32_t y, unsigned char* rgb) const;
  // Whether both frames have the same size and pixels, row by row.
  bool samePixels(const PackedFrame& other) const;
  // Gives the storage's pages back to the system; the rows are forgotten.
  void release();

 private:
  struct Span {
    size_t offset = 0;
    size_t length = Missing;
  };
  static constexpr size_t Missing = ~size_t(0);
  void unmap();

  unsigned char* base = nullptr;
  size_t capacity = 0;
  size_t mapped = 0;  // the reservation's length, whole pages
  int32_t rowWidth = 0;
  std::atomic<size_t> end{0};  // bytes taken, by an atomic bump
  size_t touched = 0;  // the most bytes taken since the last release, at the last clear()
  std::atomic<bool> overflow{false};
  std::vector<Span> rows;  // each written by the thread that stores its row
};

}  // namespace png
