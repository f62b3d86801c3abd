// A picture as the logo-picture generator makes it: 8-bit channels, row 0 on
// top, one (levels) or three (red, green, blue) bytes per pixel. Everything
// here is computed with + - * / and sqrt only, and integer hashing, so that
// the pictures come out byte for byte the same on every machine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace logo_pictures {

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 0;  // 1 or 3
  std::vector<unsigned char> bytes;  // row-major, channels interleaved

  Picture() = default;
  Picture(int32_t w, int32_t h, int32_t c)
      : width(w), height(h), channels(c), bytes(size_t(w) * size_t(h) * size_t(c), 0) {}
  unsigned char* at(int32_t x, int32_t y) {
    return bytes.data() + (size_t(y) * size_t(width) + size_t(x)) * size_t(channels);
  }
  const unsigned char* at(int32_t x, int32_t y) const {
    return bytes.data() + (size_t(y) * size_t(width) + size_t(x)) * size_t(channels);
  }
};

inline double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
inline unsigned char toByte(double v) {
  return v <= 0 ? 0 : v >= 255 ? 255 : (unsigned char)(int32_t(v + 0.5));
}
inline double mix(double a, double b, double t) { return a + (b - a) * t; }
inline double smooth(double t) {
  t = clamp01(t);
  return t * t * (3 - 2 * t);
}

// FNV-1a over a picture's bytes: the tests pin the generated files with it.
inline uint64_t fnv1a(const std::vector<unsigned char>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace logo_pictures
