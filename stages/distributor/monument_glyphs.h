// The glyphs the monument is built from: the outline values of a distributor
// font and one record per code point (width and outline start). Normally the
// processed built-in font; tests hand in small outlines of their own.
// Read-only while workers run.
#pragma once
#include <cstdint>

namespace distributor {

struct MonumentGlyphRecord {
  double width = 2;   // greatest x plus 1, glyph units
  int32_t start = 1;  // index of the outline's first value in the font
};

struct MonumentGlyphSet {
  const double* font = nullptr;
  const MonumentGlyphRecord* glyph = nullptr;  // indexed by code point
  int32_t glyphs = 0;                          // records in glyph

  const MonumentGlyphRecord& record(int32_t code) const { return glyph[code]; }
  const double* outline(int32_t code) const { return font + glyph[code].start; }
};

}  // namespace distributor
