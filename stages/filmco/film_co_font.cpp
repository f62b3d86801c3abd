// Start-up processing of the film-company font: the rules its table is
// checked by and the reader of its glyph records with the flags that decide
// how each letter meets the base arc (the walk itself is
// geometry/outline_font_scan's).
#include "stages/filmco/film_co_font.h"

#include <algorithm>
#include <cmath>

#include "geometry/outline_font_scan.h"
#include "geometry/outline_stream.h"

namespace filmco {

namespace {

using geometry::AutoArcMarker;
using geometry::CentredArcMarker;
using geometry::ControlMarker;
using geometry::EndMarker;
using geometry::LoopMarker;
using geometry::SectionMarker;

// A table that runs past its end, or lacks the box glyph and the codes below
// 256 that every missing character falls back on.
const char* const CorruptMessage = "The Film Company font appears to be corrupt.";

// The codes below 256 always have records: missing ones draw as the box.
constexpr int32_t FilmCoGlyphsMin = 256;

bool opensLoop(double value) { return value == LoopMarker || value == SectionMarker; }

// Values taken by the record at i, its opening marker not included.
int32_t recordValues(double value) {
  if (value == CentredArcMarker || value == ControlMarker) return 3;
  if (value == AutoArcMarker) return 1;
  return 2;
}

// Index of the end marker of the outline starting at start, or -1 when the
// outline runs past the table's end.
int32_t outlineEnd(const double* font, int32_t count, int32_t start) {
  int32_t i = start;
  for (;;) {
    if (i >= count) return -1;
    if (font[i] == EndMarker) return i;
    if (opensLoop(font[i])) {
      i++;
      continue;
    }
    i += recordValues(font[i]);
  }
}

const geometry::OutlineFontRules FilmCoFontRules{
    .headerValues = FilmCoHeaderValues - 1,
    .boxCheck = geometry::BoxGlyphCheck::AfterScan,
    .outlineEnd = outlineEnd,
    .glyphsMin = FilmCoGlyphsMin,
    .glyphsMax = FilmCoGlyphsMax,
    .emptyWidth = 32,
    .emptyWidthCodes = FilmCoGlyphsMin,  // higher codes without a glyph take no room
    .corruptMessage = CorruptMessage,
    .invalidCharacterMessage = "Invalid character found by processorFilmCoFont.",
    .rangeMessage = "Range-of-int4 overrun found by processorFilmCoFont.",
    .tooFewMessage = CorruptMessage,
    .duplicateMessage = "Duplicate allocation of FilmCoGlyph found by processorFilmCoFont.",
    .memoryMessage = "Memory allocation failure in processorFilmCoFont.",
};

// Reads one entry's header and outline into its record. Returns the index of
// the outline's end marker.
int32_t readEntry(const double* font, int32_t codeIndex, FilmCoGlyphRecord& record) {
  const int32_t start = record.start;
  record.flatTop = record.flatBottom = record.reachesTop = record.dipsBelowLow = 0;
  record.sectionLow = font[codeIndex + 1];
  record.sectionHigh = font[codeIndex + 2];
  record.strokeWeight = font[codeIndex + 3];
  record.tightening = font[codeIndex + 4];
  record.overshoot = static_cast<uint8_t>(static_cast<int32_t>(font[codeIndex + 5]));

  int32_t loopStart = start;
  int32_t i = start;
  while (font[i] != EndMarker) {
    if (opensLoop(font[i])) {
      loopStart = ++i;
      continue;
    }
    const double value = font[i];
    if (value == CentredArcMarker || value == ControlMarker || value == AutoArcMarker) {
      i += recordValues(value);
      continue;
    }
    const double x = font[i], y = font[i + 1];
    record.width = std::max(record.width, x + 16);
    int32_t next = i + 2;
    if (opensLoop(font[next]) || font[next] == EndMarker) next = loopStart;
    const double nextValue = font[next];
    if (nextValue != CentredArcMarker && nextValue != ControlMarker && nextValue != AutoArcMarker) {
      const double nx = nextValue, ny = font[next + 1];
      if (y >= FilmCoCellTop || ny >= FilmCoCellTop) record.reachesTop = 1;
      if (y < record.sectionLow || ny < record.sectionLow) record.dipsBelowLow = 1;
      if (std::abs(x - nx) > FilmCoFlatEdgeMin) {
        if (y == FilmCoCellTop && ny == FilmCoCellTop) record.flatTop = 1;
        if (y == FilmCoCellBottom && ny == FilmCoCellBottom) record.flatBottom = 1;
      }
    }
    i += 2;
  }
  return i;
}

}  // namespace

Message processFilmCoFontTable(double* font, int32_t elementCount,
                               std::vector<FilmCoGlyphRecord>& glyphs, int32_t& glyphCount) {
  return geometry::buildOutlineFont(font, elementCount, FilmCoFontRules, readEntry, glyphs,
                                   glyphCount);
}

Message processFilmCoFont() {
  FilmCoGlyphs = 0;
  return processFilmCoFontTable(FilmCoFont, FilmCoFont_elementCount, FilmCoGlyph, FilmCoGlyphs);
}

const FilmCoGlyphRecord& filmCoGlyphFor(int32_t code) {
  if (code < 0 || code >= FilmCoGlyphs) code = 0;
  return FilmCoGlyph[static_cast<size_t>(code)];
}

void compressFilmCoGlyphSections(double& y, double left, double top, double right, double bottom,
                                 double width, double sectionLow, double sectionHigh,
                                 double strokeWeight) {
  const double r = (right - left) / (top - bottom) / width * 32 * strokeWeight;
  if (r >= 1) return;
  const double lo = bottom + (top - bottom) * (0.5 + sectionLow / 32);
  const double hi = bottom + (top - bottom) * (0.5 + sectionHigh / 32);
  if (y <= lo) {
    y = bottom + (y - bottom) * r;
  } else if (y > hi) {
    y = top + (y - top) * r;
  } else {
    const double m = (lo + hi) / 2;
    y = m + (y - m) * r;
  }
}

}  // namespace filmco
