#include "stages/filmco/film_co_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/outline_font_testing.h"
#include "stages/filmco/base_arc.h"
#include "stages/filmco/film_co_clearance.h"
#include "stages/filmco/film_co_font.h"
#include "text/long_string_testing.h"

namespace filmco {
namespace {

using text::testing::longStr;

class FilmCoLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    geometry::testing::processFontOnce(FilmCoGlyph, processFilmCoFont);
  }
  void SetUp() override { setBaseArcConstants(); }

  void layName(std::u32string_view name) {
    nameText = longStr(name, text::FilmCoCapacity);
    layoutFilmCoName(nameText.data());
  }
  void laySuffix(std::u32string_view suffix) {
    suffixText = longStr(suffix, text::FilmCoIncCapacity);
    layoutFilmCoSuffix(suffixText.data());
  }
  double nameClearance(int32_t i) const {
    const FilmCoCharRecord& c = FilmCoChar[i];
    const FilmCoGlyphRecord& g = FilmCoGlyph[static_cast<size_t>(c.code)];
    return filmCoArcClearance(FilmCoFont + g.start, g, false, c.left, FilmCoTextBand, c.right,
                              c.bottom);
  }
  double suffixClearance(int32_t i) const {
    const FilmCoIncCharRecord& c = FilmCoIncChar[i];
    const FilmCoGlyphRecord& g = FilmCoGlyph[static_cast<size_t>(c.code)];
    return filmCoArcClearance(FilmCoFont + g.start, g, true, c.left, c.top, c.right,
                              -FilmCoTextBand);
  }

  std::vector<int32_t> nameText, suffixText;
};

TEST_F(FilmCoLayout, NameWidthGrowsToItsFullSpan) {
  // One box (32 units, U = 2): 1.153 sqrt(2 / 16.5) wide, centred.
  layName(U"\u0001");
  ASSERT_EQ(FilmCoChars, 1);
  EXPECT_NEAR(FilmCoChar[0].right - FilmCoChar[0].left, 1.153 * std::sqrt(2 / 16.5), 1e-12);
  EXPECT_NEAR(FilmCoChar[0].left, -FilmCoChar[0].right, 1e-12);
  // A long name spans exactly 1.153.
  layName(U"MERIDIAN STUDIOS");
  ASSERT_EQ(FilmCoChars, 16);
  EXPECT_NEAR(FilmCoChar[0].left, -1.153 / 2, 1e-12);
  EXPECT_NEAR(FilmCoChar[15].right, 1.153 / 2, 1e-12);
}

TEST_F(FilmCoLayout, LettersStandOnTheArcAndWidenTowardTheEnds) {
  layName(U"HHHHH");
  ASSERT_EQ(FilmCoChars, 5);
  // The middle letter spans x = 0 and stands on the arc's top.
  EXPECT_LT(FilmCoChar[2].left, 0);
  EXPECT_GT(FilmCoChar[2].right, 0);
  EXPECT_NEAR(FilmCoChar[2].bottom, -0.02197, 1e-12);
  for (int32_t i = 0; i < 5; i++) {
    const FilmCoCharRecord& c = FilmCoChar[i];
    const double nearest = c.left > 0 ? c.left : c.right < 0 ? c.right : 0;
    EXPECT_DOUBLE_EQ(c.bottom, outerArcY(nearest));
    EXPECT_DOUBLE_EQ(c.low, outerArcY(std::max(std::abs(c.left), std::abs(c.right))));
    EXPECT_TRUE(shouldFilmCoCharArc(i));
  }
  const double middle = FilmCoChar[2].right - FilmCoChar[2].left;
  EXPECT_GT(FilmCoChar[1].right - FilmCoChar[1].left, middle);
  EXPECT_GT(FilmCoChar[0].right - FilmCoChar[0].left, FilmCoChar[1].right - FilmCoChar[1].left);
  EXPECT_NEAR(FilmCoChar[0].right - FilmCoChar[0].left, FilmCoChar[4].right - FilmCoChar[4].left,
              1e-12);
  EXPECT_LT(FilmCoChar[0].bottom, FilmCoChar[1].bottom);
}

TEST_F(FilmCoLayout, OnlyTheLeftEndCanFallOffTheArc) {
  // A long name of wide letters reaches past both limits.
  layName(U"WMWMWMWMWMWMWMWMWMWM");
  ASSERT_EQ(FilmCoChars, 20);
  EXPECT_TRUE(charMoreThanHalfOffLeftSideOfArc(0));
  EXPECT_FALSE(shouldFilmCoCharArc(0));
  EXPECT_EQ(FilmCoChar[0].bottom, -0.169);
  const int32_t last = FilmCoChars - 1;
  EXPECT_GT(FilmCoChar[last].right - BaseArcLimitR,
            (FilmCoChar[last].right - FilmCoChar[last].left) / 2);
  EXPECT_FALSE(charMoreThanHalfOffLeftSideOfArc(last));
  EXPECT_DOUBLE_EQ(FilmCoChar[last].bottom, outerArcY(FilmCoChar[last].left));
  // The M bends; the W's pointed bottoms are fitted instead.
  EXPECT_TRUE(shouldFilmCoCharArc(last));
  EXPECT_FALSE(shouldFilmCoCharArc(last - 1));
}

TEST_F(FilmCoLayout, RoundAndPointedLettersRestOnTheArc) {
  layName(U"OVAL CUSP");
  for (int32_t i = 0; i < FilmCoChars; i++) {
    SCOPED_TRACE(i);
    const FilmCoGlyphRecord& g = FilmCoGlyph[static_cast<size_t>(FilmCoChar[i].code)];
    if (g.flatBottom || !g.dipsBelowLow) continue;
    EXPECT_EQ(FilmCoChar[i].low, FilmCoChar[i].bottom);
    if (FilmCoChar[i].bottom > -0.169) EXPECT_NEAR(nameClearance(i), 0, 0.0011);
  }
  // O, V, C, U and S were fitted: each stands lower than a flat letter
  // there would, by about its round bottom's depth.
  for (int32_t i : {0, 1, 5, 6, 7}) {
    const FilmCoCharRecord& c = FilmCoChar[i];
    const double nearest = c.left > 0 ? c.left : c.right < 0 ? c.right : 0;
    EXPECT_LT(c.bottom, outerArcY(nearest)) << i;
  }
}

TEST_F(FilmCoLayout, SuffixHangsUnderTheInnerArc) {
  laySuffix(U"PICTURES");
  ASSERT_EQ(FilmCoIncChars, 8);
  EXPECT_NEAR(FilmCoIncChar[0].left, -0.27672 / 2, 1e-12);
  EXPECT_NEAR(FilmCoIncChar[7].right, 0.27672 / 2, 1e-12);
  for (int32_t i = 0; i < 8; i++) {
    SCOPED_TRACE(i);
    const FilmCoIncCharRecord& c = FilmCoIncChar[i];
    const FilmCoGlyphRecord& g = FilmCoGlyph[static_cast<size_t>(c.code)];
    if (!g.flatTop && g.reachesTop)
      EXPECT_NEAR(suffixClearance(i), 0, 0.0011);  // C and S are fitted
    else
      EXPECT_DOUBLE_EQ(c.top, innerArcY(std::max(std::abs(c.left), std::abs(c.right))));
  }
  // A short suffix is narrower: f = sqrt(U / 10.5).
  laySuffix(U"I");
  const double u = FilmCoGlyph['I'].width / 16;
  EXPECT_NEAR(FilmCoIncChar[0].right - FilmCoIncChar[0].left, 0.27672 * std::sqrt(u / 10.5), 1e-12);
}

TEST_F(FilmCoLayout, CodesBeyondTheFontAndEmptyWidths) {
  // Negative codes and codes past the table draw as the box (code 1).
  layName(std::u32string{U'A', static_cast<char32_t>(FilmCoGlyphs), U'B'});
  EXPECT_EQ(nameText[1], 1);
  EXPECT_EQ(FilmCoChar[1].code, 1);
  nameText = {static_cast<int32_t>(-65), 'A', 0};
  layoutFilmCoName(nameText.data());
  EXPECT_EQ(nameText[0], 1);
  ASSERT_EQ(FilmCoChars, 2);

  // A letter the font lacks above 255 takes no room: alone it gives an empty layout.
  layName(U"\u0531");
  EXPECT_EQ(FilmCoChars, 0);
  laySuffix(U"\u0531");
  EXPECT_EQ(FilmCoIncChars, 0);
  // Beside others it takes no width.
  layName(U"A\u0531B");
  ASSERT_EQ(FilmCoChars, 3);
  EXPECT_EQ(FilmCoChar[1].left, FilmCoChar[1].right);
}

TEST(FilmCoFitting, StopsOnTheArcAtTheFloorOrAfterItsSteps) {
  // A letter whose clearance is its height above -0.1 settles there.
  int32_t calls = 0;
  double bottom = fitBottomToArc(0.05, [&](double b) {
    calls++;
    return b + 0.1;
  });
  EXPECT_NEAR(bottom, -0.1, 0.001);
  EXPECT_LT(calls, 20);
  // Pushed below the band's floor: stops at -0.169 at once.
  calls = 0;
  EXPECT_EQ(fitBottomToArc(0.0,
                           [&](double) {
                             calls++;
                             return 1.0;
                           }),
            -0.169);
  EXPECT_EQ(calls, 1);
  // A clearance that never settles is measured 64 times and no more.
  calls = 0;
  const double top = fitTopToArc(0.0, [&](double) {
    calls++;
    return calls % 2 ? 0.5 : -0.5;
  });
  EXPECT_EQ(calls, FilmCoFitStepsMax);
  EXPECT_NEAR(top, 0.0, 1e-12);
  // A non-finite clearance stops the fitting where it stands.
  calls = 0;
  EXPECT_EQ(fitTopToArc(-0.08,
                        [&](double) {
                          calls++;
                          return std::nan("");
                        }),
            -0.08);
  EXPECT_EQ(fitBottomToArc(-0.05, [](double) { return INFINITY; }), -0.05);
  EXPECT_EQ(calls, 1);
  // The first measurement is always taken, even when already resting.
  calls = 0;
  EXPECT_EQ(fitTopToArc(-0.07,
                        [&](double) {
                          calls++;
                          return 0.0;
                        }),
            -0.07);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace filmco
