// Start-up processing of the title font: the rules its table is checked by
// and the reader of its glyph records with their edge markers (the walk
// itself is geometry/outline_font_scan's), and the clean-up of the typed
// title.
#include "stages/title/title_font.h"

#include <algorithm>

#include "geometry/outline_font_scan.h"
#include "geometry/outline_stream.h"
#include "text/letter_case.h"
#include "text/long_string.h"
#include "text/typographic_quotes.h"

namespace title {

namespace {

using geometry::AutoArcMarker;
using geometry::ControlMarker;
using geometry::EndMarker;
using geometry::LoopMarker;
using geometry::PartMarker;

// Index of the end marker of the outline starting at i, or -1 when it runs
// past the table's end. A record may be opened by a loop marker, then a part
// marker, then the -999 of a control point.
int32_t outlineEnd(const double* font, int32_t count, int32_t i) {
  for (;;) {
    if (i >= count) return -1;
    if (font[i] == EndMarker) return i;
    if (font[i] == LoopMarker && ++i >= count) return -1;
    if (font[i] == PartMarker && ++i >= count) return -1;
    if (font[i] == ControlMarker && ++i >= count) return -1;
    i += font[i] == AutoArcMarker ? 1 : 2;
  }
}

const geometry::OutlineFontRules TitleFontRules{
    .outlineEnd = outlineEnd,
    .glyphsMax = TitleGlyphsMax,
    .emptyWidth = 54,
    .corruptMessage = "The Title font appears to be corrupt.",
    .invalidCharacterMessage = "Invalid character found by processorTitleFont.",
    .rangeMessage = "Range-of-int4 overrun found by processorTitleFont.",
    .tooFewMessage = "No glyphs found in Title font.",
    .duplicateMessage = "Duplicate allocation of TitleGlyph found by processorTitleFont.",
    .memoryMessage = "Memory allocation failure in processorTitleFont.",
    .refusedGlyphMessage =
        "One of the Title font\u2019s glyphs is too large; try increasing the size limit.",
};

bool closesLoop(double value) { return value == LoopMarker || value == EndMarker; }

// What one outline contributes to its code point's record.
struct OutlineFindings {
  int32_t topLeft = -1, topRight = -1, bottomLeft = -1, bottomRight = -1;
  double topRightX = 0, bottomRightX = 0;
};

// The edge tests for plain point P = (x, y) followed by plain point (nx, ny).
void testEdges(double x, double y, double nx, double ny, int32_t offset, OutlineFindings& f) {
  if (x == 0 && y == 0 && nx == 0 && ny == TitleBottomBandTop) f.bottomLeft = offset;
  if (x == 0 && y == TitleTopBandBottom && nx == 0 && ny == TitleCapHeight) f.topLeft = offset;
  // Right edges: the rightmost wins, the first found among equal x.
  if (x > f.topRightX && y == TitleCapHeight && nx == x && ny == TitleTopBandBottom) {
    f.topRightX = x;
    f.topRight = offset;
  }
  if (x > f.bottomRightX && y == TitleBottomBandTop && nx == x && ny == 0) {
    f.bottomRightX = x;
    f.bottomRight = offset;
  }
}

// Second pass over one glyph: widens the record's bounds and records its
// edges. Returns the index of its end marker, or -1 when the outline holds
// more values than the shading can copy.
int32_t readOutline(const double* font, int32_t, TitleGlyphRecord& record) {
  const int32_t start = record.start;
  OutlineFindings found;
  int32_t i = start;
  int32_t loopStart = start;
  for (;;) {
    if (font[i] == EndMarker) break;
    if (font[i] == LoopMarker) loopStart = ++i;
    if (font[i] == PartMarker) {
      if (i == loopStart) loopStart++;
      i++;
    }
    if (font[i] == AutoArcMarker) {
      i++;
      continue;
    }
    const bool control = font[i] == ControlMarker;
    const int32_t at = control ? i + 1 : i;
    const double x = font[at], y = font[at + 1];
    record.width = std::max(record.width, x);
    record.top = std::max(record.top, y);
    record.bottom = std::min(record.bottom, y);
    const int32_t next = at + 2;
    if (!control) {
      const int32_t nextRecord = closesLoop(font[next]) ? loopStart : next;
      const double v = font[nextRecord];
      if (v != ControlMarker && v != AutoArcMarker)
        testEdges(x, y, font[nextRecord], font[nextRecord + 1], i - start, found);
    }
    i = next;
  }
  if (i + 1 - start > TitleOutlineMaxValues) return -1;
  // A later definition of the same code replaces the edges it has.
  if (found.topLeft >= 0) record.topLeftEdge = found.topLeft;
  if (found.topRight >= 0) record.topRightEdge = found.topRight;
  if (found.bottomLeft >= 0) record.bottomLeftEdge = found.bottomLeft;
  if (found.bottomRight >= 0) record.bottomRightEdge = found.bottomRight;
  return i;
}

}  // namespace

Message processTitleFontTable(double* font, int32_t elementCount,
                              std::vector<TitleGlyphRecord>& glyphs, int32_t& glyphCount) {
  return geometry::buildOutlineFont(font, elementCount, TitleFontRules, readOutline, glyphs,
                                   glyphCount);
}

Message processTitleFont() {
  TitleGlyphs = 0;
  return processTitleFontTable(TitleFont, TitleFont_elementCount, TitleGlyph, TitleGlyphs);
}

void prepTitleText(int32_t* text) {
  text::straightQuotesToDirectional(text);
  text::stripExtraSpaces(text);
  text::forceAtLeastOneChar(text);
  text::forceUpperCase(text);
}

}  // namespace title
