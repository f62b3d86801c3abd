// The glyphs the title layout and shading read: per code point a record with
// the glyph's bounds, the start of its outline and its four edge markers, and
// the outline values themselves. Normally the processed built-in title font;
// tests hand in small outlines of their own.
#pragma once
#include <cstdint>

namespace title {

// One character's glyph. Outline coordinates are glyph units: baseline
// y = 0, cap line y = 54, left side x = 0. Edge offsets count from start and
// name the plain point that begins the edge, or -1 for none.
struct TitleGlyphRecord {
  double width = 54;   // greatest x, 54 for a glyph that has none
  double top = 54;     // greatest y, at least 54
  double bottom = 0;   // smallest y, at most 0
  int32_t start = 1;   // index of the glyph's first outline value
  int32_t topLeftEdge = -1;
  int32_t topRightEdge = -1;
  int32_t bottomLeftEdge = -1;
  int32_t bottomRightEdge = -1;
};

struct TitleGlyphSet {
  const double* font = nullptr;             // the outline values
  const TitleGlyphRecord* glyph = nullptr;  // indexed by code point
  int32_t glyphs = 0;                       // records in glyph

  const TitleGlyphRecord& record(int32_t code) const { return glyph[code]; }
  const double* outline(int32_t code) const { return font + glyph[code].start; }
};

// The processed built-in font; empty (glyphs 0) until it has been processed.
TitleGlyphSet builtInTitleGlyphs();

}  // namespace title
