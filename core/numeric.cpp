/*
 * Converts 32-bit integers byte by byte, whatever the machine's own byte order, and wraps the C
 * library's random generator.
 */
#include "core/numeric.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <random>

namespace numeric {

uint32_t getULongLittleEndian(const unsigned char* bytes) {
  // Widened before the shift, since a byte moved up 24 places as an int could reach the sign bit.
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
         uint32_t(bytes[3]) << 24;
}

void putULongLittleEndian(unsigned char* destination, uint32_t value) {
  destination[0] = value & 0xff;
  destination[1] = (value >> 8) & 0xff;
  destination[2] = (value >> 16) & 0xff;
  destination[3] = (value >> 24) & 0xff;
}

// The factor is 2 to the power -31, so even the largest value, 2147483647, stays below 1.
double rnd0to1() { return double(random()) * 4.656612873077393e-10; }

void seedRandom(bool fixed, uint32_t seed) {
  if (!fixed) {
    std::random_device entropy;  // the system's entropy source
    seed = entropy();
  }
  srandom(seed);
}

const char* verifyDataTypeSizes() {
  static_assert(CHAR_BIT == 8 && sizeof(int32_t) == 4 && sizeof(double) == 8);
  return nullptr;
}

}  // namespace numeric
