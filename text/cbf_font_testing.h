// For tests: bitmap fonts crafted in memory, and a fixture that lends one to
// a text stage for each test on a small frame, then puts the stage's own
// font back.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/frame_image.h"
#include "core/raster.h"
#include "text/cbf_font.h"
#include "text/cbf_writer.h"
#include "text/character_tables.h"

namespace cbf::testing {

// A glyph width columns wide and height rows high, all of one ink.
inline CbfGlyph solidGlyph(int32_t width, int32_t height, uint8_t ink = 255) {
  return CbfGlyph{width, std::vector<uint8_t>(size_t(width) * height, ink)};
}

// The slots written as a Cbf file and prepared for drawing; fails the test,
// and gives an empty file, when either step fails.
inline std::vector<unsigned char> craftedCbf(int32_t height,
                                             const std::vector<std::optional<CbfGlyph>>& slots) {
  std::optional<std::vector<unsigned char>> file = writeCbf(height, slots);
  EXPECT_TRUE(file && prepareBitmapFont(*file));
  return file ? *file : std::vector<unsigned char>{};
}

// The 320 x 136 frame, all of it used, that the text stages' tests draw into.
inline void useSmallFrame() {
  frame::ImageWid = 320;
  frame::ImageHei = 136;
  frame::setImageHeiUsed(136);
}

// Copies s into a stage text (a texts:: array), which must hold it.
template <size_t N>
void setStageText(int32_t (&text)[N], std::u32string_view s) {
  ASSERT_LT(s.size(), N);
  for (size_t k = 0; k <= s.size(); ++k) text[k] = k < s.size() ? int32_t(s[k]) : 0;
}

// Before each test: the case tables converted, the font that craft makes
// lent to slot (one of the program's bitmap fonts), the small frame and a
// cleared raster. After it, slot has its own font again.
class CraftedFontTest : public ::testing::Test {
 protected:
  CraftedFontTest(Cbf& slot, std::vector<unsigned char> (*craft)()) : slot(slot), craft(craft) {}

  void SetUp() override {
    text::convertSpecialCaseTables();
    font = craft();
    savedFont = slot;
    slot = font.data();
    useSmallFrame();
    raster::nullRaster(true, true);
  }
  void TearDown() override { slot = savedFont; }

 private:
  Cbf& slot;
  std::vector<unsigned char> (*craft)();
  std::vector<unsigned char> font;
  Cbf savedFont = nullptr;
};

}  // namespace cbf::testing
