/*
 * Checks the seven stage texts character by character against the loaded fonts and words the
 * result as warnings. missingGlyphWarnings runs the chain: stageCopies gathers the pointers,
 * findMissingGlyphs tests each text against the font in the same place of its table, and
 * describeMissingGlyphs turns each entry into a sentence. Fonts and texts are global and read at
 * the time of the call, so they must be loaded and prepared before it.
 */
#include "app/missing_glyphs.h"

#include <algorithm>
#include <cstdio>

#include "stages/distributor/distributor_font.h"
#include "stages/distributor/distributor_text.h"
#include "stages/filmco/film_co_font.h"
#include "stages/title/title_font.h"
#include "text/cbf_font.h"
#include "text/long_string.h"
#include "text/normalization.h"
#include "text/stage_texts.h"
#include "text/utf8.h"

namespace glyphs {

namespace {

// How many characters a description names before it only counts the rest.
constexpr size_t NamedCharacters = 3;

// An outline font's record array: a code without a glyph of its own keeps
// the box glyph's outline, that of code 0.
template <typename Record>
bool outlineHasGlyph(const std::vector<Record>& glyphs, int32_t c) {
  // A code past the end of the array has no glyph. The size test also turns away an empty array,
  // for code 0 too, before glyphs[0] is read.
  if (c < 0 || size_t(c) >= glyphs.size()) return false;
  return c == 0 || glyphs[size_t(c)].start != glyphs[0].start;
}

bool distributorHasGlyph(int32_t c) { return outlineHasGlyph(distributor::DistributorGlyph, c); }
bool filmCoHasGlyph(int32_t c) { return outlineHasGlyph(filmco::FilmCoGlyph, c); }
bool titleHasGlyph(int32_t c) { return outlineHasGlyph(title::TitleGlyph, c); }

struct StageFont {
  const char* label;
  bool loaded;
  bool (*has)(int32_t c);  // for the outline fonts
  cbf::Cbf bitmap;         // for the bitmap fonts
};

bool drawn(const StageFont& font, int32_t c) {
  // Rows with a bitmap font have a null `has`, so this may be called only once the row is known to
  // be loaded.
  return font.bitmap ? cbf::cbfHasGlyph(font.bitmap, c) : font.has(c);
}

std::string utf8Of(int32_t c) {
  int32_t text[2] = {c, 0};
  return text::convertLongStrToUtf8(text);
}

bool isControl(int32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

StageTexts stageCopies() {
  return {texts::DistributorText, texts::DistInfoText, texts::FilmCoText, texts::FilmCoIncText,
          texts::IntroText,       texts::TitleText,    texts::CrawlText};
}

std::vector<MissingGlyphs> findMissingGlyphs(const StageTexts& texts) {
  // The rows must keep the order of StageTexts, since one index picks both the text and its font.
  const StageFont fonts[7] = {
      {"Distributor", !distributor::DistributorGlyph.empty(), distributorHasGlyph, nullptr},
      {"Distributor information", cbf::CbfDistInfo != nullptr, nullptr, cbf::CbfDistInfo},
      {"Film company", !filmco::FilmCoGlyph.empty(), filmCoHasGlyph, nullptr},
      {"Film company suffix", !filmco::FilmCoGlyph.empty(), filmCoHasGlyph, nullptr},
      {"Intro", cbf::CbfIntro != nullptr, nullptr, cbf::CbfIntro},
      {"Title", !title::TitleGlyph.empty(), titleHasGlyph, nullptr},
      {"Crawl", cbf::CbfCrawl != nullptr, nullptr, cbf::CbfCrawl},
  };
  std::vector<MissingGlyphs> found;
  for (size_t k = 0; k < texts.size(); k++) {
    if (!fonts[k].loaded || texts[k] == nullptr) continue;
    // The + 1 copies the ending zero, which stops the loop below. Working on a copy lets the case
    // rule change letters without touching the stage's own text.
    std::vector<int32_t> shown(texts[k], texts[k] + text::longStrLength(texts[k]) + 1);
    // The monument's letters are the distributor text with its case rule.
    if (k == 0) distributor::fixDistributorCase(shown.data());
    MissingGlyphs missing{fonts[k].label, {}};
    for (size_t i = 0; shown[i] != 0; i++) {
      const int32_t c = shown[i];
      if (c == text::PlaceholderChar || c == text::CarriageReturn || c == text::LineFeed) continue;
      if (drawn(fonts[k], c)) continue;
      if (std::find(missing.characters.begin(), missing.characters.end(), c) ==
          missing.characters.end())
        missing.characters.push_back(c);
    }
    if (!missing.characters.empty()) found.push_back(std::move(missing));
  }
  return found;
}

std::string describeMissingGlyphs(const MissingGlyphs& missing) {
  std::string out = std::string(missing.text) + ": no glyph for ";
  const size_t named = std::min(missing.characters.size(), NamedCharacters);
  for (size_t i = 0; i < named; i++) {
    const int32_t c = missing.characters[i];
    // Large enough for any value: "U+", at most eight hex digits and the ending zero take 11
    // bytes.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    if (i > 0) out += ", ";
    // Written out raw, a code such as 0x1B could start an escape sequence in a terminal.
    if (isControl(c)) {
      out += code;
      continue;
    }
    out += '"';
    // Without a base of its own the mark would combine with the opening quote.
    if (text::combiningClass(c) != 0) out += "\u25CC";
    out += utf8Of(c);
    out += "\" (";
    out += code;
    out += ')';
  }
  if (missing.characters.size() > named)
    out += " and " + std::to_string(missing.characters.size() - named) + " more";
  return out;
}

std::vector<std::string> missingGlyphWarnings() {
  std::vector<std::string> warnings;
  for (const MissingGlyphs& m : findMissingGlyphs(stageCopies()))
    warnings.push_back(describeMissingGlyphs(m));
  return warnings;
}

}  // namespace glyphs
