#include "stages/title/title_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "stages/title/title_kerning.h"
#include "stages/title/title_stage.h"
#include "stages/title/title_test_glyphs.h"

namespace title {
namespace {

using namespace testing;

std::vector<std::pair<int32_t, int32_t>> rowsOf(const TitleBlock& block) {
  std::vector<std::pair<int32_t, int32_t>> rows;
  for (int32_t r = 0; r < block.count; r++) rows.push_back({block.rows[r].start, block.rows[r].end});
  return rows;
}

TEST(TitleRowBreakingTest, BreaksOnlyWhileTheBlockNearsTheScreenShape) {
  // B is a 50-wide slab: B B advances 53.44, a word gap 53.44 + 23.44.
  const std::string longWord(20, 'B');
  struct Case {
    std::string text;
    std::vector<std::pair<int32_t, int32_t>> rows;
  } cases[] = {
      {"A", {{0, 1}}},
      {"BBBBBBBBBB", {{0, 10}}},      // no space: one row however wide
      {". .", {{0, 3}}},              // already narrower than 2.35 : 1
      {"BB BB", {{0, 5}}},            // two rows would be further from 2.35 : 1
      {"BBB BBB", {{0, 3}, {4, 7}}},  // narrower after the split but nearer: kept, then stop
      {"BBB B BBB", {{0, 3}, {4, 9}}},  // the left probe is looked at first
      // The widest row has no space left: breaking ends, though the second
      // row could still be broken.
      {longWord + " BB BB", {{0, 20}, {21, 26}}},
  };
  TestTitleFont font;
  for (const Case& c : cases) {
    const std::vector<int32_t> text = longText(c.text.c_str());
    EXPECT_EQ(rowsOf(breakTitleIntoRows(font.set(), text.data())), c.rows) << c.text;
  }
}

TEST(TitleRowBreakingTest, StopsAtTwentyRows) {
  std::string words;
  for (int i = 0; i < 40; i++) words += (i ? " " : "") + std::string(60, 'B');
  TestTitleFont font;
  const std::vector<int32_t> text = longText(words.c_str());
  const TitleBlock block = breakTitleIntoRows(font.set(), text.data());
  EXPECT_EQ(block.count, MaxTitleRows);
  EXPECT_GE(block.maxWidth / block.height, 2.35);  // more rows would still have been taken
}

TEST(TitleRowBreakingTest, RowWidthsKeepRoomForStretchedBars) {
  TestTitleFont font;
  // First row: 23.5 for a bottom-left bar, 11.4 for a bottom-right bar.
  const std::vector<int32_t> se = longText("SE");
  const TitleBlock one = breakTitleIntoRows(font.set(), se.data());
  EXPECT_NEAR(one.rows[0].width, titleKernPair(font.set(), LetterS, LetterE) + 50 + 23.5 + 11.4,
              1e-9);
  // Last row: the same for top bars (Z has a top-left one, no top-right).
  const std::vector<int32_t> two = longText("BBBBBB ZZ");
  const TitleBlock block = breakTitleIntoRows(font.set(), two.data());
  ASSERT_EQ(block.count, 2);
  EXPECT_NEAR(block.rows[0].width, 5 * 53.44 + 50, 1e-9);
  EXPECT_NEAR(block.rows[1].width, titleKernPair(font.set(), LetterZ, LetterZ) + 60 + 23.5, 1e-9);
  EXPECT_NEAR(block.height, 54 + 3 + 54, 1e-12);
}

TEST(TitleLayoutTest, OneCharacterFillsTheScreenHeight) {
  TestTitleFont font;
  const std::vector<int32_t> text = longText("A");
  layoutTitle(font.set(), text.data());
  ASSERT_EQ(TitleChars, 1);
  const TitleCharRecord& a = TitleChar[0];
  EXPECT_DOUBLE_EQ(TitleGlyphToMovieScreenRatio, 1.0 / 54);
  EXPECT_DOUBLE_EQ(TitleMovieScreenWidth, 60.4 / 54);
  EXPECT_NEAR(a.left, -60.4 / 108, 1e-12);
  EXPECT_NEAR(a.right, 60.4 / 108, 1e-12);
  EXPECT_NEAR(a.capY, 0.5, 1e-12);
  EXPECT_NEAR(a.baseY, -0.5, 1e-12);
  EXPECT_EQ(a.firstInRow + a.lastInRow + a.inFirstRow + a.inLastRow, 4);
  EXPECT_NEAR(firstTitleCharHeight(), 1, 1e-12);
}

TEST(TitleLayoutTest, ALongWordIsScaledToTheScreenWidth) {
  TestTitleFont font;
  const std::vector<int32_t> text = longText("BBBBBBBBBB");
  layoutTitle(font.set(), text.data());
  EXPECT_NEAR(TitleMovieScreenWidth, 2.35, 1e-12);
  EXPECT_NEAR(TitleChar[0].left, -1.175, 1e-12);
  EXPECT_NEAR(TitleChar[9].right, 1.175, 1e-12);
}

TEST(TitleLayoutTest, OuterRowsMoveTowardsTheSideTheirBarsDoNotReach) {
  TestTitleFont font;
  struct Case {
    const char* text;
    double firstLeft;  // in glyph units from the block's left side
  } cases[] = {
      {"AE", 0},     // only a bottom-right bar: flush left
      {"SE", 23.5},  // bars on both sides: centred, moved right by 23.5
      {"BB", 0},     // no bars: centred, which for one row is flush too
  };
  for (const Case& c : cases) {
    const std::vector<int32_t> text = longText(c.text);
    layoutTitle(font.set(), text.data());
    EXPECT_NEAR(TitleChar[0].left,
                -TitleMovieScreenWidth / 2 + c.firstLeft * TitleGlyphToMovieScreenRatio, 1e-12)
        << c.text;
  }
}

TEST(TitleLayoutTest, RowsAreStackedThreeUnitsApartAndFlagged) {
  TestTitleFont font;
  const std::vector<int32_t> text = longText("BBBBBB ZZ");
  layoutTitle(font.set(), text.data());
  ASSERT_EQ(TitleChars, 8);
  const double s = TitleGlyphToMovieScreenRatio;
  const double height = 111;
  EXPECT_NEAR(s, 2.35 / (5 * 53.44 + 50), 1e-12);
  EXPECT_NEAR(TitleMovieScreenWidth, 2.35, 1e-12);
  // Row 0 centred, row 1 (Z with a top-left bar, none at the right) flush right.
  EXPECT_NEAR(TitleChar[0].left, -1.175, 1e-12);
  EXPECT_NEAR(TitleChar[7].right, 1.175, 1e-12);
  EXPECT_NEAR(TitleChar[0].capY, height * s / 2, 1e-12);
  EXPECT_NEAR(TitleChar[0].baseY, (height / 2 - 54) * s, 1e-12);
  EXPECT_NEAR(TitleChar[6].capY, (height / 2 - 57) * s, 1e-12);
  EXPECT_NEAR(TitleChar[6].baseY, -height * s / 2, 1e-12);
  const struct {
    int32_t c;
    uint8_t first, inFirst, last, inLast;
  } flags[] = {{0, 1, 1, 0, 0}, {3, 0, 1, 0, 0}, {5, 0, 1, 1, 0}, {6, 1, 0, 0, 1}, {7, 0, 0, 1, 1}};
  for (const auto& f : flags) {
    const TitleCharRecord& r = TitleChar[f.c];
    EXPECT_EQ(r.firstInRow, f.first) << f.c;
    EXPECT_EQ(r.inFirstRow, f.inFirst) << f.c;
    EXPECT_EQ(r.lastInRow, f.last) << f.c;
    EXPECT_EQ(r.inLastRow, f.inLast) << f.c;
  }
}

TEST(TitleLayoutTest, AccentsAndTailsWidenTheRowAndTheCharacterSpans) {
  TestTitleFont font;
  const int32_t text[] = {LetterQ, ARing, 0};
  layoutTitle(font.set(), text);
  const double s = TitleGlyphToMovieScreenRatio;
  EXPECT_NEAR(s, 1.0 / 80, 1e-12);  // rows reach from -10 to 70
  const TitleCharRecord& q = TitleChar[0];
  const TitleCharRecord& ring = TitleChar[1];
  EXPECT_NEAR(q.baseY, -30 * s, 1e-12);
  EXPECT_NEAR(q.capY, 24 * s, 1e-12);
  EXPECT_NEAR(q.lowY, -40 * s, 1e-12);
  EXPECT_NEAR(q.highY, q.capY, 1e-12);
  EXPECT_NEAR(ring.lowY, ring.baseY, 1e-12);
  EXPECT_NEAR(ring.highY, 40 * s, 1e-12);
}

TEST(TitleLayoutTest, OnlyTheFirst45CharactersGetRecords) {
  TestTitleFont font;
  const std::vector<int32_t> text = longText(std::string(50, 'B').c_str());
  layoutTitle(font.set(), text.data());
  EXPECT_EQ(TitleChars, MaxTitleChars);
}

TEST(TitleLayoutTest, AnEmptyTextOrNoFontLaysOutNothing) {
  TestTitleFont font;
  const int32_t empty[] = {0};
  layoutTitle(font.set(), empty);
  EXPECT_EQ(TitleChars, 0);
  EXPECT_EQ(firstTitleCharHeight(), 0);
  const std::vector<int32_t> text = longText("A");
  layoutTitle(TitleGlyphSet{}, text.data());
  EXPECT_EQ(TitleChars, 0);
}

}  // namespace
}  // namespace title
