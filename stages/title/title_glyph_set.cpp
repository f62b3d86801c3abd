#include "stages/title/title_glyph_set.h"

namespace title {

TitleGlyphSet builtInTitleGlyphs() { return {}; }

}  // namespace title
