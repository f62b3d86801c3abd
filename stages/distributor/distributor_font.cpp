// Start-up processing of the distributor font: the rules its table is
// checked by and the reader of its glyph records (the walk itself is
// geometry/outline_font_scan's), and the glyph bounds the monument rows are
// sized by.
#include "stages/distributor/distributor_font.h"

#include <algorithm>
#include <cmath>

#include "geometry/outline_font_scan.h"
#include "geometry/outline_stream.h"

namespace distributor {

namespace {

using geometry::ControlMarker;
using geometry::EndMarker;
using geometry::LoopMarker;

// Marker values the distributor outlines may not hold: arcs, sections and
// parts, which the monument's walkers do not read.
bool isForeignMarker(double v) { return v >= -998 && v <= -994 && v != LoopMarker; }

// A coordinate must be a finite number that no reader could take for a marker.
bool isCoordinate(double v) {
  return std::isfinite(v) && !(v >= ControlMarker && v <= EndMarker && v == std::floor(v));
}

// Checks one outline starting at index i: loops of at least two point
// records (a loop without an edge has no inside and no bevel), only the
// records the grammar allows, and an end marker inside the table. Returns the
// index of the end marker, or -1 for a damaged outline.
int32_t checkOutline(const double* font, int32_t count, int32_t i) {
  int32_t loopRecords = 0;
  for (;;) {
    if (i >= count) return -1;
    const double v = font[i];
    if (v == EndMarker || v == LoopMarker) {
      if (loopRecords < 2) return -1;
      if (v == EndMarker) return i;
      loopRecords = 0;
      i++;
      continue;
    }
    if (v == ControlMarker) i++;
    else if (isForeignMarker(v)) return -1;
    if (i + 1 >= count || !isCoordinate(font[i]) || !isCoordinate(font[i + 1])) return -1;
    i += 2;
    loopRecords++;
  }
}

// The box glyph must come first, since every code without a glyph is given
// its outline at index 1.
const geometry::OutlineFontRules DistributorFontRules{
    .boxCheck = geometry::BoxGlyphCheck::AtFirstCode,
    .outlineEnd = checkOutline,
    .glyphsMin = 2,  // code 1 stands for an empty text, so it must have a record
    .glyphsMax = DistributorGlyphsMax,
    .emptyWidth = 2,
    .corruptMessage = "The Distributor font appears to be corrupt.",
    .invalidCharacterMessage = "Invalid character found by processorDistributorFont.",
    .rangeMessage = "Range-of-int4 overrun found by processorDistributorFont.",
    .tooFewMessage = "Fewer than two glyphs found in Distributor font.",
    .duplicateMessage =
        "Duplicate allocation of DistributorGlyph found by processorDistributorFont.",
    .memoryMessage = "Memory allocation failure in processorDistributorFont.",
};

// Second pass over one checked outline: widens the record by every point.
// Returns the index of its end marker.
int32_t readOutline(const double* font, int32_t, DistributorGlyphRecord& record) {
  int32_t i = record.start;
  while (font[i] != EndMarker) {
    if (font[i] == LoopMarker) i++;
    if (font[i] == ControlMarker) i++;
    record.width = std::max(record.width, font[i] + 1);
    i += 2;
  }
  return i;
}

const DistributorGlyphRecord UnprocessedBox{2, DistributorBoxStart};

}  // namespace

Message processDistributorFontTable(double* font, int32_t elementCount,
                                    std::vector<DistributorGlyphRecord>& glyphs,
                                    int32_t& glyphCount) {
  return geometry::buildOutlineFont(font, elementCount, DistributorFontRules, readOutline, glyphs,
                                   glyphCount);
}

Message processDistributorFont() {
  // A refused second call leaves the records and their count as they are.
  return processDistributorFontTable(DistributorFont, DistributorFont_elementCount,
                                     DistributorGlyph, DistributorGlyphs);
}

const DistributorGlyphRecord& distributorGlyphFor(int32_t code) {
  if (DistributorGlyph.empty()) return UnprocessedBox;
  if (code < 0 || code >= DistributorGlyphs) return DistributorGlyph[0];
  return DistributorGlyph[static_cast<size_t>(code)];
}

void extractDistributorGlyphBounds(int32_t code, DistributorGlyphBounds& rect) {
  const double* font = DistributorFont;
  // Coordinates never take marker values, so a glyph ends at the first end
  // marker after its code.
  int32_t start = DistributorBoxStart;
  for (int32_t i = 0; code >= 0 && font[i] != EndMarker;) {
    if (font[i] == code) {
      start = i + 1;
      break;
    }
    i++;
    while (font[i] != EndMarker) i++;
    i++;
  }
  rect = DistributorGlyphBounds{};
  for (int32_t i = start; font[i] != EndMarker;) {
    if (font[i] == LoopMarker) i++;
    if (font[i] == ControlMarker) i++;
    const double x = font[i], y = font[i + 1];
    rect.left = std::min(rect.left, x);
    rect.right = std::max(rect.right, x);
    rect.top = std::max(rect.top, y);
    rect.bottom = std::min(rect.bottom, y);
    i += 2;
  }
}

}  // namespace distributor
