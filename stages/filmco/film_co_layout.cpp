// The three layout passes of the name, the suffix's layout, and the fitting
// of round and pointed letters to the arcs.
#include "stages/filmco/film_co_layout.h"

#include <algorithm>
#include <cmath>

#include "stages/filmco/base_arc.h"
#include "stages/filmco/film_co_clearance.h"
#include "stages/filmco/film_co_font.h"
#include "text/stage_texts.h"

namespace filmco {

namespace {

// The name spans this much of the screen once it is long enough (total
// glyph width U of 16.5 or more); shorter names shrink with sqrt(U / 16.5).
constexpr double NameSpan = 1.153;
constexpr double NameFullWidth = 16.5;
constexpr double SuffixSpan = 0.27672;
constexpr double SuffixFullWidth = 10.5;
// A letter reaching from -0.169 to 0.169.
constexpr double FullLetterHeight = 0.338;

void replaceUnknownCodes(int32_t* text) {
  for (; *text != 0; text++)
    if (*text < 0 || *text >= FilmCoGlyphs) *text = text::PlaceholderChar;
}

const FilmCoGlyphRecord& glyphOf(int32_t code) { return FilmCoGlyph[static_cast<size_t>(code)]; }

// The gap after a letter (in glyph widths of 16 units), less its tightening.
double gapAfter(int32_t code) { return 0.25 - glyphOf(code).tightening / 16; }

// Puts the cells side by side from x = 0, each as wide as its glyph (in
// widths of 16 units) with its gap after it but the last; returns their run.
template <typename Record>
double placeSideBySide(Record* records, const int32_t* text, int32_t count) {
  double x = 0;
  for (int32_t i = 0; i < count; i++) {
    records[i].code = text[i];
    records[i].left = x;
    x += glyphOf(text[i]).width / 16;
    records[i].right = x;
    if (i + 1 < count) x += gapAfter(text[i]);
  }
  return x;
}

// Centres the cells on x = 0 and scales their total run to span times f.
template <typename Record>
void centre(Record* records, int32_t count, double run, double span, double f) {
  for (int32_t i = 0; i < count; i++) {
    records[i].left = (records[i].left - run / 2) * span * f / run;
    records[i].right = (records[i].right - run / 2) * span * f / run;
  }
}

// The cell's x nearest to 0.
double nearestToCentre(double left, double right) {
  if (left <= 0 && right >= 0) return 0;
  return std::abs(left) < std::abs(right) ? left : right;
}

void fitNameLetter(FilmCoCharRecord& c) {
  const FilmCoGlyphRecord& g = glyphOf(c.code);
  c.bottom = fitBottomToArc(c.bottom, [&](double bottom) {
    return filmCoArcClearance(FilmCoFont + g.start, g, false, c.left, FilmCoTextBand, c.right,
                              bottom);
  });
  c.low = c.bottom;
}

void fitSuffixLetter(FilmCoIncCharRecord& c) {
  const FilmCoGlyphRecord& g = glyphOf(c.code);
  c.top = fitTopToArc(c.top, [&](double top) {
    return filmCoArcClearance(FilmCoFont + g.start, g, true, c.left, top, c.right, -FilmCoTextBand);
  });
}

}  // namespace

void layoutFilmCoName(int32_t* text) {
  FilmCoChars = 0;
  if (FilmCoGlyphs == 0) return;
  replaceUnknownCodes(text);
  const int32_t count = std::min(text::longStrLength(text), text::FilmCoCapacity);

  // First pass: side by side in glyph widths, centred.
  const double u = placeSideBySide(FilmCoChar, text, count);
  if (!(u > 0)) return;
  const double f = std::min(1.0, std::sqrt(u / NameFullWidth));
  FilmCoChars = count;
  centre(FilmCoChar, count, u, NameSpan, f);

  // Second pass: letters standing lower on the arc are drawn taller, so
  // they get proportionally wider.
  double x = 0;
  for (int32_t i = 0; i < count; i++) {
    FilmCoCharRecord& c = FilmCoChar[i];
    c.bottom =
        charMoreThanHalfOffLeftSideOfArc(i) ? -FilmCoTextBand : outerArcY((c.left + c.right) / 2);
    c.left = x;
    x += glyphOf(text[i]).width / 16 * (FilmCoTextBand - c.bottom) / FullLetterHeight;
    c.right = x;
    if (i + 1 < count) x += gapAfter(text[i]);
  }
  const double v = x;
  if (!(v > 0)) {
    FilmCoChars = 0;
    return;
  }
  centre(FilmCoChar, count, v, NameSpan, f);

  // Third pass: each letter's bottom where the arc is highest under it.
  for (int32_t i = 0; i < count; i++) {
    FilmCoCharRecord& c = FilmCoChar[i];
    c.bottom = charMoreThanHalfOffLeftSideOfArc(i) ? -FilmCoTextBand
                                                   : outerArcY(nearestToCentre(c.left, c.right));
    c.low = outerArcY(std::max(std::abs(c.left), std::abs(c.right)));
  }

  // Curved and slanted bottoms rest on the arc instead of being bent.
  for (int32_t i = 0; i < count; i++) {
    const FilmCoGlyphRecord& g = glyphOf(text[i]);
    if (!g.flatBottom && g.dipsBelowLow) fitNameLetter(FilmCoChar[i]);
  }
}

void layoutFilmCoSuffix(int32_t* text) {
  FilmCoIncChars = 0;
  if (FilmCoGlyphs == 0) return;
  replaceUnknownCodes(text);
  const int32_t count = std::min(text::longStrLength(text), text::FilmCoIncCapacity);

  const double u = placeSideBySide(FilmCoIncChar, text, count);
  if (!(u > 0)) return;
  const double f = std::min(1.0, std::sqrt(u / SuffixFullWidth));
  FilmCoIncChars = count;
  centre(FilmCoIncChar, count, u, SuffixSpan, f);

  for (int32_t i = 0; i < count; i++) {
    FilmCoIncCharRecord& c = FilmCoIncChar[i];
    c.top = innerArcY(std::max(std::abs(c.left), std::abs(c.right)));
  }
  for (int32_t i = 0; i < count; i++) {
    const FilmCoGlyphRecord& g = glyphOf(text[i]);
    if (!g.flatTop && g.reachesTop) fitSuffixLetter(FilmCoIncChar[i]);
  }
}

void layoutFilmCoTexts() {
  setBaseArcConstants();
  layoutFilmCoName(texts::FilmCoText);
  layoutFilmCoSuffix(texts::FilmCoIncText);
}

bool charMoreThanHalfOffLeftSideOfArc(int32_t i) {
  const FilmCoCharRecord& c = FilmCoChar[i];
  return BaseArcLimitL - c.left > (c.right - c.left) / 2;
}

bool shouldFilmCoCharArc(int32_t i) {
  if (charMoreThanHalfOffLeftSideOfArc(i)) return false;
  return glyphOf(FilmCoChar[i].code).flatBottom != 0;
}

}  // namespace filmco
