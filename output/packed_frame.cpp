/*
 * Packs rows of pixels into runs and keeps them in one anonymous mapping per frame. storeRow packs
 * into the calling thread's scratch row, claims a stretch of the mapping by bumping `end`, and
 * copies the bytes there, so threads storing different rows contend on atomics alone. `rows` maps
 * each y to its stretch, which is how unpack and samePixels find rows stored out of order. reserve
 * must succeed before rows are stored; clear restarts the claims at 0, while release also hands
 * the pages back.
 */
#include "output/packed_frame.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace png {

namespace {

// These values are the header's top two bits, so a fifth kind would not fit. kindOf never returns
// LongBlack: packRow writes it for long black runs.
enum Kind : unsigned char { Black = 0, Grey = 1, Colour = 2, LongBlack = 3 };
constexpr int32_t LongestRun = 64;

uint64_t load8(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Black is tested first because it would pass the grey test too.
Kind kindOf(unsigned char r, unsigned char g, unsigned char b) {
  if ((r | g | b) == 0) return Black;
  return r == g && g == b ? Grey : Colour;
}

// Each thread packs into a row of its own, then copies it into the storage
// at once: the storage is taken by the row's real length.
thread_local std::vector<unsigned char> Scratch;

size_t pageSize() {
  static const size_t size = size_t(::sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

size_t packRow(unsigned char* out, const unsigned char* red, const unsigned char* green,
               const unsigned char* blue, int32_t width) {
  unsigned char* o = out;
  int32_t x = 0;
  while (x < width) {
    const Kind kind = kindOf(red[x], green[x], blue[x]);
    const int32_t limit = std::min(width, x + LongestRun);
    int32_t e = x + 1;
    if (kind == Black) {
      // Most of a frame: eight pixels a step, and a header for up to 4096.
      while (e + 8 <= width && (load8(red + e) | load8(green + e) | load8(blue + e)) == 0) e += 8;
      while (e < width && (red[e] | green[e] | blue[e]) == 0) e++;
      // For 4161 black pixels: a header for 64 blocks leaves 65, a header for 1 block leaves 1,
      // and a plain black header takes that one, three bytes in all.
      int32_t n = e - x;
      for (; n >= LongestRun; ) {
        const int32_t blocks = std::min(n / LongestRun, LongestRun);
        *o++ = (unsigned char)(LongBlack << 6 | (blocks - 1));
        n -= blocks * LongestRun;
      }
      if (n > 0) *o++ = (unsigned char)(Black << 6 | (n - 1));
    } else if (kind == Grey) {
      while (e < limit && kindOf(red[e], green[e], blue[e]) == Grey) e++;
      *o++ = (unsigned char)(Grey << 6 | (e - x - 1));
      std::memcpy(o, red + x, size_t(e - x));
      o += e - x;
    } else {
      while (e < limit && kindOf(red[e], green[e], blue[e]) == Colour) e++;
      *o++ = (unsigned char)(Colour << 6 | (e - x - 1));
      for (int32_t i = x; i < e; i++) {
        o[0] = red[i];
        o[1] = green[i];
        o[2] = blue[i];
        o += 3;
      }
    }
    x = e;
  }
  return size_t(o - out);
}

void unpackRow(unsigned char* rgb, const unsigned char* packed, size_t length, int32_t width) {
  const unsigned char* p = packed;
  const unsigned char* const stop = packed + length;
  unsigned char* o = rgb;
  unsigned char* const full = rgb + 3 * size_t(width);
  while (p < stop && o < full) {
    const unsigned kind = *p >> 6;
    // The header for a black row of 3840 is 3 << 6 | 59, which gives (59 + 1) * 64 pixels.
    const size_t count = kind == LongBlack ? size_t((*p & 63) + 1) * LongestRun : (*p & 63) + 1;
    // Cuts a run at the row's end, so nothing is written past 3 * width bytes.
    const size_t n = std::min(count, size_t(full - o) / 3);
    p++;
    if (kind == Black || kind == LongBlack) {
      std::memset(o, 0, 3 * n);
    } else if (kind == Grey) {
      // This loop moves `o` itself, so the `continue` must skip the shared advance below.
      for (size_t i = 0; i < n; i++, o += 3) o[0] = o[1] = o[2] = p[i];
      p += n;
      continue;
    } else {
      std::memcpy(o, p, 3 * n);
      p += 3 * n;
    }
    o += 3 * n;
  }
}

PackedFrame::~PackedFrame() { unmap(); }

void PackedFrame::unmap() {
  if (base) ::munmap(base, mapped);
  base = nullptr;
  capacity = mapped = 0;
}

bool PackedFrame::reserve(int32_t width, int32_t height, size_t bytes) {
  unmap();
  rows.clear();
  rowWidth = 0;
  const size_t frameBound = packedRowBound(width) * size_t(std::max(height, 0));
  // The floor of one byte keeps the length above zero for a frame without rows, as mmap refuses an
  // empty mapping.
  bytes = std::max(bytes == 0 ? 2 * frameBound : bytes, std::max<size_t>(frameBound, 1));
  const size_t length = (bytes + pageSize() - 1) / pageSize() * pageSize();
  // Address space only: a page takes memory once a row is stored in it.
  void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
  if (p == MAP_FAILED) return false;
  try {
    // The mapping is not yet in `base`, so if this throws it has to be unmapped here.
    rows.assign(size_t(std::max(height, 0)), Span{});
  } catch (...) {
    ::munmap(p, length);
    return false;
  }
  base = static_cast<unsigned char*>(p);
  mapped = length;
  capacity = bytes;
  rowWidth = width;
  touched = 0;
  clear();
  return true;
}

void PackedFrame::clear() {
  // Must come before `end` is reset: pages written by earlier rows stay in memory, and resident()
  // and release() still have to count them.
  touched = std::max(touched, end.load(std::memory_order_relaxed));
  end.store(0, std::memory_order_relaxed);
  overflow.store(false, std::memory_order_relaxed);
  std::fill(rows.begin(), rows.end(), Span{});
}

void PackedFrame::storeRow(int32_t y, const unsigned char* red, const unsigned char* green,
                           const unsigned char* blue) {
  const size_t bound = packedRowBound(rowWidth);
  if (Scratch.size() < bound) Scratch.resize(bound);
  const size_t length = packRow(Scratch.data(), red, green, blue, rowWidth);
  // Relaxed order is enough to give each caller a stretch of its own, but it publishes no bytes:
  // readers need their own synchronisation with the storing threads, such as a join.
  const size_t at = end.fetch_add(length, std::memory_order_relaxed);
  if (at + length > capacity) {
    // Taken beyond the end, never written: the frame is converted afresh.
    overflow.store(true, std::memory_order_relaxed);
    rows[size_t(y)] = Span{};
    return;
  }
  std::memcpy(base + at, Scratch.data(), length);
  rows[size_t(y)] = Span{at, length};
}

bool PackedFrame::whole() const {
  return !overflowed() && std::none_of(rows.begin(), rows.end(),
                                       [](const Span& s) { return s.length == Missing; });
}

void PackedFrame::unpack(int32_t y, unsigned char* rgb) const {
  const Span& s = rows[size_t(y)];
  unpackRow(rgb, base + s.offset, s.length, rowWidth);
}

// Packing is deterministic, so comparing packed bytes compares pixels; offsets may differ. A
// missing row on either side makes the answer false.
bool PackedFrame::samePixels(const PackedFrame& other) const {
  if (other.rowWidth != rowWidth || other.rows.size() != rows.size()) return false;
  for (size_t y = 0; y < rows.size(); y++) {
    const Span& a = rows[y];
    const Span& b = other.rows[y];
    if (a.length == Missing || a.length != b.length || std::memcmp(base + a.offset, other.base + b.offset, a.length) != 0)
      return false;
  }
  return true;
}

size_t PackedFrame::resident() const {
  // `end` keeps growing when rows find no room, hence the cap at `capacity`.
  const size_t reached = std::min(capacity, std::max(touched, end.load(std::memory_order_relaxed)));
  return (reached + pageSize() - 1) / pageSize() * pageSize();
}

void PackedFrame::release() {
  // Read before clear() sets `end` to 0; `touched` is zeroed after it, because clear() raises it.
  const size_t used = std::max(touched, end.load(std::memory_order_relaxed));
  clear();
  touched = 0;
  if (base && used > 0)
    ::madvise(base, std::min(mapped, (used + pageSize() - 1) / pageSize() * pageSize()),
              MADV_DONTNEED);
}

}  // namespace png
