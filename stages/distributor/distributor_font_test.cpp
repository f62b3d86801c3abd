/*
 * Checks the processing of the distributor's outline font, first on small tables written out in
 * the tests, then on the built-in table. The small ones keep table, records and count local to a
 * test, so a damaged table cannot disturb another case. The built-in tests share the global
 * DistributorFont, DistributorGlyph and DistributorGlyphs. Processing rewrites codes in the table
 * and is refused a second time, so it has to happen once, before those tests read the records, the
 * raw table or the bounds found by scanning it.
 */
#include "stages/distributor/distributor_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "geometry/outline_font_testing.h"
#include "geometry/outline_stream.h"

namespace distributor {
namespace {

using geometry::AutoArcMarker;
using geometry::ControlMarker;
using geometry::EndMarker;
using geometry::LoopMarker;
using geometry::PartMarker;
using geometry::SectionMarker;

// Short names that let the tables below read as streams. E closes an outline and, standing where a
// code would, closes the table; L starts another loop; C goes before a control point.
constexpr double E = EndMarker;
constexpr double L = LoopMarker;
constexpr double C = ControlMarker;

// The built-in table is processed once for the whole program; the tests
// share that one result.
class BuiltInDistributorFont : public ::testing::Test {
 protected:
  // Runs ahead of the suite's first test. A further plain call of processDistributorFont would
  // return the duplicate message, as the second start-up test shows.
  static void SetUpTestSuite() {
    geometry::testing::processFontOnce(DistributorGlyph, processDistributorFont);
  }
};

// The count starts at -1, a value no successful build gives, so an untouched count can be told
// from a real one.
struct Processed {
  Message message;
  std::vector<DistributorGlyphRecord> glyphs;
  int32_t count = -1;
};

// Takes the table by value because processing writes converted codes into it; the caller's copy
// stays as written. A negative elementCount means the whole table, a smaller one cuts it short
// while the data behind it still exists.
Processed process(std::vector<double> table, int32_t elementCount = -1) {
  Processed p;
  if (elementCount < 0) elementCount = static_cast<int32_t>(table.size());
  p.message = processDistributorFontTable(table.data(), elementCount, p.glyphs, p.count);
  return p;
}

// The box glyph, as every table must begin.
std::vector<double> withBox(std::vector<double> rest) {
  // The box fills indices 0 to 9: its code, four points and the end marker. The first code in rest
  // therefore lands at index 10 and its outline starts at 11, which the expected indices in the
  // tests rely on.
  std::vector<double> table = {0, -1, 1, 1, 1, 1, -1, -1, -1, E};
  table.insert(table.end(), rest.begin(), rest.end());
  return table;
}

// ------------------------------------------------------------ small tables

TEST(DistributorFontTable, BuildsRecordsFromAWellFormedTable) {
  // A triangle for 'A' (65) with a spline hole, Mac Os Roman 0x80 (A with
  // dieresis), a negated Latin-1 code (-208, the eth), and a glyph that
  // never reaches right of its left side.
  const Processed p = process(withBox({65, -1, -1, 0, 1, 0.5, -1, L, C, -0.5, -0.5, C, 0, 0, C,
                                       0.25, -0.6, E,                 //
                                       0x80, -1, -1, -1, 1, 1.5, 0, E,  //
                                       -208, -1, -1, -1, 1, 0.25, 1, E,  //
                                       7, -1, -1, -1, 1, -1.5, 0, E,    //
                                       E, 0, 0, 0}));
  ASSERT_FALSE(p.message.has_value()) << *p.message;
  // Records are indexed by code, so the highest code, 208, gives 209 of them, whatever the number
  // of glyphs.
  ASSERT_EQ(p.count, 208 + 1);
  ASSERT_EQ(p.glyphs.size(), size_t(208 + 1));
  struct Want {
    int32_t code;
    double width;
    int32_t start;
  };
  // A width is the rightmost x plus 1, so 'A' reaching 0.5 gives 1.5. The outline of 'A' starts at
  // 11 and its end marker is at 27, which puts the next code at 28 and its outline at 29. Code 7
  // comes to nothing above 0 and gets the empty width 2. Codes 66 and 1 have no glyph and share
  // the box at index 1.
  for (const Want& w : {Want{0, 2, 1}, Want{65, 1.5, 11}, Want{0xC4, 2.5, 29},
                        Want{208, 1.25, 37}, Want{7, 2, 45}, Want{66, 2, 1}, Want{1, 2, 1}}) {
    SCOPED_TRACE(w.code);
    EXPECT_EQ(p.glyphs[w.code].width, w.width);
    EXPECT_EQ(p.glyphs[w.code].start, w.start);
  }
}

TEST(DistributorFontTable, WritesUnicodeCodesBackIntoTheTable) {
  std::vector<double> table = withBox({0x80, -1, -1, 1, 1, E, -221, -1, -1, 1, 1, E, E});
  std::vector<DistributorGlyphRecord> glyphs;
  int32_t count = 0;
  ASSERT_FALSE(processDistributorFontTable(table.data(), int32_t(table.size()), glyphs, count));
  // Later searches compare the table with Unicode codes, so the converted values must be in the
  // table itself. 0x80 is translated from Mac OS Roman, while a negative code only loses its sign.
  EXPECT_EQ(table[10], 0xC4);
  EXPECT_EQ(table[16], 221);
}

TEST(DistributorFontTable, RefusesDamagedTables) {
  const std::string corrupt = "The Distributor font appears to be corrupt.";
  const std::string invalid = "Invalid character found by processorDistributorFont.";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> table;
    int32_t elementCount;  // -1: the whole table
    std::string message;
  };
  // In a table with one added glyph the code is at 10, the points at 11 to 14 and the glyph's end
  // marker at 15. A count of 15 stops the check just before that marker; a count of 14 leaves the
  // last point with x but no y. In the case without a point after the control marker, the end
  // marker stands where x should be and is refused as a coordinate.
  const std::vector<Case> cases = {
      {"no end of the table", withBox({65, -1, -1, 1, 1, E}), -1, corrupt},
      {"element count ends before the glyph's end", withBox({65, -1, -1, 1, 1, E, E}), 15, corrupt},
      {"element count ends inside a point", withBox({65, -1, -1, 1, 1, E, E}), 14, corrupt},
      {"control marker without its point", withBox({65, -1, -1, 1, 1, C, E, E}), -1, corrupt},
      {"an empty outline", withBox({65, E, E}), -1, corrupt},
      {"an empty loop", withBox({65, -1, -1, 1, 1, L, E, E}), -1, corrupt},
      {"two loop markers in a row", withBox({65, -1, -1, 1, 1, L, L, 0, 0, 1, 0, E, E}), -1,
       corrupt},
      {"a loop of one point", withBox({65, -1, -1, 1, 1, L, 0, 0, E, E}), -1, corrupt},
      {"an automatic arc", withBox({65, -1, -1, 1, 1, AutoArcMarker, 1, -1, E, E}), -1, corrupt},
      {"a section marker", withBox({65, -1, -1, 1, 1, SectionMarker, 0, 0, 1, 0, E, E}), -1,
       corrupt},
      {"a part marker", withBox({65, PartMarker, -1, -1, 1, 1, E, E}), -1, corrupt},
      {"a coordinate that is not a number", withBox({65, -1, nan, 1, 1, E, E}), -1, corrupt},
      {"the box glyph not first", {65, -1, -1, 1, 1, E, 0, -1, -1, 1, 1, E, E}, -1, corrupt},
      {"a code too large", withBox({2097152, -1, -1, 1, 1, E, E}), -1, invalid},
      {"a code too small", withBox({-2097152, -1, -1, 1, 1, E, E}), -1, invalid},
      {"a code that is not a number", withBox({nan, -1, -1, 1, 1, E, E}), -1, invalid},
      {"only the box glyph", withBox({E}), -1,
       "Fewer than two glyphs found in Distributor font."},
      {"an empty table", {E}, -1, "Fewer than two glyphs found in Distributor font."},
      {"no table at all", {}, -1, corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Processed p = process(c.table, c.elementCount);
    ASSERT_TRUE(p.message.has_value());
    EXPECT_EQ(*p.message, c.message);
  }
}

TEST(DistributorFontTable, TheLargestCodesStillFit) {
  // One below the code refused as too large above, so the two tests together fix the limit from
  // both sides.
  const Processed p = process(withBox({2097151, -1, -1, 1, 1, E, E}));
  ASSERT_FALSE(p.message.has_value()) << *p.message;
  EXPECT_EQ(p.count, 2097152);
}

TEST(DistributorFontTable, RefusesASecondBuildWithoutConvertingAgain) {
  std::vector<double> table = withBox({0x80, -1, -1, 1, 1, E, E});
  std::vector<DistributorGlyphRecord> glyphs;
  int32_t count = 0;
  ASSERT_FALSE(processDistributorFontTable(table.data(), int32_t(table.size()), glyphs, count));
  // The records are no longer empty, which is what refuses the build. Converting again would read
  // 0xC4 as Mac OS Roman and turn it into U+0192, a different character.
  const Message again =
      processDistributorFontTable(table.data(), int32_t(table.size()), glyphs, count);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, "Duplicate allocation of DistributorGlyph found by processorDistributorFont.");
  EXPECT_EQ(table[10], 0xC4) << "the code is converted once";
}

// ------------------------------------------------------------ the built-in table

TEST_F(BuiltInDistributorFont, BoxAndSpaceAreAsTheMonumentExpects) {
  EXPECT_EQ(DistributorFont[0], 0);
  const std::vector<double> box(DistributorFont + 1, DistributorFont + 10);
  EXPECT_EQ(box, (std::vector<double>{-1, 1, 1, 1, 1, -1, -1, -1, E}));
  EXPECT_EQ(DistributorGlyph[0].start, 1);
  EXPECT_EQ(DistributorGlyph[0].width, 2);
  // The space is not an empty outline, since a loop needs at least two points. It is a single
  // stretch along the baseline from -1 to -0.25, which encloses nothing but gives the width 0.75.
  const DistributorGlyphRecord& space = DistributorGlyph[' '];
  const std::vector<double> outline(DistributorFont + space.start,
                                    DistributorFont + space.start + 5);
  EXPECT_EQ(outline, (std::vector<double>{-1, -1, -0.25, -1, E}));
  EXPECT_EQ(space.width, 0.75);
  EXPECT_EQ(DistributorGlyph['I'].width, 0.75);
  // The table ends with its end marker and three zeros.
  const double* tail = DistributorFont + DistributorFont_elementCount - 4;
  EXPECT_EQ(std::vector<double>(tail, tail + 4), (std::vector<double>{E, 0, 0, 0}));
}

TEST_F(BuiltInDistributorFont, HoldsExactlyTheCharacterSetInUnicode) {
  std::vector<int32_t> codes;
  // Here i stands on a code. The inner loop runs to the end marker of that glyph and the increment
  // steps to the next code; an end marker found in a code's place ends the table.
  for (int32_t i = 0; DistributorFont[i] != E; i++) {
    codes.push_back(static_cast<int32_t>(DistributorFont[i]));
    while (DistributorFont[i] != E) i++;
  }
  const std::u32string expected =
      U" !#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`cdehnrst{|}~"
      U"¡¢£¥§¨©ª«¬®¯°±´µ¶·¸º»¿ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞß÷"
      U"ĂĄĆČĎĐĘĚĞİıĹĽŁŃŇŐŒŔŘŚŞŠŤŮŰŸŹŻŽƒȘȚˆˇ˘˙˚˛˜˝"
      U"\u037E\u0387ΆΈΉΊΌΎΏΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΫ"
      U"ЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯҐ"
      U"–—‘’‚“”„†‡•…‰‹›⁄€™∂∆∏∑√∞∫≈≠≤≥◊"
      U"\uF8FF\uFB01\uFB02";
  std::set<int32_t> want(expected.begin(), expected.end());
  // The box has code 0 and cannot be listed among the characters above.
  want.insert(0);
  // The 287 characters listed and the box make 288. A set hides repeats, so it takes this count as
  // well as the comparison below to show that no code occurs twice.
  EXPECT_EQ(codes.size(), 288u);
  EXPECT_EQ(std::set<int32_t>(codes.begin(), codes.end()), want);
  EXPECT_EQ(DistributorGlyphs, 0xFB02 + 1);
  // A record starts right after its code, so stepping back one index must find that same code.
  for (int32_t code : want) EXPECT_EQ(DistributorFont[DistributorGlyph[code].start - 1], code);
}

TEST_F(BuiltInDistributorFont, SmallLettersHaveTheirSuffixSizes) {
  struct Small {
    char letter;
    double width, top;
  };
  const Small smalls[] = {{'c', 1, 0},        {'d', 0.375, 0},    {'h', 0.375, 0},
                          {'e', 0.375, -0.5}, {'n', 0.375, -0.5}, {'r', 0.375, -0.5},
                          {'s', 0.375, -0.5}, {'t', 0.25, -0.375}};
  for (const Small& s : smalls) {
    SCOPED_TRACE(s.letter);
    EXPECT_EQ(DistributorGlyph[s.letter].width, s.width);
    DistributorGlyphBounds r;
    extractDistributorGlyphBounds(s.letter, r);
    EXPECT_EQ(r.left, -1);
    // Outlines begin at x = -1 and the width is the right edge plus 1, so the two agree: 'd' ends
    // at -0.625 for a width of 0.375. A top of 0 is half the height of a capital, which spans -1
    // to 1.
    EXPECT_EQ(r.right, s.width - 1);
    EXPECT_EQ(r.top, s.top);
    EXPECT_EQ(r.bottom, -1);
  }
}

TEST_F(BuiltInDistributorFont, GlyphsStartAtTheLeftSideAndCapitalsFillTheCapHeight) {
  for (int32_t i = 0; DistributorFont[i] != E; i++) {
    const int32_t code = static_cast<int32_t>(DistributorFont[i]);
    SCOPED_TRACE("U+" + std::to_string(code));
    DistributorGlyphBounds r;
    // The bounds take in control points as well as points on the outline, so these limits hold for
    // control points too.
    extractDistributorGlyphBounds(code, r);
    EXPECT_EQ(r.left, -1);
    EXPECT_LE(r.top, 1.7);      // the highest accent
    EXPECT_GE(r.bottom, -1.55);  // the lowest tail
    if (code >= 'A' && code <= 'Z') {
      // Exact on both sides: a capital may neither overshoot the cap line nor dip below the
      // baseline, and that includes the tail of 'Q'.
      EXPECT_EQ(r.top, 1);
      EXPECT_EQ(r.bottom, -1);
    }
    while (DistributorFont[i] != E) i++;
  }
}

TEST_F(BuiltInDistributorFont, TheTonosOfACapitalStandsBeforeItsTopLeft) {
  // Beside the letter, a little above the cap line, not over it as an acute:
  // the glyph is wider than its letter and hardly taller.
  const std::pair<int32_t, int32_t> pairs[] = {{0x386, 0x391}, {0x388, 0x395}, {0x389, 0x397},
                                               {0x38A, 0x399}, {0x38C, 0x39F}, {0x38E, 0x3A5},
                                               {0x38F, 0x3A9}};
  for (const auto& [accented, letter] : pairs) {
    SCOPED_TRACE(accented);
    DistributorGlyphBounds with, without;
    extractDistributorGlyphBounds(accented, with);
    extractDistributorGlyphBounds(letter, without);
    // Both glyphs start at x = -1, so the difference of the right edges is the room the accent
    // takes by pushing its letter to the right.
    EXPECT_GT(with.right - without.right, 0.3);
    EXPECT_GT(with.top, 1);
    EXPECT_LE(with.top, 1.2);
    EXPECT_EQ(with.bottom, without.bottom);
  }
}

TEST_F(BuiltInDistributorFont, ASecondStartUpIsRefusedAndChangesNothing) {
  const int32_t glyphs = DistributorGlyphs;
  // The entry before the outline is the glyph's code, already in Unicode; a second conversion
  // would show up here.
  const double convertedCode = DistributorFont[DistributorGlyph[0xC4].start - 1];
  const Message again = processDistributorFont();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, "Duplicate allocation of DistributorGlyph found by processorDistributorFont.");
  EXPECT_EQ(DistributorGlyphs, glyphs);
  EXPECT_EQ(DistributorGlyph.size(), size_t(glyphs));
  EXPECT_EQ(DistributorFont[DistributorGlyph[0xC4].start - 1], convertedCode)
      << "the code of A with dieresis is converted once";
}

TEST_F(BuiltInDistributorFont, CodesWithoutAGlyphDrawTheBox) {
  // Covers both ways to the box: codes below 0 or past the last record are caught by the range
  // check, while 1 and 'a' lie in range and have records that point to the box. -65 must not be
  // read as a negated 'A'.
  for (int32_t code : {-1, -65, 1, int32_t{'a'}, DistributorGlyphs, DistributorGlyphs + 100}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(distributorGlyphFor(code).start, 1);
    EXPECT_EQ(distributorGlyphFor(code).width, 2);
  }
  // Guards against a lookup that answers with the box for everything.
  EXPECT_NE(distributorGlyphFor('A').start, 1);
}

TEST_F(BuiltInDistributorFont, BoundsNeverShrinkInsideTheUnitSquare) {
  struct Case {
    int32_t code;
    DistributorGlyphBounds want;
  };
  const Case cases[] = {
      {0, {-1, 1, 1, -1}},
      {'I', {-1, 1, -0.25, -1}},
      {' ', {-1, -1, -0.25, -1}},  // top never below -1
      {'a', {-1, 1, 1, -1}},       // no glyph: the box
      {-73, {-1, 1, 1, -1}},       // negative: the box, not the I
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    DistributorGlyphBounds r;
    // This searches the table itself rather than the records. A negative code skips the search and
    // a code that is not found leaves the start at the box, so both give the box's bounds.
    extractDistributorGlyphBounds(c.code, r);
    EXPECT_EQ(r.left, c.want.left);
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.right, c.want.right);
    EXPECT_EQ(r.bottom, c.want.bottom);
  }
}

}  // namespace
}  // namespace distributor
