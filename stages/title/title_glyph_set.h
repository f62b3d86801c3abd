// The glyphs the title layout and shading read: per code point a record with
// the glyph's bounds, the start of its outline and its four edge markers, and
// the outline values themselves. Normally the processed built-in title font;
// tests hand in small outlines of their own.
#pragma once
#include <cstdint>

#include "stages/title/title_font.h"

namespace title {

struct TitleGlyphSet {
  const double* font = nullptr;             // the outline values
  const TitleGlyphRecord* glyph = nullptr;  // indexed by code point
  int32_t glyphs = 0;                       // records in glyph

  const TitleGlyphRecord& record(int32_t code) const { return glyph[code]; }
  const double* outline(int32_t code) const { return font + glyph[code].start; }
};

// The processed built-in font (TitleFont, TitleGlyph); empty (glyphs 0)
// until processTitleFont has run.
TitleGlyphSet builtInTitleGlyphs();

}  // namespace title
