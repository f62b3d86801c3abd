#include "geometry/outline_font_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/outline_stream.h"

namespace geometry {
namespace {

constexpr double E = EndMarker;

// An outline is anything up to its end marker.
int32_t anyOutline(const double* font, int32_t count, int32_t i) {
  // The search includes the start itself, so a marker straight after the header value is an empty
  // outline and is accepted.
  for (; i < count; i++)
    if (font[i] == EndMarker) return i;
  return -1;
}

// One header value, the box first, and limits the built-in fonts never
// reach (their codes stop below their record limits).
const OutlineFontRules Rules{
    .headerValues = 1,
    .boxFirst = true,
    .outlineEnd = anyOutline,
    .glyphsMin = 2,
    .glyphsMax = 300,
    .corruptMessage = "corrupt",
    .invalidCharacterMessage = "invalid",
    .rangeMessage = "range",
    .tooFewMessage = "too few",
};

TEST(ScanOutlineFont, EachRuleGivesItsMessage) {
  struct Case {
    const char* what;
    std::vector<double> table;
    int32_t count;  // -1: the whole table
    Message message;
    int64_t glyphCount;  // on success
  };
  // In the first row, code 0 has its header at index 1 and its outline ends at index 4; code 65
  // follows at 5 and ends at 9, and the marker at 10 closes the table.
  const Case cases[] = {
      {"two glyphs", {0, 7, 1, 1, E, 65, 7, 1, 1, E, E}, -1, std::nullopt, 66},
      {"a Mac OS Roman code", {0, 7, 1, 1, E, 0x80, 7, E, E}, -1, std::nullopt, 0xC4 + 1},
      {"a negated Unicode code", {0, 7, E, -0x107, 7, E, E}, -1, std::nullopt, 0x107 + 1},
      {"a code past the record limit", {0, 7, E, 300, 7, E, E}, -1, "range", 0},
      {"the box alone", {0, 7, 1, 1, E, E}, -1, "too few", 0},
      {"no glyph at all", {E}, -1, "too few", 0},
      {"the box not first", {65, 7, E, 0, 7, E, E}, -1, "corrupt", 0},
      {"a code beyond the notation", {0, 7, E, 2097152, 7, E, E}, -1, "invalid", 0},
      {"a header cut short by the count", {0, 7, E, 65, 7, E, E}, 4, "corrupt", 0},
      {"an outline without its end", {0, 7, 1, 1}, -1, "corrupt", 0},
      {"a table without its end", {0, 7, 1, 1, E}, -1, "corrupt", 0},
      {"an empty table", {}, -1, "corrupt", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> table = c.table;
    // A count below the table's size tests the bound itself: with 4, code 65 at index 3 needs its
    // header at index 4, which is refused although the vector holds a value there.
    const int32_t count = c.count < 0 ? int32_t(table.size()) : c.count;
    int64_t glyphCount = -1;
    EXPECT_EQ(scanOutlineFont(table.data(), count, Rules, glyphCount), c.message);
    if (!c.message) EXPECT_EQ(glyphCount, c.glyphCount);
  }
}

TEST(ScanOutlineFont, CodesBeforeARefusalStayConverted) {
  // The third code, at index 6, lies exactly on the excluded lower bound, so the walk stops there
  // after converting 0x80 at index 3.
  std::vector<double> table = {0, 7, E, 0x80, 7, E, -2097152, 7, E, E};
  int64_t glyphCount = 0;
  EXPECT_EQ(scanOutlineFont(table.data(), int32_t(table.size()), Rules, glyphCount),
            Message("invalid"));
  EXPECT_EQ(table[3], 0xC4);
  EXPECT_EQ(table[6], -2097152) << "the refused code is left as it was";
}

}  // namespace
}  // namespace geometry
