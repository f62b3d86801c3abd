// The start-up check shared by the three outline fonts (title, distributor,
// film company): one walk over a font table that refuses what the font's
// rules refuse, converts each glyph's code to Unicode and counts the records.
//
// A table is a run of glyphs ended by an end marker (-993) standing where a
// character code is expected. A glyph is its character code (case-table
// notation: 128..255 Mac OS Roman bytes, negative values negated Unicode),
// the font's header values, and its spline outline (outline_stream.h) ended
// by an end marker. Each font says which outlines it accepts.
#pragma once
#include <cstdint>

#include "core/message.h"

namespace geometry {

// What one font's table looks like and the messages its check gives.
struct OutlineFontRules {
  int32_t headerValues = 0;  // values between a glyph's code and its outline
  bool boxFirst = false;     // the first glyph must be code 0, the box
  // Index of the end marker of the outline starting at start, or -1 for an
  // outline the font refuses or one that runs past count values. Must read
  // no value at or past count.
  int32_t (*outlineEnd)(const double* font, int32_t count, int32_t start) = nullptr;
  int64_t glyphsMin = 1;  // fewest records a font may have
  int64_t glyphsMax = 0;  // most records the record array can hold
  // A glyph that runs past the table's end or has a refused outline, and
  // the box glyph not first.
  const char* corruptMessage = nullptr;
  // A code outside the reach of the case-table notation.
  const char* invalidCharacterMessage = nullptr;
  const char* rangeMessage = nullptr;   // more than glyphsMax records
  const char* tooFewMessage = nullptr;  // fewer than glyphsMin records
};

// Walks the table's count values glyph by glyph, converting each code to
// Unicode in place, and sets glyphCount to the highest code plus one (zero
// for a table without glyphs). Returns the first refusal met: the codes
// before it stay converted. Reads no value at or past count.
Message scanOutlineFont(double* font, int32_t count, const OutlineFontRules& rules,
                        int64_t& glyphCount);

}  // namespace geometry
