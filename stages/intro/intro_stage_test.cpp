#include "stages/intro/intro_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/frame_image.h"
#include "core/raster.h"
#include "core/resources.h"
#include "text/cbf_font_testing.h"
#include "text/cbf_writer.h"
#include "text/character_tables.h"
#include "text/stage_texts.h"

namespace intro {
namespace {

using namespace cbf::testing;

constexpr int32_t FontHeight = 10;
constexpr double LetterWidth = 5 * IntroLineHeight / FontHeight;  // 0.07145

// Letters 5 columns of full ink, '~' 5 columns of half ink, a space of 3
// blank columns, 'W' 80 columns (wider than a line), the typographic single
// quotes, and the placeholder as a copy of '?'.
std::vector<unsigned char> craftedFont() {
  auto glyph = [](int32_t width, uint8_t ink) { return solidGlyph(width, FontHeight, ink); };
  std::vector<std::optional<cbf::CbfGlyph>> slots(0x2020);
  for (int32_t c = 'a'; c <= 'z'; ++c) slots[c] = glyph(5, 255);
  slots['?'] = slots[1] = glyph(5, 255);
  slots['~'] = glyph(5, 128);
  slots[' '] = glyph(3, 0);
  slots['W'] = glyph(80, 255);
  // '|': columns of ink 51 and none in turn, so a pixel across a column edge
  // sums a coverage whose colour lies exactly half-way between two levels.
  slots['|'] = cbf::CbfGlyph{5, {}};
  for (int32_t row = 0; row < FontHeight; ++row)
    for (int32_t column = 0; column < 5; ++column) slots['|']->coverage.push_back(column % 2 ? 0 : 51);
  slots[0x2018] = slots[0x2019] = glyph(5, 255);
  return craftedCbf(FontHeight, slots);
}

class IntroStage : public CraftedFontTest {
 protected:
  IntroStage() : CraftedFontTest(cbf::CbfIntro, craftedFont) {}
  void SetUp() override {
    CraftedFontTest::SetUp();
    raster::RasterSubPixels = 1;
  }

  static void setText(const std::u32string& s) { setStageText(texts::IntroText, s); }
  static void layOut(const std::u32string& s) {
    setText(s);
    ASSERT_EQ(prepareToDrawIntroImage(frame::Planes, frame::PreviewRowBytes), std::nullopt);
  }

  struct Colour {
    int r, g, b;
    bool operator==(const Colour&) const = default;
  };
  static Colour pixel(int32_t x, int32_t y, PixelScratch& scratch) {
    unsigned char r = 1, g = 1, b = 1;
    drawIntroPixel(&r, &g, &b, x, y, scratch);
    return {r, g, b};
  }
  // The pixel whose centre is nearest to screen point (sx, sy).
  static Colour pixelAt(double sx, double sy) {
    PixelScratch scratch;
    const int32_t x = int32_t(std::floor(frame::screenToPixelX(sx)));
    const int32_t y =
        int32_t(std::floor((0.5 - sy) * frame::ImageHeiUsed + frame::ImageHeiLetterBox));
    return pixel(x, y, scratch);
  }
  static Colour centreOf(int32_t k) {
    const IntroBox& box = IntroChar[k];
    return pixelAt((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  }
};

TEST_F(IntroStage, WithoutTheFontPreparingFails) {
  cbf::CbfIntro = nullptr;
  setText(U"abc");
  EXPECT_EQ(prepareToDrawIntroImage(frame::Planes, frame::PreviewRowBytes),
            Message("prepareToDrawIntroImage called with nil CbfIntro."));
}

TEST_F(IntroStage, AnEmptyIntroHasNoBoxesMarksNothingAndDrawsBlack) {
  layOut(U"abc");
  layOut(U"");
  EXPECT_EQ(IntroChars, 0);
  forceRasterIntro(true, true);
  EXPECT_EQ(raster::countMarked(0), 0);
  EXPECT_EQ(raster::countMarked(1), 0);
  PixelScratch scratch;
  for (int32_t y = 0; y < frame::ImageHei; y += 5)
    for (int32_t x = 0; x < frame::ImageWid; x += 5) ASSERT_EQ(pixel(x, y, scratch), (Colour{0, 0, 0}));
}

TEST_F(IntroStage, OneLineIsCentredOnTheFrame) {
  layOut(U"ab cd");
  ASSERT_EQ(IntroChars, 5);
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(IntroChar[k].top, -0.02 + 0.07145, 1e-12);
    EXPECT_NEAR(IntroChar[k].bottom, -0.02 - 0.07145, 1e-12);
  }
  EXPECT_NEAR(IntroChar[0].right - IntroChar[0].left, LetterWidth, 1e-12);
  EXPECT_NEAR(IntroChar[1].left - IntroChar[0].right, IntroCharGap, 1e-12);
  EXPECT_NEAR(IntroChar[0].left, -IntroChar[4].right, 1e-12);
}

TEST_F(IntroStage, TwoLinesBreakAtTheSpaceAndStayCentredOnTheBlock) {
  layOut(U"aaaaaaaaaa aaaaa");
  ASSERT_EQ(IntroChars, 16);
  EXPECT_NEAR(IntroChar[0].top, 0.1354, 1e-9);
  EXPECT_NEAR(IntroChar[10].top, 0.1354, 1e-9);  // the space stays on line 1
  EXPECT_NEAR(IntroChar[11].top, IntroChar[0].bottom - IntroLineGap, 1e-12);
  EXPECT_NEAR(IntroChar[15].bottom, -0.1754, 1e-9);
  EXPECT_NEAR(IntroChar[11].left, IntroChar[0].left, 1e-12);  // lines left-aligned
  // Centred by the longer first line.
  EXPECT_NEAR(IntroChar[0].left, -IntroChar[9].right, 1e-12);
}

TEST_F(IntroStage, TypedLineBreaksStartNewLines) {
  for (const std::u32string& s : {std::u32string(U"ab\rcd"), std::u32string(U"ab\r\ncd"),
                                  std::u32string(U"ab\ncd")}) {
    layOut(s);
    ASSERT_EQ(IntroChars, 5);
    EXPECT_EQ(texts::IntroText[2], text::CarriageReturn);
    EXPECT_NEAR(IntroChar[0].top, 0.1354, 1e-9);
    EXPECT_NEAR(IntroChar[4].bottom, -0.1754, 1e-9);
    EXPECT_NEAR(IntroChar[3].left, IntroChar[0].left, 1e-12);
    EXPECT_EQ(IntroChar[2].right, IntroChar[2].left);  // the break itself draws nothing
    EXPECT_NEAR(IntroChar[0].left, -IntroChar[1].right, 1e-12);
  }
  // Two breaks leave an empty line; a break at the end adds none.
  layOut(U"a\r\rb");
  EXPECT_NEAR(IntroChar[3].top, IntroChar[0].bottom - 2 * IntroLineGap - IntroLineHeight, 1e-12);
  layOut(U"ab\r");
  EXPECT_NEAR(IntroChar[0].top, IntroFirstTop, 1e-12);
}

TEST_F(IntroStage, AWordLongerThanALineIsSplitWhereItNoLongerFits) {
  layOut(std::u32string(20, U'a'));
  // 13 letters fit in 1.05 units, the 14th does not.
  EXPECT_NEAR(IntroChar[12].top, IntroChar[0].top, 1e-12);
  EXPECT_LT(IntroChar[13].top, IntroChar[12].bottom);
  EXPECT_NEAR(IntroChar[13].left, IntroChar[0].left, 1e-12);
}

TEST_F(IntroStage, TheBlockStaysCentredOnItsMiddleLineForAnyNumberOfLines) {
  for (int words = 1; words <= 6; ++words) {
    std::u32string s;
    for (int w = 0; w < words; ++w) s += (w ? U" " : U"") + std::u32string(12, U'a');
    layOut(s);
    const double middle = (IntroChar[0].top + IntroChar[IntroChars - 1].bottom) / 2;
    EXPECT_NEAR(middle, IntroCentreY, 1e-9) << words << " lines";
  }
}

TEST_F(IntroStage, AGlyphWiderThanALineStandsAloneOnItsLine) {
  layOut(U"aWa");
  ASSERT_EQ(IntroChars, 3);
  EXPECT_GT(IntroChar[0].bottom, IntroChar[1].top);
  EXPECT_GT(IntroChar[1].bottom, IntroChar[2].top);
  EXPECT_NEAR(IntroChar[1].left, -IntroChar[1].right, 1e-12);  // the widest line, centred

  layOut(std::u32string(30, U'W'));
  EXPECT_EQ(IntroChars, 30);
  EXPECT_GT(IntroChar[28].bottom, IntroChar[29].top);
}

TEST_F(IntroStage, QuotesTurnTypographicAndUnknownCharactersBecomeThePlaceholder) {
  layOut(U"'tis \x3000");
  EXPECT_EQ(texts::IntroText[0], 0x2018);
  EXPECT_EQ(texts::IntroText[5], 1);
  EXPECT_NEAR(IntroChar[5].right - IntroChar[5].left, LetterWidth, 1e-12);
  EXPECT_EQ(centreOf(5), (Colour{75, 213, 238}));
}

TEST_F(IntroStage, InkIsLightBlueScaledByCoverage) {
  layOut(U"a~ b");
  for (int32_t samples : {1, 4}) {
    raster::RasterSubPixels = samples;
    EXPECT_EQ(centreOf(0), (Colour{75, 213, 238})) << samples;
    EXPECT_EQ(centreOf(1), (Colour{38, 107, 119})) << samples;  // coverage 128
    EXPECT_EQ(centreOf(2), (Colour{0, 0, 0})) << samples;       // the space
    EXPECT_EQ(pixelAt(0.9, 0.4), (Colour{0, 0, 0})) << samples;
  }
}

// The pixel's colour comes from its whole integer coverage, divided once:
// a sum that lands exactly half-way between two levels rounds up.
TEST_F(IntroStage, ColourIsTheWholeCoverageRoundedOnce) {
  layOut(U"||||||||||||");
  raster::RasterSubPixels = 4;
  // Each glyph column is wider than a pixel, so a pixel on the glyph's middle
  // row has m of its 4 sample columns on ink: coverage 4 x m x 51.
  auto level = [](int32_t full, int32_t coverage) {  // round(full x coverage / (255 x 16))
    return (2 * full * coverage + 255 * 16) / (2 * 255 * 16);
  };
  std::vector<Colour> expected;
  for (int32_t m = 0; m <= 4; ++m)
    expected.push_back({level(IntroRed, 4 * m * 51), level(IntroGreen, 4 * m * 51),
                        level(IntroBlue, 4 * m * 51)});
  ASSERT_EQ(expected[2].r, 8);  // red 7.5 exactly, the tie

  PixelScratch scratch;
  const IntroBox& box = IntroChar[0];
  const int32_t y = int32_t(std::floor((0.5 - (box.top + box.bottom) / 2) * frame::ImageHeiUsed +
                                       frame::ImageHeiLetterBox));
  int ties = 0;
  for (int32_t x = 0; x < frame::ImageWid; ++x) {
    const Colour c = pixel(x, y, scratch);
    EXPECT_NE(std::find(expected.begin(), expected.end(), c), expected.end())
        << "x " << x << ": " << c.r << " " << c.g << " " << c.b;
    ties += c == expected[2];
  }
  EXPECT_GT(ties, 0) << "no pixel with half its samples on ink";
}

TEST_F(IntroStage, TheLetterboxBarsStayBlackUnderAGlyph) {
  frame::setImageHeiUsed(100);  // bars of 18 rows
  layOut(std::u32string(10, U'W'));
  ASSERT_GT(IntroChar[0].top, 0.5 + 18.0 / 100);  // the block reaches into the top bar
  PixelScratch scratch;
  const int32_t column = frame::ImageWid / 2;
  EXPECT_EQ(pixel(column, 5, scratch), (Colour{0, 0, 0}));
  EXPECT_EQ(pixel(column, frame::ImageHei - 5, scratch), (Colour{0, 0, 0}));
  EXPECT_EQ(centreOf(4), (Colour{75, 213, 238}));
}

TEST_F(IntroStage, TheMarkedRectangleHoldsEveryInkedPixelAndLittleElse) {
  layOut(U"ab cd aaaaaaaaaaaa ~~");
  forceRasterIntro(false, true);
  EXPECT_EQ(raster::countMarked(0), 0);
  raster::RasterSubPixels = 4;
  PixelScratch scratch;
  int64_t inked = 0;
  for (int32_t y = 0; y < frame::ImageHei; ++y)
    for (int32_t x = 0; x < frame::ImageWid; ++x)
      if (!(pixel(x, y, scratch) == Colour{0, 0, 0})) {
        ++inked;
        ASSERT_TRUE(raster::isMarked(1, x, y)) << x << ", " << y;
      }
  EXPECT_GT(inked, 0);
  // The block is about 1 unit wide and 0.31 high: well under half the frame.
  EXPECT_LT(raster::countMarked(1), int64_t(frame::ImageWid) * frame::ImageHei / 2);
}

// A worker keeps its decoder states from pixel to pixel and row to row;
// that must draw exactly what fresh states draw.
TEST(IntroWithShippedFont, KeptDecoderStatesDrawWhatFreshOnesDraw) {
  text::convertSpecialCaseTables();
  resources::OnlyFolders = std::vector<std::string>{TITLEGEN_SOURCE_RESOURCES};
  const Message loaded = cbf::loadCbfIntro();
  resources::OnlyFolders.reset();
  ASSERT_EQ(loaded, std::nullopt);
  useSmallFrame();
  setStageText(texts::IntroText,
               U"In the last age of the lamplighters,\rfar beyond the quiet harbours....");
  ASSERT_EQ(prepareToDrawIntroImage(frame::Planes, frame::PreviewRowBytes), std::nullopt);
  raster::RasterSubPixels = 4;

  PixelScratch kept;
  int64_t inked = 0;
  for (int32_t y = 0; y < frame::ImageHei; ++y)
    for (int32_t x = 0; x < frame::ImageWid; ++x) {
      unsigned char r1, g1, b1, r2, g2, b2;
      drawIntroPixel(&r1, &g1, &b1, x, y, kept);
      PixelScratch fresh;
      drawIntroPixel(&r2, &g2, &b2, x, y, fresh);
      ASSERT_TRUE(r1 == r2 && g1 == g2 && b1 == b2) << x << ", " << y;
      inked += r1 > 0;
    }
  EXPECT_GT(inked, 500);
}

// The lines looked up by run and the boxes by bisection must draw what the
// walk over every box draws, for texts that wrap, break at typed returns,
// split a word and set an overlong glyph alone.
TEST_F(IntroStage, LinesByRunsDrawWhatTheBoxByBoxWalkDraws) {
  const std::u32string texts[] = {U"ab cd aaaaaaaaaaaa ~~ ||||| ab cd ef gh ij kl mn op",
                                  U"a\rb c\r\rdd W ~a",
                                  std::u32string(40, U'a') + U" |~| " + std::u32string(30, U'b')};
  for (const std::u32string& text : texts) {
    layOut(text);
    ASSERT_TRUE(IntroLinesOrdered);
    EXPECT_GT(IntroLines, 1);
    for (int32_t samples : {1, 4, 7}) {
      raster::RasterSubPixels = samples;
      PixelScratch byRuns, byBoxes;
      int64_t inked = 0, differing = 0;
      for (int32_t y = 0; y < frame::ImageHei; ++y)
        for (int32_t x = 0; x < frame::ImageWid; ++x) {
          unsigned char r1, g1, b1, r2, g2, b2;
          drawIntroPixel(&r1, &g1, &b1, x, y, byRuns);
          drawIntroPixelBoxByBox(&r2, &g2, &b2, x, y, byBoxes);
          differing += !(r1 == r2 && g1 == g2 && b1 == b2);
          inked += r1 > 0;
        }
      EXPECT_EQ(differing, 0) << samples;
      EXPECT_GT(inked, 100) << samples;
    }
  }
}

}  // namespace
}  // namespace intro
