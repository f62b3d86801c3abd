/*
 * Runs typed texts through both preparations and compares the results: the name must come out in
 * capitals and the suffix in its typed case, with quotes and spaces treated alike.
 */
#include "stages/filmco/film_co_text.h"

#include <gtest/gtest.h>

#include "text/character_tables.h"
#include "text/long_string_testing.h"

namespace filmco {
namespace {

using text::testing::appliedTo;

TEST(FilmCoText, NameAndSuffixPreparation) {
  text::convertSpecialCaseTables();
  struct Case {
    std::u32string typed, name, suffix;
  };
  // A text of spaces alone must end like an empty one, as code 1.
  const Case cases[] = {
      {U"  Silver   Reel ", U"SILVER REEL", U"Silver Reel"},
      {U"", U"\u0001", U"\u0001"},
      {U"   ", U"\u0001", U"\u0001"},
      {U"\"Lumen\" Pictures", U"\u201cLUMEN\u201d PICTURES", U"\u201cLumen\u201d Pictures"},
      {U"it's", U"IT\u2019S", U"it\u2019s"},
      {U"\u00e9clair \u015f", U"\u00c9CLAIR \u015e", U"\u00e9clair \u015f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(appliedTo(prepFilmCoText, c.typed), c.name);
    EXPECT_EQ(appliedTo(prepFilmCoIncText, c.typed), c.suffix);
  }
}

}  // namespace
}  // namespace filmco
