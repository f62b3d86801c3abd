#include "text/typographic_quotes.h"

#include <gtest/gtest.h>

#include "text/character_tables.h"
#include "text/long_string_testing.h"

namespace text {
namespace {

using testing::fromLongStr;
using testing::appliedTo;
using testing::longStr;

TEST(StraightQuotesToDirectional, Cases) {
  convertSpecialCaseTables();
  struct Case {
    std::u32string input, expected;
  } const cases[] = {
      {U"'tis", U"‘tis"},
      {U"don't", U"don’t"},
      {U"rock 'n' roll", U"rock ‘n’ roll"},
      {U"\"", U"”"},
      {U"say \"hi\" now", U"say “hi” now"},
      {U"a \" b", U"a ” b"},
      {U"(\"x\")", U"(“x”)"},
      {U"\"\"", U"“”"},
      {U"é'", U"é’"},             // accented letters count as alphanumeric
      {U"x ''a", U"x ‘‘a"},       // a replaced quote is not a letter for its neighbour
      {U"“already”", U"“already”"},
      {U"", U""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(appliedTo(straightQuotesToDirectional, c.input), c.expected);
  }
}

}  // namespace
}  // namespace text
