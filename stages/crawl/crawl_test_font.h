// A small crawl font for the tests, built in memory: ten rows high, capitals
// 10 wide and full of ink ('Q' patterned), small letters 6 wide with a
// coverage pattern, a blank space 4 wide, '#' wider than a whole crawl row,
// DEL (127) of width 0, and no glyph of its own for the carriage return
// (so the repair gives it the first glyph's nonzero width).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/cbf_font.h"
#include "text/cbf_writer.h"
#include "text/long_string_testing.h"

namespace crawltest {

using text::testing::longStr;

constexpr int32_t FontHeight = 10;

inline uint8_t smallLetterCoverage(int32_t code, int32_t col, int32_t row) {
  return uint8_t((col * 53 + row * 31 + code * 7) % 256);
}

inline cbf::CbfGlyph glyph(int32_t width, int32_t code, bool patterned) {
  cbf::CbfGlyph g;
  g.width = width;
  for (int32_t row = 0; row < FontHeight; row++)
    for (int32_t col = 0; col < width; col++)
      g.coverage.push_back(patterned ? smallLetterCoverage(code, col, row) : 255);
  return g;
}

// The loaded font; owned by the caller for as long as it is used.
inline std::vector<unsigned char> makeFont() {
  std::vector<std::optional<cbf::CbfGlyph>> slots(128);
  slots[1] = glyph(6, 1, false);
  slots[' '] = glyph(4, ' ', false);
  for (auto& v : slots[' ']->coverage) v = 0;
  slots['.'] = glyph(3, '.', false);
  slots['#'] = glyph(120, '#', false);
  slots[127] = glyph(0, 127, false);
  for (int32_t c = 'A'; c <= 'Z'; c++) slots[c] = glyph(7, c, c == 'Q');
  for (int32_t c = 'a'; c <= 'z'; c++) slots[c] = glyph(6, c, true);
  std::vector<unsigned char> bytes = *cbf::writeCbf(FontHeight, slots);
  cbf::prepareBitmapFont(bytes);
  return bytes;
}

}  // namespace crawltest
