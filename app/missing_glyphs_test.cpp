/*
 * Tests the search for characters without a glyph and the sentence that reports them. The first
 * test puts one text into one project field per row, applies the project through the session and
 * compares the label and codes found, so that case rules, composition and fonts all take part. The
 * second hands character lists straight to describeMissingGlyphs, without a session. The rows of
 * the first share the program's global fonts and stage texts, so each applies a whole project
 * before it searches.
 */
#include "app/missing_glyphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render_session.h"
#include "stages/distributor/distributor_font.h"

namespace glyphs {
namespace {

// The texts of a project as the stages take them (composed, prepared, in
// capitals where the stage shows capitals), checked against the fonts
// titlegen ships.
TEST(FindMissingGlyphs, NamesEachTextsCharactersThatItsStageCannotDraw) {
  // Once per program: the controller's tests may have loaded the fonts.
  if (distributor::DistributorGlyph.empty()) {
    // A failure has to end the test here: stages without a font are skipped, so the rows that
    // expect nothing would pass unchecked.
    ASSERT_EQ(session::startUp({}), std::nullopt);
  }
  using Field = std::string session::ProjectSettings::*;
  // The texts are UTF-8 bytes and the expected codes are code points: \xD4\xB1 is U+0531. The
  // first row holds that letter twice and expects it once, ahead of U+0544.
  const struct {
    const char* name;
    // A pointer to member lets one loop fill whichever setting the row is about.
    Field field;
    std::string text;
    const char* label;  // nullptr: nothing missing
    // What is left after composition: in "E\xCC\x81" the accent U+0301 joins the E and nothing is
    // missing, while Q has no composed form with U+030F, so the mark stays and is reported.
    std::vector<int32_t> missing;
  } cases[] = {
      {"Armenian in the logo", &session::ProjectSettings::filmCompany, "\xD4\xB1\xD5\x84 \xD4\xB1",
       "Film company", {0x531, 0x544}},
      {"Greek in the logo", &session::ProjectSettings::filmCompany,
       "\xCE\x91\xCE\x98\xCE\x97\xCE\x9D\xCE\x91 \xCF\x88\xCF\x85\xCF\x87\xCE\xAE", nullptr, {}},
      {"Armenian in the monument", &session::ProjectSettings::distributor, "\xD4\xB1om",
       "Distributor", {0x531}},
      {"Greek capitals in the monument", &session::ProjectSettings::distributor,
       "\xCE\x91\xCE\x98\xCE\x97\xCE\x9D\xCE\x91", nullptr, {}},
      {"Cyrillic capitals in the monument", &session::ProjectSettings::distributor,
       "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90 \xD0\xA4\xD0\x98\xD0\x9B\xD0\xAC\xD0\x9C",
       nullptr, {}},
      {"small letters shown as capitals", &session::ProjectSettings::distributor,
       "north \xC3\xA9toile", nullptr, {}},
      {"small accented letters in the title", &session::ProjectSettings::title,
       "\xC3\xA9t\xC3\xA9", nullptr, {}},
      {"a composed accent", &session::ProjectSettings::title, "E\xCC\x81", nullptr, {}},
      {"Greek capitals with tonos and dialytika in the title", &session::ProjectSettings::title,
       "\xCE\x91\xCE\x98\xCE\x97\xCE\x9D\xCE\x91 \xCE\x8F\xCE\xAA", nullptr, {}},
      {"Cyrillic capitals in the title", &session::ProjectSettings::title,
       "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90 \xD0\xA4\xD0\x98\xD0\x9B\xD0\xAC\xD0\x9C "
       "\xD0\x8B\xD0\x89\xD0\x87", nullptr, {}},
      {"a mark with nothing to compose with", &session::ProjectSettings::title, "Q\xCC\x8F",
       "Title", {0x30F}},
      {"line breaks are not drawn", &session::ProjectSettings::crawl, "One\r\nTwo\rThree", nullptr,
       {}},
      {"a control character in the intro", &session::ProjectSettings::intro, "A\x1B[1m", "Intro",
       {0x1B}},
      {"a character beyond the bitmap font", &session::ProjectSettings::crawl, "x\xF0\x9F\x8E\xAC",
       "Crawl", {0x1F3AC}},
      {"the suffix", &session::ProjectSettings::filmCompanyInc, "\xD5\xA1", "Film company suffix",
       {0x561}},
      {"Cyrillic in the suffix", &session::ProjectSettings::filmCompanyInc,
       "\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2 \xD0\x89\xD0\xA3\xD0\x91\xD0\x89\xD0\x90\xD0\x9D\xD0\x90",
       nullptr, {}},
      {"the information line", &session::ProjectSettings::distributorInfo, "a \xD4\xB1",
       "Distributor information", {0x531}},
      {"Greek in the intro", &session::ProjectSettings::intro,
       "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xCF\x88\xCF\x85\xCF\x87\xCE\xAE\xCF\x82 \xCE\x90\xCE\xB0;\xCE\x87",
       nullptr, {}},
      {"Cyrillic in the crawl", &session::ProjectSettings::crawl,
       "\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2 \xD2\x91 \xD1\x92\xD1\x9F\r\xD0\x89\xD0\xA9", nullptr, {}},
      {"Cyrillic in the information line", &session::ProjectSettings::distributorInfo,
       "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", nullptr, {}},
      {"an empty text", &session::ProjectSettings::title, "", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session::ProjectSettings project;
    // The filler must have a glyph in all three fonts, or it would add entries to every row. The
    // row's own text is set afterwards so that it replaces the filler.
    project.distributor = project.filmCompany = project.title = "A";
    project.*c.field = c.text;
    ASSERT_EQ(session::applyProject(project), std::nullopt);
    const std::vector<MissingGlyphs> found = findMissingGlyphs(stageCopies());
    if (c.label == nullptr) {
      // On failure the message names the unexpected characters.
      EXPECT_TRUE(found.empty()) << (found.empty() ? "" : describeMissingGlyphs(found[0]));
      continue;
    }
    // Asserted because found[0] is read next. A single entry also shows that the other six texts
    // reported nothing.
    ASSERT_EQ(found.size(), 1u);
    // Compares the letters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(found[0].text, c.label);
    EXPECT_EQ(found[0].characters, c.missing);
  }
}

// Covers both sides of the limit of three: three characters are all named with no tail, five give
// three names and "and 2 more".
TEST(DescribeMissingGlyphs, NamesAFewCharactersAndCountsTheRest) {
  const struct {
    std::vector<int32_t> characters;
    std::string expected;
  } cases[] = {
      {{0x414}, "Film company: no glyph for \"\xD0\x94\" (U+0414)"},
      {{0x414, 0x41C, 0x424},
       "Film company: no glyph for \"\xD0\x94\" (U+0414), \"\xD0\x9C\" (U+041C), \"\xD0\xA4\" "
       "(U+0424)"},
      {{0x414, 0x41C, 0x424, 0x416, 0x418},
       "Film company: no glyph for \"\xD0\x94\" (U+0414), \"\xD0\x9C\" (U+041C), \"\xD0\xA4\" "
       "(U+0424) and 2 more"},
      {{0x1B, 0x9B}, "Film company: no glyph for U+001B, U+009B"},  // never sent to a terminal
      {{0x30F}, "Film company: no glyph for \"\xE2\x97\x8C\xCC\x8F\" (U+030F)"},
      {{0x1F3AC}, "Film company: no glyph for \"\xF0\x9F\x8E\xAC\" (U+1F3AC)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(describeMissingGlyphs({"Film company", c.characters}), c.expected);
}

}  // namespace
}  // namespace glyphs
