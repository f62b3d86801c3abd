// Deterministic randomness for the logo pictures: an integer hash, a small
// sequential generator for layouts, and value noise with a polynomial fade,
// summed over octaves for clouds, ridges and texture.
#pragma once
#include <cstdint>

namespace logo_pictures {

inline uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}
inline uint32_t hash32(uint32_t a, uint32_t b) { return hash32(a * 0x9e3779b9u ^ hash32(b)); }
inline uint32_t hash32(uint32_t a, uint32_t b, uint32_t c) { return hash32(hash32(a, b), c); }

// A hash as a fraction 0 <= f < 1.
inline double unitHash(uint32_t a, uint32_t b, uint32_t c) {
  return double(hash32(a, b, c) >> 8) / 16777216.0;
}

// Layout decisions taken one after another from one seed.
class Sequence {
 public:
  explicit Sequence(uint32_t seed) : state_(seed) {}
  double unit() {
    state_ = hash32(state_ + 0x632be5abu);
    return double(state_ >> 8) / 16777216.0;
  }
  // An integer lo <= n <= hi.
  int32_t between(int32_t lo, int32_t hi) { return lo + int32_t(unit() * double(hi - lo + 1)); }

 private:
  uint32_t state_;
};

inline int32_t floorInt(double v) {
  const int32_t i = int32_t(v);
  return double(i) > v ? i - 1 : i;
}

inline double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Value noise in 0..1 on an integer lattice.
inline double valueNoise(uint32_t seed, double x, double y) {
  const int32_t ix = floorInt(x), iy = floorInt(y);
  const double fx = fade(x - ix), fy = fade(y - iy);
  const double a = unitHash(seed, uint32_t(ix), uint32_t(iy));
  const double b = unitHash(seed, uint32_t(ix + 1), uint32_t(iy));
  const double c = unitHash(seed, uint32_t(ix), uint32_t(iy + 1));
  const double d = unitHash(seed, uint32_t(ix + 1), uint32_t(iy + 1));
  const double top = a + (b - a) * fx, bottom = c + (d - c) * fx;
  return top + (bottom - top) * fy;
}

inline double valueNoise1(uint32_t seed, double x) { return valueNoise(seed, x, 0.5); }

// Octaves of value noise, each twice as fine and half as strong; 0..1.
inline double fbm(uint32_t seed, double x, double y, int octaves) {
  double sum = 0, weight = 0.5, total = 0;
  for (int k = 0; k < octaves; k++) {
    sum += weight * valueNoise(seed + uint32_t(k) * 101u, x, y);
    total += weight;
    weight *= 0.5;
    x = x * 2.03 + 17.1;
    y = y * 2.03 + 5.7;
  }
  return sum / total;
}

// Sharp-crested noise for mountain ridges: 1 at a crest, 0 in a valley.
inline double ridge1(uint32_t seed, double x) {
  const double n = valueNoise1(seed, x) * 2 - 1;
  const double r = 1 - (n < 0 ? -n : n);
  return r * r;
}

}  // namespace logo_pictures
