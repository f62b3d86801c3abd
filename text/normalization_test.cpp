/*
 * Checks canonical composition by exact code points, since composed and decomposed spellings can
 * look alike on screen. The first test runs whole texts through decomposition, mark ordering and
 * composition; the second looks up the combining classes that steer the last two steps. The third
 * starts from UTF-8 bytes and adds the cut at a bound and the terminator.
 */
#include "text/normalization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/long_string_testing.h"

namespace text {
namespace {

using testing::fromLongStr;

std::u32string composed(const std::u32string& s) {
  const std::vector<int32_t> out = composeCanonically(std::vector<int32_t>(s.begin(), s.end()));
  return std::u32string(out.begin(), out.end());
}

TEST(ComposeCanonically, Cases) {
  const struct {
    const char* name;
    std::u32string text, expected;
  } cases[] = {
      {"letter and acute", U"E\u0301", U"\u00C9"},
      {"small letter and acute in a word", U"Cafe\u0301!", U"Caf\u00E9!"},
      {"precomposed stays", U"\u00C9mile", U"\u00C9mile"},
      {"two marks reordered by class", U"q\u0307\u0323", U"q\u0323\u0307"},
      {"reordered, then the lower mark composes", U"a\u0307\u0323", U"\u1EA1\u0307"},
      {"two marks both compose", U"E\u0327\u0306", U"\u1E1C"},
      {"letter and mark without a composite", U"q\u0301", U"q\u0301"},
      {"a second mark of the same class is blocked", U"A\u0301\u0301", U"\u00C1\u0301"},
      {"a mark before any letter", U"\u0301E", U"\u0301E"},
      {"Hangul leading consonant and vowel", U"\u1100\u1161", U"\uAC00"},
      {"Hangul with a trailing consonant", U"\u1100\u1161\u11A8", U"\uAC01"},
      {"Hangul syllable and trailing consonant", U"\uAC00\u11A8", U"\uAC01"},
      {"Hangul syllable stays", U"\uD55C", U"\uD55C"},
      {"excluded from composition stays decomposed", U"\u0958", U"\u0915\u093C"},
      {"excluded pair is not composed", U"\u0915\u093C", U"\u0915\u093C"},
      {"singleton becomes its target", U"\u212B", U"\u00C5"},
      {"non-starter decomposition", U"\u0344", U"\u0308\u0301"},
      {"beyond the Basic Multilingual Plane", U"\U0001D15E", U"\U0001D157\U0001D165"},
      {"empty", U"", U""},
  };
  // For a, U+0307, U+0323 the classes 230 and 220 swap the marks; a and U+0323 give U+1EA1, which
  // has no composite with U+0307, so that mark stays. Hangul is arithmetic: U+AC00 + (U+11A8 -
  // U+11A7) = U+AC01.
  for (const auto& c : cases) EXPECT_EQ(composed(c.text), c.expected) << c.name;
}

TEST(CombiningClass, StartersAndMarks) {
  EXPECT_EQ(combiningClass('E'), 0);
  EXPECT_EQ(combiningClass(0x0301), 230);
  EXPECT_EQ(combiningClass(0x0323), 220);
  EXPECT_EQ(combiningClass(0x0327), 202);
  EXPECT_EQ(combiningClass(0x1D165), 216);
  // No range reaches this far, so the search has no entry to return and the class falls back to 0.
  EXPECT_EQ(combiningClass(0x10FFFF), 0);
}

// The whole text is composed before the bound applies, so a letter and its
// accent at the limit give the letter.
TEST(CopyComposedUtf8ToLongStr, ComposesThenCutsAtTheBound) {
  const struct {
    std::string source;
    // Counts code points of the composed result, not bytes of the source.
    int32_t bound;
    std::u32string expected;
  } cases[] = {
      {"AE\xCC\x81", 2, U"A\u00C9"},
      {"AE\xCC\x81Z", 2, U"A\u00C9"},
      {"\xE0\xA5\x98", 1, U"\u0915"},        // excluded: two code points, cut to one
      {"ok \xC3\xA9\x80", 10, U""},          // invalid UTF-8: nothing
      {"", 5, U""},
  };
  for (const auto& c : cases) {
    // One element more than the bound, for the terminator. The filler 7 makes an untouched buffer
    // show up, above all where the expected text is empty and only a 0 at the front is right.
    std::vector<int32_t> destination(size_t(c.bound) + 1, 7);
    copyComposedUtf8ToLongStr(destination.data(), c.source, c.bound);
    EXPECT_EQ(fromLongStr(destination.data()), c.expected) << c.source;
  }
}

}  // namespace
}  // namespace text
