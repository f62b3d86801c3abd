/*
 * Points a glyph set at the built-in font's tables, copying nothing.
 */
#include "stages/title/title_glyph_set.h"

namespace title {

TitleGlyphSet builtInTitleGlyphs() {
  // Fewer records than TitleGlyphs also yields the empty set.
  if (TitleGlyphs <= 0 || TitleGlyph.size() < size_t(TitleGlyphs)) return {};
  return {TitleFont, TitleGlyph.data(), TitleGlyphs};
}

}  // namespace title
