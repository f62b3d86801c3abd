#include "text/utf8.h"

namespace text {

namespace {

// Guards the counters; no real text comes near them.
constexpr int64_t MaxDecodedCodePoints = 2000000000;
constexpr int64_t MaxEncodedBytes = 1999999999;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Bytes that follow a lead byte; -1 for a continuation byte in lead place.
int continuationCount(unsigned char lead) {
  if (lead < 0x80) return 0;
  if (isContinuation(lead)) return -1;
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  return 3;
}

// Number of code points in source, or -1 when it is not acceptable UTF-8.
int64_t countValidCodePoints(const unsigned char* source) {
  int64_t count = 0;
  const unsigned char* p = source;
  while (*p != 0) {
    const unsigned char lead = *p++;
    const int following = continuationCount(lead);
    if (following < 0) return -1;
    for (int k = 0; k < following; ++k) {
      // The terminator is not a continuation byte, so a cut sequence fails here.
      if (!isContinuation(*p)) return -1;
      ++p;
    }
    if ((lead & 0xF8) == 0xF8) return -1;
    if (++count > MaxDecodedCodePoints) return -1;
  }
  return count;
}

// Surrogates and values above U+10FFFF have no UTF-8 form; carried on they
// would make every later writer produce invalid text.
bool isUnicodeScalar(int32_t c) { return c >= 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

constexpr int32_t PlaceholderCharacter = 1;

}  // namespace

void copyTextUtf8ToLongStr(int32_t* destination, const char* source, int32_t bound) {
  if (destination == nullptr) return;
  destination[0] = 0;
  if (source == nullptr) return;
  const auto* p = reinterpret_cast<const unsigned char*>(source);
  const int64_t count = countValidCodePoints(p);
  if (count < 0) return;
  const int64_t wanted = count < bound ? count : bound;
  int32_t n = 0;
  for (; n < wanted; ++n) {
    const unsigned char b0 = *p++;
    int32_t c;
    switch (continuationCount(b0)) {
      case 0:
        c = b0;
        break;
      case 1:
        c = ((b0 & 0x1F) << 6) + (p[0] & 0x3F);
        p += 1;
        break;
      case 2:
        c = ((b0 & 0x0F) << 12) + ((p[0] & 0x3F) << 6) + (p[1] & 0x3F);
        p += 2;
        break;
      default:
        c = ((b0 & 0x07) << 18) + ((p[0] & 0x3F) << 12) + ((p[1] & 0x3F) << 6) + (p[2] & 0x3F);
        p += 3;
        break;
    }
    destination[n] = isUnicodeScalar(c) ? c : PlaceholderCharacter;
  }
  destination[n] = 0;
}

const char* convertLongStrToUtf8(int32_t* text) {
  // Byte access may alias the code points; element i is read before any
  // byte at or beyond 4 * i is written.
  auto* out = reinterpret_cast<unsigned char*>(text);
  int64_t written = 0;
  for (int32_t i = 0; text[i] != 0 && written <= MaxEncodedBytes; ++i) {
    const int32_t c = text[i];
    if (!isUnicodeScalar(c)) {
      out[written++] = PlaceholderCharacter;
    } else if (c <= 0x7F) {
      out[written++] = static_cast<unsigned char>(c);
    } else if (c <= 0x7FF) {
      out[written++] = static_cast<unsigned char>(0xC0 + (c >> 6));
      out[written++] = static_cast<unsigned char>(0x80 + (c & 0x3F));
    } else if (c <= 0xFFFF) {
      out[written++] = static_cast<unsigned char>(0xE0 + (c >> 12));
      out[written++] = static_cast<unsigned char>(0x80 + ((c >> 6) & 0x3F));
      out[written++] = static_cast<unsigned char>(0x80 + (c & 0x3F));
    } else {
      out[written++] = static_cast<unsigned char>(0xF0 + (c >> 18));
      out[written++] = static_cast<unsigned char>(0x80 + ((c >> 12) & 0x3F));
      out[written++] = static_cast<unsigned char>(0x80 + ((c >> 6) & 0x3F));
      out[written++] = static_cast<unsigned char>(0x80 + (c & 0x3F));
    }
  }
  out[written] = 0;
  return reinterpret_cast<const char*>(text);
}

}  // namespace text
