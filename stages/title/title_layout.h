// Title layout: breaks the title text at spaces into kerned rows while that
// brings the block nearer to a 2.35 : 1 movie screen (at most 20 rows),
// scales the block to fit the screen and places one TitleChar per character,
// leaving room for the stretched bars of the outer letters.
// Main thread only; writes the layout globals of title_stage.h.
#pragma once
#include <cstdint>

#include "stages/title/title_glyph_set.h"

namespace title {

constexpr int32_t MaxTitleRows = 20;

// One row of the block: characters start ... end - 1 of the text, its width
// in glyph units with the room kept for stretched bars, and its bounds.
struct TitleRow {
  int32_t start = 0, end = 0;
  double width = 0;
  double bottom = 0, top = 54;
};

struct TitleBlock {
  TitleRow rows[MaxTitleRows];
  int32_t count = 0;
  double maxWidth = 0;  // the widest row
  double height = 0;    // rows and the 3-unit gaps between them
};

// The bounds of characters first ... end - 1 of text: bottom = min(0, the
// smallest glyph bottom), top = max(54, the greatest glyph top).
void findTitleRowTopBot(const TitleGlyphSet& glyphs, const int32_t* text, int32_t first,
                        int32_t end, double& bottom, double& top);

// Breaks text (at least one character) into rows: the widest row is split
// at the space nearest its middle for as long as the block stays at least
// 2.35 : 1, and once more if that brings it nearer to 2.35 : 1.
TitleBlock breakTitleIntoRows(const TitleGlyphSet& glyphs, const int32_t* text);

// Lays out text (at least one character, every code below glyphs.glyphs)
// and fills TitleChar, TitleChars, TitleGlyphToMovieScreenRatio,
// TitleMovieScreenWidth and TitleGlyphsInUse, and caches the characters'
// black cores. An empty text lays out nothing.
void layoutTitle(const TitleGlyphSet& glyphs, const int32_t* text);

}  // namespace title
