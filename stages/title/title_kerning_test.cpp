#include "stages/title/title_kerning.h"

#include <gtest/gtest.h>

#include "stages/title/title_test_glyphs.h"

namespace title {
namespace {

using namespace testing;

TEST(TitleKerningDistanceTest, MeasuresEveryPairOfPiecesAgainstTheScaledLimit) {
  TestTitleFont font;
  const TitleGlyphSet g = font.set();
  // A slab 50 wide and a 10 x 10 square 6 units above the slab's top.
  TestTitleFont f2;
  f2.add(200, {0, 60, 0, 70, 10, 70, 10, 60});
  const TitleGlyphSet g2 = f2.set();
  struct Case {
    const double* b;
    double advance, scale;
    bool keeps;
  } cases[] = {
      {g.outline(LetterB), 53.45, 1, true},    // side by side, just over the gap
      {g.outline(LetterB), 53.43, 1, false},   // just under it
      {g.outline(LetterB), 53.45, 8, true},    // horizontal gaps count in full
      {g.outline(LetterB), 53.43, 8, false},
      {g2.outline(200), 20, 1, true},          // 6 units straight above the slab
      {g2.outline(200), 20, 8, false},         // vertical gaps count an eighth: 6/8 < 3.44
      {g2.outline(200), 53.45, 8, true},       // beside the slab again
  };
  for (const Case& c : cases)
    EXPECT_EQ(titleKerningDistanceTest(g.outline(LetterB), c.b, c.advance, 3.44, c.scale), c.keeps)
        << c.advance << " x" << c.scale;
}

TEST(TitleKerningDistanceTest, CurvesAndDecorationsTakePart) {
  TestTitleFont font;
  const TitleGlyphSet g = font.set();
  // The dot is all decoration and all curves; its left side is at x = 0.
  EXPECT_TRUE(titleKerningDistanceTest(g.outline(LetterB), g.outline(Dot), 53.5, 3.44, 8));
  EXPECT_FALSE(titleKerningDistanceTest(g.outline(LetterB), g.outline(Dot), 53.3, 3.44, 8));
  // A small square touching the corner (50, 54): the O's arc rounds the
  // corner off by about 4.1 units, the slab's square corner does not.
  TestTitleFont f2;
  f2.add(200, {0, 54, 0, 55, 1, 55, 1, 54});
  const double* square = f2.set().outline(200);
  EXPECT_TRUE(titleKerningDistanceTest(g.outline(LetterO), square, 50, 3.44, 1));
  EXPECT_FALSE(titleKerningDistanceTest(g.outline(LetterO), square, 50, 4.3, 1));
  EXPECT_FALSE(titleKerningDistanceTest(g.outline(LetterB), square, 50, 3.44, 1));
}

TEST(TitleKernTest, StraightSidesKeepThePlainAdvance) {
  TestTitleFont font;
  EXPECT_NEAR(titleKernPair(font.set(), LetterB, LetterB), 53.44, 1e-9);
  EXPECT_NEAR(titleKernPair(font.set(), Box, LetterB), 57.44, 1e-9);
}

TEST(TitleKernTest, SpacesAreNeverKerned) {
  TestTitleFont font;
  const TitleGlyphSet g = font.set();
  // Next to a space a letter keeps width + 3.44, however its outline lies;
  // a word gap is therefore 20 + 2 x 3.44 between the two letters' outlines.
  EXPECT_DOUBLE_EQ(titleKernPair(g, LetterA, Space), 60.4 + 3.44);
  EXPECT_DOUBLE_EQ(titleKernPair(g, Space, LetterA), 20 + 3.44);
  EXPECT_DOUBLE_EQ(titleKernPair(g, LetterT, Space), 64 + 3.44);
  const std::vector<int32_t> text = longText("A A");
  EXPECT_DOUBLE_EQ(titleKern(g, text.data(), 1) + titleKern(g, text.data(), 2) - 60.4,
                   20 + 2 * 3.44);
}

TEST(TitleKernTest, SlantedNeighboursArePulledInUntilTheyKeepTheGap) {
  TestTitleFont font;
  const TitleGlyphSet g = font.set();
  // An A tucks under the V's right arm; two A's stand foot to foot.
  const double advance = titleKernPair(g, LetterV, LetterA);
  EXPECT_LT(advance, 60.4 + 3.44 - 10);
  EXPECT_TRUE(titleKerningDistanceTest(g.outline(LetterV), g.outline(LetterA), advance, 3.44, 8));
  EXPECT_FALSE(
      titleKerningDistanceTest(g.outline(LetterV), g.outline(LetterA), advance - 0.25, 3.44, 8));
  EXPECT_NEAR(titleKernPair(g, LetterA, LetterA), 60.4 + 3.44, 1e-9);
}

TEST(TitleKernTest, PairsWithATUseThePlainDistance) {
  TestTitleFont font;
  const TitleGlyphSet g = font.set();
  // A T after an A: the search measures with x scale 1, so the result keeps
  // the gap in the plain picture, and only just.
  const double advance = titleKernPair(g, LetterA, LetterT);
  EXPECT_TRUE(titleKerningDistanceTest(g.outline(LetterA), g.outline(LetterT), advance, 3.44, 1));
  EXPECT_FALSE(
      titleKerningDistanceTest(g.outline(LetterA), g.outline(LetterT), advance - 0.25, 3.44, 1));
  EXPECT_FALSE(titleKerningDistanceTest(g.outline(LetterA), g.outline(LetterT), advance, 3.44, 8));
}

TEST(TitleKernTest, ATsBarReachesOverTheNeighboursBar) {
  // The same pairs with the neighbour's facing bar edge taken away: the
  // search alone gives that advance, the bar rule pulls the T 17.83 nearer.
  struct Case {
    int32_t left, right;
    bool leftLosesTopRight;
  } cases[] = {{LetterS, LetterT, true}, {LetterT, LetterZ, false}, {LetterE, LetterT, true}};
  for (const Case& c : cases) {
    TestTitleFont font;
    const double pulled = titleKernPair(font.set(), c.left, c.right);
    if (c.leftLosesTopRight) font.record(c.left).topRightEdge = -1;
    else font.record(c.right).topLeftEdge = -1;
    const double searched = titleKernPair(font.set(), c.left, c.right);
    EXPECT_NEAR(searched - pulled, 17.83, 1e-9) << c.left << " " << c.right;
  }
  // A T next to a letter without the facing bar is not pulled.
  TestTitleFont font;
  EXPECT_NEAR(titleKernPair(font.set(), LetterT, LetterB), 67.44, 1e-9);
}

}  // namespace
}  // namespace title
