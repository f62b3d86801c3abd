/*
 * Checks how the information line is laid out and marked, using a font built in memory whose
 * column counts make the expected widths easy to work out. A test stores its text in
 * texts::DistInfoText, runs prepareDistInfoChars and reads the globals DistInfoChar, DistInfoChars
 * and DistInfoBand. Marking comes after the layout, since forceRasterDistInfo works from the
 * stored boxes. The globals outlive a test, so a test lays out its own text before it reads them.
 * The missing-font case runs without the fixture.
 */
#include "stages/distributor/dist_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/frame_image.h"
#include "core/raster.h"
#include "text/cbf_font.h"
#include "text/cbf_font_testing.h"
#include "text/cbf_writer.h"
#include "text/character_tables.h"
#include "text/stage_texts.h"

namespace distributor {
namespace {

using namespace cbf::testing;

constexpr int32_t FontHeight = 10;

// Capitals and small letters 6 columns wide, the space 3, 'W' 12, and the
// placeholder 4; nothing beyond U+007F.
std::vector<unsigned char> craftedFont() {
  auto glyph = [](int32_t width) { return solidGlyph(width, FontHeight); };
  // Slots end at U+007F, so a code such as U+00C9 has no glyph here and takes the width of slot 1.
  std::vector<std::optional<cbf::CbfGlyph>> slots(0x80);
  for (int32_t c = 'A'; c <= 'Z'; ++c) slots[c] = glyph(6);
  for (int32_t c = 'a'; c <= 'z'; ++c) slots[c] = glyph(6);
  // Must follow the loop over the capitals, which has just given 'W' 6 columns.
  slots['W'] = glyph(12);
  slots[' '] = glyph(3);
  slots[1] = glyph(4);
  return craftedCbf(FontHeight, slots);
}

class DistInfoLine : public CraftedFontTest {
 protected:
  DistInfoLine() : CraftedFontTest(cbf::CbfDistInfo, craftedFont) {}

  // A failed ASSERT in here leaves only this helper; the calling test runs on with whatever layout
  // is in the globals.
  static void layOut(const std::u32string& s) {
    ASSERT_NO_FATAL_FAILURE(setStageText(texts::DistInfoText, s));
    ASSERT_EQ(prepareDistInfoChars(), std::nullopt);
  }
  static double width(int32_t k) { return DistInfoChar[k].right - DistInfoChar[k].left; }
};

// One bitmap column of a capital, in screen units.
const double Column = 0.85 / FontHeight * (0.42 - 0.36667);

TEST_F(DistInfoLine, CharactersFollowEachOtherCentredOnTheMiddle) {
  layOut(U"Wa Z");
  ASSERT_EQ(DistInfoChars, 4);
  // The small 'a' takes the factor 0.85 twice, once within Column and once more here. The gap
  // checked below is 0.0425 * 0.05333, half a Column.
  const double widths[] = {12 * Column, 6 * Column * 0.85, 3 * Column, 6 * Column};
  for (int32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(width(k), widths[k], 1e-15);
    if (k > 0)
      EXPECT_NEAR(DistInfoChar[k].left - DistInfoChar[k - 1].right, 0.0022665249999999997, 1e-15);
  }
  EXPECT_NEAR(DistInfoChar[0].left, -DistInfoChar[3].right, 1e-15);
  // 12 + 6 + 3 + 6 = 27 columns, less the 15% the 'a' loses, plus three gaps for four characters:
  // no gap follows the last one, or the line would sit off centre.
  EXPECT_NEAR(DistInfoChar[3].right - DistInfoChar[0].left,
              27 * Column - 6 * Column * 0.15 + 3 * 0.0022665249999999997, 1e-15);
}

TEST_F(DistInfoLine, SmallLettersAreNarrowerThanTheirBitmapsSuggest) {
  layOut(U"Aa");
  EXPECT_NEAR(width(1) / width(0), 0.85, 1e-12);
}

TEST_F(DistInfoLine, CodesBeyondTheFontTakeThePlaceholderAndStayInTheText) {
  layOut(U"A\u00c9");
  EXPECT_NEAR(width(1), 4 * Column, 1e-15);
  // The layout hands cbfWidth a copy of the code, so the placeholder's code must not turn up in
  // the text.
  EXPECT_EQ(texts::DistInfoText[1], 0xC9);
}

TEST_F(DistInfoLine, AFullLineLaysOutEveryCharacter) {
  // With the text filled to capacity, the layout loop has to stop on the count, not on a
  // terminating zero.
  layOut(std::u32string(text::DistInfoCapacity, U'Z'));
  EXPECT_EQ(DistInfoChars, text::DistInfoCapacity);
  EXPECT_NEAR(DistInfoChar[0].left, -DistInfoChar[text::DistInfoCapacity - 1].right, 1e-12);
}

TEST_F(DistInfoLine, AnEmptyLineHasNoCharactersAndMarksNothing) {
  // Leaves a count of 3 behind, so that the empty text has something to reset.
  layOut(U"ABC");
  layOut(U"");
  EXPECT_EQ(DistInfoChars, 0);
  forceRasterDistInfo(true, true);
  EXPECT_EQ(raster::countMarked(0), 0);
  EXPECT_EQ(raster::countMarked(1), 0);
}

TEST_F(DistInfoLine, TheMarkedAreaCoversTheLineAndLittleElse) {
  layOut(U"NOW SHOWING");
  forceRasterDistInfo(false, true);
  EXPECT_EQ(raster::countMarked(0), 0);
  int64_t inside = 0;
  for (int32_t y = 0; y < frame::ImageHei; ++y)
    for (int32_t x = 0; x < frame::ImageWid; ++x) {
      const double sx = frame::pixelToScreenX(x + 0.5), sy = frame::pixelToScreenY(y + 0.5);
      if (sx < DistInfoChar[0].left || sx >= DistInfoChar[DistInfoChars - 1].right) continue;
      if (sy < DistInfoBottom || sy > DistInfoTop) continue;
      ++inside;
      ASSERT_TRUE(raster::isMarked(1, x, y)) << x << ", " << y;
    }
  // Without this the loop above would also pass if no pixel centre fell inside the line.
  EXPECT_GT(inside, 0);
  // Margins of a few pixels on every side, no more.
  const double wide = (DistInfoChar[DistInfoChars - 1].right - DistInfoChar[0].left) / 2.35 *
                      frame::ImageWid;
  const double high = (DistInfoTop - DistInfoBottom) * frame::ImageHeiUsed;
  // The marked span runs from int(left - 1) to int(right + 2), less than the line's width plus 4
  // pixels, and likewise in height; 5 leaves room for an inclusive end.
  EXPECT_LT(raster::countMarked(1), int64_t((wide + 5) * (high + 5)));
}

// A line wider than the frame less its margins is narrowed to that width:
// every box and gap and both bands by one factor, so the glyphs keep their
// shape, the line its centre and the bands their middle. A line that fits
// keeps the bands exactly.
TEST_F(DistInfoLine, ALineTooWideForTheFrameIsNarrowedToFitKeepingItsShape) {
  // "NOW SHOWING" has 75 columns and 10 gaps, about 0.363 screen units against a limit of 2.2325.
  // The last case mixes both letter cases, so both width factors are seen under narrowing.
  const struct {
    std::u32string line;
    bool narrowed;
  } cases[] = {
      {U"NOW SHOWING", false},
      {std::u32string(text::DistInfoCapacity, U'W'), true},
      {std::u32string(text::DistInfoCapacity, U'Z'), true},
      {std::u32string(text::DistInfoCapacity / 2, U'W') + std::u32string(65, U'a'), true},
  };
  const double middle = (DistInfoTop + DistInfoBottom) / 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.size());
    layOut(c.line);
    ASSERT_EQ(DistInfoChars, int32_t(c.line.size()));
    const double left = DistInfoChar[0].left, right = DistInfoChar[DistInfoChars - 1].right;
    EXPECT_NEAR(left, -right, 1e-12);
    const DistInfoBands& band = DistInfoBand;
    if (!c.narrowed) {
      EXPECT_LT(right - left, DistInfoMaxWidth);
      // Exact comparison is meant: a line that fits returns before any scaling touches the bands.
      EXPECT_EQ(band.top, DistInfoTop);
      EXPECT_EQ(band.bottom, DistInfoBottom);
      EXPECT_EQ(band.lowerTop, DistInfoLowerTop);
      EXPECT_EQ(band.lowerBottom, DistInfoLowerBottom);
      EXPECT_EQ(band.height, DistInfoHeight);
      continue;
    }
    EXPECT_NEAR(right - left, DistInfoMaxWidth, 1e-12);
    EXPECT_GT(left, -1.175 + DistInfoSideMargin - 1e-12);
    // The layout does not store its factor, so it is recovered from the band height.
    const double scale = band.height / DistInfoHeight;
    EXPECT_LT(scale, 1.0);
    EXPECT_NEAR(band.top - band.bottom, band.height, 1e-12);
    EXPECT_NEAR((band.top + band.bottom) / 2, middle, 1e-12);
    EXPECT_NEAR((band.lowerTop - band.lowerBottom) / band.height,
                (DistInfoLowerTop - DistInfoLowerBottom) / DistInfoHeight, 1e-12);
    // The lower band shrinks about the middle of the capitals' band, not its own, so its top moves
    // as well as its height.
    EXPECT_NEAR(band.lowerTop - middle, (DistInfoLowerTop - middle) * scale, 1e-12);
    // Width to height as in a line that fits: the bitmap's columns to rows
    // times the width factors; the gaps in line heights.
    for (int32_t k = 0; k < DistInfoChars; ++k) {
      // Gives 1.02 for 'W', 0.4335 for 'a' and 0.51 for 'Z', all against the full line height,
      // even for the small letter.
      const double aspect = c.line[size_t(k)] == U'W' ? 12 * 0.85 / FontHeight
                                                        : c.line[size_t(k)] == U'a'
                                                              ? 6 * 0.85 * 0.85 / FontHeight
                                                              : 6 * 0.85 / FontHeight;
      ASSERT_NEAR(width(k) / band.height, aspect, 1e-9) << k;
      if (k > 0) {
        ASSERT_NEAR((DistInfoChar[k].left - DistInfoChar[k - 1].right) / band.height,
                    DistInfoGap, 1e-9)
            << k;
      }
    }
  }
  // Back to a line that fits: the bands are the constants again.
  layOut(U"NOW SHOWING");
  EXPECT_EQ(DistInfoBand.top, DistInfoTop);
  EXPECT_EQ(DistInfoBand.height, DistInfoHeight);
}

TEST(DistInfoWithoutFont, LayingOutReportsTheMissingFont) {
  // The font pointer is global, so it is put back at the end. The check between is an EXPECT
  // because a failing ASSERT would return before the restore.
  const cbf::Cbf saved = cbf::CbfDistInfo;
  cbf::CbfDistInfo = nullptr;
  EXPECT_EQ(prepareDistInfoChars(), Message("prepareDistInfoChars called with nil CbfDistInfo."));
  cbf::CbfDistInfo = saved;
}

}  // namespace
}  // namespace distributor
