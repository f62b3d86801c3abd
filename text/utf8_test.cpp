/*
 * Checks the UTF-8 decoder and the in-place encoder against byte strings spelled out as hex
 * escapes, then sends one mixed text through both. Decoding is tried with valid, malformed and
 * out-of-range sequences, at the bound and with an absent source; encoding at the edges of the
 * byte lengths and with a buffer that fills up completely.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstring>

#include "text/long_string_testing.h"

namespace text {
namespace {

using testing::fromLongStr;
using testing::longStr;

struct DecodeCase {
  const char* name;
  std::string source;
  std::u32string expected;
};

// Malformed sequences empty the whole text, while well-formed ones with an impossible value cost
// one character: F4 90 80 80 decodes to 0x110000, just above the limit, and becomes the
// placeholder.
TEST(CopyTextUtf8ToLongStr, Cases) {
  const DecodeCase cases[] = {
      {"ascii", "abc", U"abc"},
      {"two three four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC", U"\u00E9\u20AC\U0001F3AC"},
      {"stray continuation later", "\xC3\xA9 ok \x80 more", U""},
      {"continuation as first byte", "\x80", U""},
      {"cut two-byte sequence", "ab\xC3", U""},
      {"cut four-byte sequence", "ab\xF0\x9F\x8E", U""},
      {"lead followed by ascii", "\xE2\x82z", U""},
      {"overlong zero ends the text", "ab\xC0\x80xy", U"ab"},
      {"surrogates become the placeholder", "a\xED\xA0\x80\xED\xBF\xBF" "b", U"a\x01\x01" "b"},
      {"last code point kept", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"beyond U+10FFFF becomes the placeholder", "\xF4\x90\x80\x80", U"\x01"},
      {"F7 decodes as the placeholder", "\xF7\xBF\xBF\xBF", U"\x01"},
      {"F5 decodes as the placeholder", "\xF5\x80\x80\x80", U"\x01"},
      {"F8 rejected", "a\xF8\x80\x80\x80", U""},
      {"FF rejected", "\xFF\x80\x80\x80", U""},
      {"empty", "", U""},
  };
  for (const auto& c : cases) {
    // The old content shows that a rejected source really empties the destination and does not
    // merely leave it alone.
    auto destination = longStr(U"previous", 100);
    copyTextUtf8ToLongStr(destination.data(), c.source.c_str(), 100);
    EXPECT_EQ(fromLongStr(destination.data()), c.expected) << c.name;
  }
}

TEST(CopyTextUtf8ToLongStr, KeepsTheFirstBoundCodePoints) {
  std::string source;
  std::u32string expected;
  for (int i = 0; i < 100; ++i) {
    source += "\xC3\xA9";  // é
    if (i < 45) expected += U'\u00E9';
  }
  // The bound counts code points, not bytes: 45 of them take 90 bytes of the source, the
  // terminator goes to index 45 and index 46 keeps its 55.
  std::vector<int32_t> destination(101, 55);
  copyTextUtf8ToLongStr(destination.data(), source.c_str(), 45);
  EXPECT_EQ(fromLongStr(destination.data()), expected);
  EXPECT_EQ(destination[45], 0);
  EXPECT_EQ(destination[46], 55);
}

TEST(CopyTextUtf8ToLongStr, InvalidTailEmptiesEvenBeyondTheBound) {
  auto destination = longStr(U"", 10);
  // The three wanted characters are fine, but validation covers the whole source before decoding
  // starts, so the cut sequence at the end empties the text.
  copyTextUtf8ToLongStr(destination.data(), "abcdefghijklmnop\xC3", 3);
  EXPECT_EQ(destination[0], 0);
}

TEST(CopyTextUtf8ToLongStr, AbsentSourceGivesEmptyText) {
  auto destination = longStr(U"old");
  copyTextUtf8ToLongStr(destination.data(), nullptr, 3);
  EXPECT_EQ(destination[0], 0);
}

struct EncodeCase {
  std::u32string text;
  std::string bytes;
};

TEST(ConvertLongStrToUtf8, Cases) {
  const EncodeCase cases[] = {
      {U"abc", "abc"},
      {U"\u00E9", "\xC3\xA9"},
      {U"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},
      {U"\uFFFF", "\xEF\xBF\xBF"},
      {U"\U0001F3AC", "\xF0\x9F\x8E\xAC"},
      {U"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {std::u32string(1, char32_t(0x110000)), "\x01"},
      {std::u32string(1, char32_t(0xD800)), "\x01"},
      {std::u32string(1, char32_t(0xDFFF)), "\x01"},
      {U"", ""},
  };
  for (const auto& c : cases) {
    auto buffer = longStr(c.text);
    EXPECT_EQ(std::string(convertLongStrToUtf8(buffer.data())), c.bytes);
  }
}

TEST(ConvertLongStrToUtf8, NegativeValueBecomesPlaceholderByte) {
  std::vector<int32_t> buffer = {'a', -5, 'b', 0};
  // The literal is split because b is a hex digit and would join the escape before it.
  EXPECT_STREQ(convertLongStrToUtf8(buffer.data()), "a\x01" "b");
}

TEST(ConvertLongStrToUtf8, FourByteCharactersFillTheWholeBuffer) {
  // Every element becomes four bytes: the worst case for writing in place.
  std::u32string text(50, U'\U0001F3AC');
  // The 50 characters need 200 bytes, exactly the first 50 elements, so the terminating byte falls
  // into the element that held the final 0.
  auto buffer = longStr(text);
  const std::string bytes = convertLongStrToUtf8(buffer.data());
  std::string expected;
  for (int i = 0; i < 50; ++i) expected += "\xF0\x9F\x8E\xAC";
  EXPECT_EQ(bytes, expected);
}

TEST(Utf8, RoundTripOfMixedText) {
  const std::u32string text = U"Fish & Chips \u00E9\u0161\u20AC\U0001F3AC\r2";
  auto buffer = longStr(text);
  // The returned pointer leads into buffer itself; the string keeps a copy of the bytes.
  const std::string bytes = convertLongStrToUtf8(buffer.data());
  auto decoded = longStr(U"", 100);
  copyTextUtf8ToLongStr(decoded.data(), bytes.c_str(), 100);
  EXPECT_EQ(fromLongStr(decoded.data()), text);
}

}  // namespace
}  // namespace text
