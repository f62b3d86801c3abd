// Small numeric helpers shared by every stage: clamping, rounding up to a
// multiple, little-endian integers and the uniform random number in [0, 1).
#pragma once
#include <cstdint>

namespace numeric {

inline double minDouble(double a, double b) { return a < b ? a : b; }
inline int32_t maxLong(int32_t a, int32_t b) { return b < a ? a : b; }

// The smallest multiple of b not below a (truncating division, as the row
// strides and BMP rows are computed).
inline int32_t forceDiv(int32_t a, int32_t b) { return b * ((a + b - 1) / b); }

uint32_t getULongLittleEndian(const unsigned char* bytes);
void putULongLittleEndian(unsigned char* destination, uint32_t value);

// random() (31 random bits) scaled to [0, 1). Callers seed the generator
// first (from the system's entropy source, or from --seed).
double rnd0to1();

// Seeds random() from the system's entropy source, or from a fixed seed
// when the user asked for reproducible output.
void seedRandom(bool fixed, uint32_t seed);

// Returns a message on an unusable platform, none otherwise.
const char* verifyDataTypeSizes();

}  // namespace numeric
