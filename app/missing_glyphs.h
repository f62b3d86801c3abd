// The characters of the seven texts that no font of their stage can draw:
// the monument shows a box for them, the film-company logo nothing, the
// bitmap fonts their fallback glyph. The control window's error line and
// `titlegen render` and `info` warn about them. Plain functions of the
// stage copies (composed and prepared, capitals applied where the stage
// shows capitals) and the loaded fonts; main thread.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace glyphs {

// The stage copies in the order of the controls: distributor, information,
// film company, suffix, intro, title, crawl.
using StageTexts = std::array<const int32_t*, 7>;
StageTexts stageCopies();

struct MissingGlyphs {
  const char* text;                 // the control's label: "Film company"
  std::vector<int32_t> characters;  // each once, in the order they first appear
};

// One entry per text that holds such characters, in the order above. Line
// breaks and the placeholder of an empty text are not drawn and never
// missing; a stage whose font is not loaded is not checked.
std::vector<MissingGlyphs> findMissingGlyphs(const StageTexts& texts);

// `Film company: no glyph for "Д" (U+0414), "М" (U+041C), "Ф" (U+0424) and 2
// more`: a few characters, then how many others. A control character is
// named by its code alone, a combining mark on a dotted circle.
std::string describeMissingGlyphs(const MissingGlyphs& missing);

// The descriptions for the current stage copies.
std::vector<std::string> missingGlyphWarnings();

}  // namespace glyphs
