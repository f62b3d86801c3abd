// The title logo: the title text laid out as a block of kerned rows on a
// 2.35 : 1 movie screen, drawn as a yellow band around a black core that
// recedes into the starfield. The driver prepares it on entering stage 16 and
// for the title preview; the crawl's pixel function composes it.
//
// Title units: a title unit equals a screen unit when the viewing distance
// (crawl::TitleDist) is 1; a screen point times TitleDist is a title point.
// y points up and the block is centred on (0, 0).
#pragma once
#include <cstdint>

#include "stages/title/title_glyph_set.h"

namespace title {

constexpr int32_t MaxTitleChars = 45;

// One laid-out character. Glyph point (gx, gy) lies at title
// (left + gx * s, baseY + gy * s), s = TitleGlyphToMovieScreenRatio.
struct TitleCharRecord {
  int32_t glyph = 0;  // code point, the index of its glyph record
  double left = 0;    // title x of the glyph's x = 0
  double capY = 0;    // title y of the glyph's y = 54
  double right = 0;   // title x of the glyph's x = width
  double baseY = 0;   // title y of the glyph's y = 0
  double lowY = 0;    // title y of the glyph's lowest point
  double highY = 0;   // title y of the glyph's highest point
  uint8_t firstInRow = 0;
  uint8_t inFirstRow = 0;
  uint8_t lastInRow = 0;
  uint8_t inLastRow = 0;
};

// The layout, written by prepareToDrawTitleImage on the main thread while no
// worker runs; the workers read it without locks.
inline TitleCharRecord TitleChar[MaxTitleChars];
inline int32_t TitleChars = 0;
inline double TitleGlyphToMovieScreenRatio = 0;  // title units per glyph unit
inline double TitleMovieScreenWidth = 0;         // the widest row in title units
// The glyphs the layout was made with, which the shading reads.
inline TitleGlyphSet TitleGlyphsInUse;

// Records the frame planes, normalises texts::TitleText and lays it out with
// the built-in title font. Lays out nothing while that font is not processed.
void prepareToDrawTitleImage(unsigned char** planes, int32_t rowBytes);

// Height of the first title character's letters in screen units at
// distance 1 (cap height minus base height); 0 when there is no title.
double firstTitleCharHeight();

// Marks the screen area the title can cover at the current TitleDist, with
// a small margin, in the given raster layers (the title preview).
void forceRasterTitlePreview(bool low, bool high);

}  // namespace title
