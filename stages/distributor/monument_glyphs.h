// The glyphs the monument is built from: the outline values of a distributor
// font and one record per code point (width and outline start). Normally the
// processed built-in font; tests hand in small outlines of their own.
// Read-only while workers run.
#pragma once
#include <cstdint>

#include "stages/distributor/distributor_font.h"

namespace distributor {

struct MonumentGlyphSet {
  const double* font = nullptr;
  const DistributorGlyphRecord* glyph = nullptr;  // indexed by code point
  int32_t glyphs = 0;                             // records in glyph

  const DistributorGlyphRecord& record(int32_t code) const { return glyph[code]; }
  const double* outline(int32_t code) const { return font + glyph[code].start; }
};

// The processed built-in font; empty (glyphs 0) until processDistributorFont
// has run.
inline MonumentGlyphSet builtInMonumentGlyphs() {
  if (DistributorGlyphs <= 0 || DistributorGlyph.size() < size_t(DistributorGlyphs)) return {};
  return {DistributorFont, DistributorGlyph.data(), DistributorGlyphs};
}

}  // namespace distributor
