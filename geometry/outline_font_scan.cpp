#include "geometry/outline_font_scan.h"

#include <algorithm>

#include "text/mac_roman.h"

namespace geometry {

namespace {

// A code's integer part must lie in -2097151 .. 2097151 (the reach of the
// case-table notation); NaN fails the test too.
bool codeInRange(double code) { return code > -2097152.0 && code < 2097152.0; }

}  // namespace

Message scanOutlineFont(double* font, int32_t count, const OutlineFontRules& rules,
                        int64_t& glyphCount) {
  glyphCount = 0;
  for (int32_t i = 0;;) {
    if (i >= count) return rules.corruptMessage;
    if (font[i] == EndMarker) break;
    if (!codeInRange(font[i])) return rules.invalidCharacterMessage;
    if (i + 1 + rules.headerValues > count) return rules.corruptMessage;
    int32_t code = static_cast<int32_t>(font[i]);
    if (rules.boxCheck == BoxGlyphCheck::AtFirstCode && i == 0 && code != 0)
      return rules.corruptMessage;
    text::convertMacCharToUnicode(code);
    font[i] = code;
    glyphCount = std::max<int64_t>(glyphCount, int64_t{code} + 1);
    const int32_t end = rules.outlineEnd(font, count, i + 1 + rules.headerValues);
    if (end < 0) return rules.corruptMessage;
    i = end + 1;
  }
  if (glyphCount > rules.glyphsMax) return rules.rangeMessage;
  if (glyphCount < rules.glyphsMin) return rules.tooFewMessage;
  // The first code is converted by now; only code 0 converts to 0.
  if (rules.boxCheck == BoxGlyphCheck::AfterScan && font[0] != 0) return rules.corruptMessage;
  return std::nullopt;
}

}  // namespace geometry
