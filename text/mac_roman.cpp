/*
 * Maps Mac OS Roman to Unicode, for single codes and for whole byte strings, through one table
 * indexed from code 128.
 */
#include "text/mac_roman.h"

#include "text/character_tables.h"

namespace text {

void convertMacCharToUnicode(int32_t& code) {
  if (code >= 128 && code <= 255) {
    code = MacRomanToUnicode[code - 128];
  } else if (code < 0) {
    code = -code;
  }
}

void convertMacStrToUnicodeLongStr(int32_t* destination, const char* source, int32_t bound) {
  if (destination == nullptr) return;
  int32_t n = 0;
  if (source != nullptr) {
    // Read as unsigned, since a high byte in a signed char would be negative.
    const auto* p = reinterpret_cast<const unsigned char*>(source);
    for (; n < bound && p[n] != 0; ++n) {
      destination[n] = p[n] < 128 ? p[n] : MacRomanToUnicode[p[n] - 128];
    }
  }
  destination[n] = 0;
}

}  // namespace text
