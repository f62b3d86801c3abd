/*
 * Checks the walk that validates and converts an outline font table, and the build that follows
 * it, on small tables written out by hand. The shared rules use one header value, low limits and
 * an outline finder that accepts anything up to an end marker, so each refusal can be provoked
 * with a few numbers. The scan tests look at the message, the record count and the codes rewritten
 * in place. The build tests pass a reader that logs its calls in the records, which shows which
 * glyphs were read, in what state and how often.
 */
#include "geometry/outline_font_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "geometry/outline_stream.h"

namespace geometry {
namespace {

// In the tables below, an E straight after another E stands where the next code is expected, so it
// ends the table and not an outline.
constexpr double E = EndMarker;

// An outline is anything up to its end marker.
int32_t anyOutline(const double* font, int32_t count, int32_t i) {
  // The bound is tested before the read, so a start equal to count gives -1 without touching the
  // table, as the rules demand of an outline finder.
  for (; i < count; i++)
    if (font[i] == EndMarker) return i;
  return -1;
}

// One header value, the box first, and limits the built-in fonts never
// reach (their codes stop below their record limits).
const OutlineFontRules Rules{
    .headerValues = 1,
    .boxCheck = BoxGlyphCheck::AtFirstCode,
    .outlineEnd = anyOutline,
    .glyphsMin = 2,
    .glyphsMax = 300,
    .emptyWidth = 5,
    .emptyWidthCodes = 100,
    .corruptMessage = "corrupt",
    .invalidCharacterMessage = "invalid",
    .rangeMessage = "range",
    .tooFewMessage = "too few",
    .duplicateMessage = "duplicate",
    .refusedGlyphMessage = "refused",
};

TEST(ScanOutlineFont, EachRuleGivesItsMessage) {
  struct Case {
    const char* what;
    std::vector<double> table;
    int32_t count;  // -1: the whole table
    Message message;
    int64_t glyphCount;  // on success
  };
  // The count is the highest converted code plus one: 65 gives 66, and code 300 gives 301, one
  // over the limit of 300. With count 4, the glyph at index 3 would need its header to end at 5,
  // so it is refused although the array itself goes on.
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
    // The scan writes converted codes into the table, so it works on a copy of the constant case.
    std::vector<double> table = c.table;
    const int32_t count = c.count < 0 ? int32_t(table.size()) : c.count;
    int64_t glyphCount = -1;
    EXPECT_EQ(scanOutlineFont(table.data(), count, Rules, glyphCount), c.message);
    // A refused table leaves the count at whatever the walk had reached, 301 in the range case, so
    // the zeros in those rows are not compared.
    if (!c.message) {
      EXPECT_EQ(glyphCount, c.glyphCount);
    }
  }
}

TEST(ScanOutlineFont, CodesBeforeARefusalStayConverted) {
  std::vector<double> table = {0, 7, E, 0x80, 7, E, -2097152, 7, E, E};
  int64_t glyphCount = 0;
  EXPECT_EQ(scanOutlineFont(table.data(), int32_t(table.size()), Rules, glyphCount),
            Message("invalid"));
  EXPECT_EQ(table[3], 0xC4);
  EXPECT_EQ(table[6], -2097152) << "the refused code is left as it was";
}

// The moment of the box check decides which of a table's faults is named.
TEST(ScanOutlineFont, TheBoxCheckDecidesWhichFaultIsReported) {
  struct Case {
    const char* what;
    std::vector<double> table;
    Message none, atFirstCode, afterScan;
  };
  // A check after the scan is reached only when no other rule has refused the table, so the other
  // faults win there. The code -0.5 is cut to 0 and stored back as 0, which satisfies both moments
  // of the check.
  const Case cases[] = {
      {"another glyph first", {65, 7, E, 0, 7, E, E},  //
       std::nullopt, "corrupt", "corrupt"},
      {"another glyph first, then a code beyond the notation", {65, 7, E, 2097152, 7, E, E},  //
       "invalid", "corrupt", "invalid"},
      {"another glyph first, then a code past the record limit", {65, 7, E, 300, 7, E, E},  //
       "range", "corrupt", "range"},
      {"another glyph first, then an outline cut short", {65, 7, E, 0, 7},  //
       "corrupt", "corrupt", "corrupt"},
      {"the box stored with a fraction", {-0.5, 7, E, 65, 7, E, E},  //
       std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [check, message] : {std::pair{BoxGlyphCheck::None, c.none},
                                         std::pair{BoxGlyphCheck::AtFirstCode, c.atFirstCode},
                                         std::pair{BoxGlyphCheck::AfterScan, c.afterScan}}) {
      OutlineFontRules rules = Rules;
      rules.boxCheck = check;
      std::vector<double> table = c.table;
      int64_t glyphCount = 0;
      EXPECT_EQ(scanOutlineFont(table.data(), int32_t(table.size()), rules, glyphCount), message)
          << "box check " << int(check);
    }
  }
}

// What the reader is given, one record per glyph read.
struct ReadRecord {
  int32_t start = -1;
  double width = 0;        // the greatest first value of the outlines read
  int32_t codeIndex = -1;  // where the code of the glyph read last stands
  int32_t reads = 0;
};

// Refuses a glyph whose header value is 9.
int32_t readGlyph(const double* font, int32_t codeIndex, ReadRecord& record) {
  // Logged before the refusal, so a refused glyph still counts as read once.
  record.codeIndex = codeIndex;
  record.reads++;
  if (font[codeIndex + 1] == 9) return -1;
  // The build sets start before calling the reader. The loop below needs no bound because the scan
  // has already found this outline's end marker.
  int32_t i = record.start;
  if (font[i] != EndMarker) record.width = std::max(record.width, font[i]);
  while (font[i] != EndMarker) i++;
  return i;
}

TEST(BuildOutlineFont, ReadsEachGlyphIntoTheRecordOfItsConvertedCode) {
  // The box, A with dieresis as a Mac OS Roman byte, A twice, and a glyph
  // that reads as 0 wide.
  std::vector<double> table = {0,  7, 1, 1, E, 0x80, 7, 2, 2, E, 65, 7, E,
                               65, 7, 3, 3, E, 7,    7, 0, 0, E, E};
  std::vector<ReadRecord> glyphs;
  int32_t glyphCount = -1;
  ASSERT_EQ(buildOutlineFont(table.data(), int32_t(table.size()), Rules, readGlyph, glyphs,
                             glyphCount),
            std::nullopt);
  EXPECT_EQ(glyphCount, 0xC4 + 1);
  ASSERT_EQ(glyphs.size(), size_t(0xC4 + 1));
  struct Want {
    int32_t code, start, codeIndex, reads;
    double width;  // below code 100, 0 wide records get 5
  };
  // Code 65 keeps the place of its second glyph, start 13 + 1 + 1 = 15, and width 3. Codes 99 and
  // 100 lie on either side of the empty width limit.
  for (const Want& w : {Want{0, 2, 0, 1, 1}, Want{0xC4, 7, 5, 1, 2}, Want{65, 15, 13, 2, 3},
                        Want{7, 20, 18, 1, 5}, Want{66, -1, -1, 0, 5}, Want{99, -1, -1, 0, 5},
                        Want{100, -1, -1, 0, 0}}) {
    SCOPED_TRACE(w.code);
    EXPECT_EQ(glyphs[w.code].start, w.start) << "past the code and its header value";
    EXPECT_EQ(glyphs[w.code].codeIndex, w.codeIndex);
    EXPECT_EQ(glyphs[w.code].reads, w.reads);
    EXPECT_EQ(glyphs[w.code].width, w.width);
  }
}

TEST(BuildOutlineFont, ATableTheScanRefusesBuildsNoRecords) {
  std::vector<double> table = {0, 7, E, 65, 7, 1, 1};
  std::vector<ReadRecord> glyphs;
  int32_t glyphCount = -1;
  EXPECT_EQ(buildOutlineFont(table.data(), int32_t(table.size()), Rules, readGlyph, glyphs,
                             glyphCount),
            Message("corrupt"));
  EXPECT_TRUE(glyphs.empty());
  // The build zeroes the count before scanning, so the -1 does not survive a refusal.
  EXPECT_EQ(glyphCount, 0);
}

TEST(BuildOutlineFont, ARefusedGlyphKeepsTheRecordsSoASecondBuildIsRefused) {
  // The scan does not look at header values, so the 9 passes it and only the reader refuses the
  // glyph.
  std::vector<double> table = {0, 7, E, 0x80, 9, 1, 1, E, 65, 7, E, E};
  std::vector<ReadRecord> glyphs;
  int32_t glyphCount = -1;
  EXPECT_EQ(buildOutlineFont(table.data(), int32_t(table.size()), Rules, readGlyph, glyphs,
                             glyphCount),
            Message("refused"));
  EXPECT_EQ(glyphCount, 0xC4 + 1);
  ASSERT_EQ(glyphs.size(), size_t(0xC4 + 1));
  EXPECT_EQ(glyphs[0].reads, 1);
  EXPECT_EQ(glyphs[0xC4].reads, 1);
  EXPECT_EQ(glyphs[65].reads, 0) << "no glyph after the refused one is read";
  EXPECT_EQ(glyphs[66].width, 0) << "nor are the empty widths given";

  // The code now stored, 0xC4, is itself in the Mac OS Roman range 128 to 255, so another scan
  // would convert it wrongly. The records left behind stop the build before that, and before the
  // count is zeroed.
  EXPECT_EQ(buildOutlineFont(table.data(), int32_t(table.size()), Rules, readGlyph, glyphs,
                             glyphCount),
            Message("duplicate"));
  EXPECT_EQ(table[3], 0xC4) << "the code is not converted again";
  EXPECT_EQ(glyphCount, 0xC4 + 1);
  EXPECT_EQ(glyphs[0].reads, 1);
}

}  // namespace
}  // namespace geometry
