// The start-up check and record build shared by the three outline fonts
// (title, distributor, film company): one walk over a font table that refuses
// what the font's rules refuse, converts each glyph's code to Unicode and
// counts the records, then one pass that hands each glyph to the font's own
// reader.
//
// A table is a run of glyphs ended by an end marker (-993) standing where a
// character code is expected. A glyph is its character code (case-table
// notation: 128..255 Mac OS Roman bytes, negative values negated Unicode),
// the font's header values, and its spline outline (outline_stream.h) ended
// by an end marker. Each font says which outlines it accepts.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "core/message.h"
#include "geometry/outline_stream.h"

namespace geometry {

// Whether and when a font checks that its table opens with the box glyph
// (code 0). The moment decides which message a table with several faults
// gets.
enum class BoxGlyphCheck {
  None,
  AtFirstCode,  // before anything past the first code is read
  AfterScan,    // once the whole table and the record limits have passed
};

// What one font's table looks like and the messages its check gives.
struct OutlineFontRules {
  int32_t headerValues = 0;  // values between a glyph's code and its outline
  BoxGlyphCheck boxCheck = BoxGlyphCheck::None;
  // Index of the end marker of the outline starting at start, or -1 for an
  // outline the font refuses or one that runs past count values. Must read
  // no value at or past count.
  int32_t (*outlineEnd)(const double* font, int32_t count, int32_t start) = nullptr;
  int64_t glyphsMin = 1;  // fewest records a font may have
  int64_t glyphsMax = 0;  // most records the record array can hold
  // The width, the box glyph's, that a record still 0 wide gets once every
  // glyph is read (a code without a glyph, or a glyph reaching no further
  // right than its left side); only the codes below emptyWidthCodes get it.
  double emptyWidth = 0;
  int64_t emptyWidthCodes = std::numeric_limits<int64_t>::max();
  // A glyph that runs past the table's end or has a refused outline, and
  // the box glyph not first.
  const char* corruptMessage = nullptr;
  // A code outside the reach of the case-table notation.
  const char* invalidCharacterMessage = nullptr;
  const char* rangeMessage = nullptr;      // more than glyphsMax records
  const char* tooFewMessage = nullptr;     // fewer than glyphsMin records
  const char* duplicateMessage = nullptr;  // the records are built already
  const char* memoryMessage = nullptr;     // no room for the records
  // A glyph the font's reader refuses once the table has passed the walk.
  const char* refusedGlyphMessage = nullptr;
};

// Walks the table's count values glyph by glyph, converting each code to
// Unicode in place, and sets glyphCount to the highest code plus one (zero
// for a table without glyphs). Returns the first refusal met: the codes
// before it stay converted. Reads no value at or past count.
Message scanOutlineFont(double* font, int32_t count, const OutlineFontRules& rules,
                        int64_t& glyphCount);

// Reads the glyph whose code stands at codeIndex into its record, whose
// start already holds the index of the outline's first value. Returns the
// index of the outline's end marker, or -1 for a glyph the font refuses.
// Runs on a scanned table only, so it may read without bounds checks.
template <class Record>
using OutlineGlyphReader = int32_t (*)(const double* font, int32_t codeIndex, Record& record);

// Scans the table, then builds one default record per code below glyphCount
// and hands each glyph, in table order, to read with the record of its code:
// a later glyph of the same code reads into the record an earlier one left.
// Last, the records still 0 wide get the empty width. glyphs must be empty
// on entry; Record has a start and a width.
template <class Record>
Message buildOutlineFont(double* font, int32_t count, const OutlineFontRules& rules,
                         OutlineGlyphReader<Record> read, std::vector<Record>& glyphs,
                         int32_t& glyphCount) {
  // Refused before the walk: it would convert the converted codes again.
  if (!glyphs.empty()) return rules.duplicateMessage;
  glyphCount = 0;
  int64_t needed = 0;
  if (Message failure = scanOutlineFont(font, count, rules, needed)) return failure;
  try {
    glyphs.assign(static_cast<size_t>(needed), Record{});
  } catch (const std::bad_alloc&) {
    return rules.memoryMessage;
  }
  glyphCount = static_cast<int32_t>(needed);
  // The records stay allocated when a glyph is refused, so that a second
  // build is refused instead of converting the codes again.
  for (int32_t i = 0; font[i] != EndMarker;) {
    Record& record = glyphs[static_cast<size_t>(font[i])];
    record.start = i + 1 + rules.headerValues;
    const int32_t end = read(font, i, record);
    if (end < 0) return rules.refusedGlyphMessage;
    i = end + 1;
  }
  const int64_t widened = std::min(needed, rules.emptyWidthCodes);
  for (int64_t code = 0; code < widened; code++)
    if (glyphs[static_cast<size_t>(code)].width == 0)
      glyphs[static_cast<size_t>(code)].width = rules.emptyWidth;
  return std::nullopt;
}

}  // namespace geometry
