/*
 * Checks the Mac OS Roman conversions on sample table entries, at the edges of the range 128 to
 * 255 and at the bound.
 */
#include "text/mac_roman.h"

#include <gtest/gtest.h>

#include "text/long_string_testing.h"

namespace text {
namespace {

using testing::fromLongStr;
using testing::longStr;

TEST(ConvertMacCharToUnicode, Notation) {
  struct Case {
    int32_t code, unicode;
  } const cases[] = {
      {0x8E, 0x00E9},     // é
      {0xDB, 0x20AC},     // euro sign in the current mapping
      {0xF0, 0xF8FF},     // private-use logo position
      {0xD2, 0x201C},     {0xD3, 0x201D}, {0xD4, 0x2018}, {0xD5, 0x2019},
      {0x80, 0x00C4},     {0xFF, 0x02C7}, {0xCA, 0x00A0},
      {-0x00F0, 0x00F0},  // negated: ð, which would otherwise read as a Mac byte
      {0x0161, 0x0161},   {'A', 'A'},     {127, 127},     {256, 256},
  };
  for (const auto& c : cases) {
    // The conversion changes its argument, so it gets a copy and the failure message can still
    // show the input.
    int32_t code = c.code;
    convertMacCharToUnicode(code);
    EXPECT_EQ(code, c.unicode) << std::hex << c.code;
  }
}

TEST(ConvertMacStrToUnicodeLongStr, ConvertsHighBytesAndStopsAtBound) {
  auto destination = longStr(U"", 10);
  // The literal is split before the 5, which would otherwise be read as part of the hex escape.
  convertMacStrToUnicodeLongStr(destination.data(), "Caf\x8E \xDB" "5", 10);
  EXPECT_EQ(fromLongStr(destination.data()), U"Café €5");
  // Four bytes reach exactly to the é.
  convertMacStrToUnicodeLongStr(destination.data(), "Caf\x8E \xDB" "5", 4);
  EXPECT_EQ(fromLongStr(destination.data()), U"Café");
  convertMacStrToUnicodeLongStr(destination.data(), nullptr, 4);
  EXPECT_EQ(destination[0], 0);
}

}  // namespace
}  // namespace text
