/*
 * Exercises the bounded copies, the comparisons, the in-place clean-ups and the join and split of
 * three parts. Inputs are written as U"" literals, turned into buffers by longStr, handed to the
 * function directly or through appliedTo, and read back with fromLongStr. That reading stops at
 * the first 0, so whatever lies behind the terminator does not show in it; where that matters, a
 * test looks at single elements.
 */
#include "text/long_string.h"

#include <gtest/gtest.h>

#include "text/long_string_testing.h"

namespace text {
namespace {

using testing::fromLongStr;
using testing::appliedTo;
using testing::longStr;

TEST(CopyTextLong, StopsAtTheBoundAndTerminates) {
  auto source = longStr(U"abcdef");
  // The fill value 77 is neither 0 nor a letter of the source, so an element that still holds it
  // was left alone.
  std::vector<int32_t> destination(5, 77);
  copyTextLong(destination.data(), source.data(), 3);
  EXPECT_EQ(fromLongStr(destination.data()), U"abc");
  EXPECT_EQ(destination[3], 0);
  EXPECT_EQ(destination[4], 77);  // nothing written past the terminator
}

TEST(CopyTextLong, AbsentSourceEmptiesAbsentDestinationIsIgnored) {
  auto destination = longStr(U"old");
  copyTextLong(destination.data(), nullptr, 10);
  EXPECT_EQ(destination[0], 0);
  auto source = longStr(U"x");
  copyTextLong(nullptr, source.data(), 10);  // must not crash
}

TEST(CopyText, BytesStopAtTheBound) {
  char destination[8];
  // With no 0 in the buffer beforehand, a terminator that copyText failed to write after "hell"
  // would show up in the comparison.
  std::fill(std::begin(destination), std::end(destination), 'z');
  copyText(destination, "hello", 4);
  EXPECT_STREQ(destination, "hell");
  copyText(destination, nullptr, 4);
  EXPECT_STREQ(destination, "");
}

TEST(Equality, AbsentAndEmptyDiffer) {
  auto ab = longStr(U"ab"), abc = longStr(U"abc"), ab2 = longStr(U"ab"), empty = longStr(U"");
  EXPECT_TRUE(int4StrEqual(nullptr, nullptr));
  EXPECT_FALSE(int4StrEqual(nullptr, empty.data()));
  EXPECT_FALSE(int4StrEqual(empty.data(), nullptr));
  // A prefix is tried in both orders, since a loop that watched the terminator of one side alone
  // could accept one of them.
  EXPECT_FALSE(int4StrEqual(ab.data(), abc.data()));
  EXPECT_FALSE(int4StrEqual(abc.data(), ab.data()));
  EXPECT_TRUE(int4StrEqual(ab.data(), ab2.data()));
  EXPECT_TRUE(strEqual(nullptr, nullptr));
  EXPECT_FALSE(strEqual("", nullptr));
  EXPECT_FALSE(strEqual("ab", "abc"));
  EXPECT_TRUE(strEqual("ab", "ab"));
}

struct InPlaceCase {
  std::u32string input;
  std::u32string expected;
};

// The tab case keeps both its spaces, because the tab parts them into two runs of one.
TEST(StripExtraSpaces, Cases) {
  const InPlaceCase cases[] = {
      {U"  a   b  ", U"a b"},
      {U"    ", U""},
      {U"", U""},
      {U"a", U"a"},
      {U" a b c ", U"a b c"},
      {U"a\u00A0\u00A0b", U"a\u00A0\u00A0b"},  // only U+0020 is a space
      {U"a \t b", U"a \t b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(appliedTo(stripExtraSpaces, c.input), c.expected) << "input size " << c.input.size();
  }
}

TEST(ForceAtLeastOneChar, EmptyBecomesPlaceholderOthersStay) {
  // Stripping leaves this text empty first, which is what makes the second call put in the
  // placeholder; the buffer has room for it.
  auto spaces = longStr(U"   ");
  stripExtraSpaces(spaces.data());
  forceAtLeastOneChar(spaces.data());
  EXPECT_EQ(fromLongStr(spaces.data()), std::u32string(1, PlaceholderChar));
  auto word = longStr(U"x");
  forceAtLeastOneChar(word.data());
  EXPECT_EQ(fromLongStr(word.data()), U"x");
}

// Pairs are taken from the left: in LF CR LF the first two make one break and the last LF another,
// hence two CRs.
TEST(FixReturnAndNewlineChars, Cases) {
  const InPlaceCase cases[] = {
      {U"a\r\nb\n\rc\nd", U"a\rb\rc\rd"},
      {U"\n\n", U"\r\r"},
      {U"\r\r", U"\r\r"},
      {U"\n\r\n", U"\r\r"},
      {U"end\r\n", U"end\r"},
      {U"plain", U"plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(appliedTo(fixReturnAndNewlineChars, c.input), c.expected);
  }
}

struct JoinCase {
  std::u32string first, second, third;
  int32_t bound;
  std::u32string joined;
};

// Two places of the bound are kept for the bars and the parts share the rest from left to right.
// With bound 6, four places remain: "ab" takes two, "wxyz" is cut to "wx" and "y" gets none.
TEST(Copy3stringsTo1, Cases) {
  const JoinCase cases[] = {
      {U"640", U"2|72", U"272", 5000, U"640|272|272"},
      {U"", U"", U"", 5000, U"||"},
      {U"abcdef", U"x", U"y", 4, U"ab||"},   // first part fills the bound
      {U"abcd", U"x", U"y", 5, U"abc||"},    // room for only one separator
      {U"ab", U"wxyz", U"y", 6, U"ab|wx|"},  // second part fills the bound
      {U"ab", U"c", U"wxyz", 7, U"ab|c|wx"},
      {U"a", U"b", U"c", 2, U"||"},
  };
  for (const auto& c : cases) {
    auto a = longStr(c.first), b = longStr(c.second), d = longStr(c.third);
    std::vector<int32_t> joined(c.bound + 1, 0);
    copy3stringsTo1(joined.data(), a.data(), b.data(), d.data(), c.bound);
    EXPECT_EQ(fromLongStr(joined.data()), c.joined) << "bound " << c.bound;
    EXPECT_TRUE(is3strings(joined.data())) << "bound " << c.bound;
  }
}

TEST(Copy1stringTo3, SplitsBackWhatWasJoined) {
  auto joined = longStr(U"640|272|272");
  ASSERT_TRUE(is3strings(joined.data()));
  int32_t width[11], height[11], used[11];
  copy1stringTo3(width, height, used, joined.data(), 10);
  EXPECT_EQ(fromLongStr(width), U"640");
  EXPECT_EQ(fromLongStr(height), U"272");
  EXPECT_EQ(fromLongStr(used), U"272");
}

TEST(Copy1stringTo3, PartsAreCutAtTheBound) {
  auto joined = longStr(U"12345678|abcdefgh|x");
  // Room for four code points and the terminator. Cutting the first part must not shift the split:
  // "5678" is dropped and the second part still begins after the bar.
  int32_t first[5], second[5], third[5];
  copy1stringTo3(first, second, third, joined.data(), 4);
  EXPECT_EQ(fromLongStr(first), U"1234");
  EXPECT_EQ(fromLongStr(second), U"abcd");
  EXPECT_EQ(fromLongStr(third), U"x");
}

TEST(Is3strings, CountsBars) {
  EXPECT_TRUE(is3strings(longStr(U"||").data()));
  EXPECT_FALSE(is3strings(longStr(U"|").data()));
  EXPECT_FALSE(is3strings(longStr(U"a|b|c|d").data()));
  EXPECT_FALSE(is3strings(longStr(U"").data()));
}

}  // namespace
}  // namespace text
