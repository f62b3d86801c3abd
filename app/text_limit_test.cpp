/*
 * Runs each case through both limit functions: the unit count of the whole text and the cut at the
 * limit. The cases centre on characters whose byte count and unit count differ.
 */
#include "app/text_limit.h"

#include <gtest/gtest.h>

namespace limits {
namespace {

struct CutCase {
  const char* name;
  std::string text;
  size_t limit;
  std::string kept;
  size_t units;  // of the whole text
};

class CutCases : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutCases, KeepsWholeCharactersWithinTheLimit) {
  const CutCase& c = GetParam();
  EXPECT_EQ(utf16Length(c.text), c.units);
  EXPECT_EQ(cutToUtf16Limit(c.text, c.limit), c.kept);
  // Measures the cut text itself, so the limit is checked independently of the expected string.
  EXPECT_LE(utf16Length(cutToUtf16Limit(c.text, c.limit)), c.limit);
}

// U+1F319 (four UTF-8 bytes, a surrogate pair) and U+00E9 (two bytes, one unit).
const CutCase Cases[] = {
    {"ShortTextStays", "Ember", 45, "Ember", 5},
    {"AsciiCutAtTheLimit", "abcdef", 4, "abcd", 6},
    {"TwoByteCharacterCountsOne", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9", 3},
    {"PairThatFitsIsKept", "ab\xF0\x9F\x8C\x99", 4, "ab\xF0\x9F\x8C\x99", 4},
    {"PairAcrossTheLimitIsDropped", "abc\xF0\x9F\x8C\x99z", 4, "abc", 6},
    {"ZeroLimit", "abc", 0, "", 3},
};

// The case names become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(TextLimit, CutCases, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace limits
