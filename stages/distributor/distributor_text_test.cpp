#include "stages/distributor/distributor_text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "geometry/outline_font_testing.h"
#include "stages/distributor/distributor_font.h"
#include "text/character_tables.h"
#include "text/long_string_testing.h"

namespace distributor {
namespace {

using text::testing::appliedTo;
using text::testing::fromLongStr;
using text::testing::longStr;

class DistributorText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    text::convertSpecialCaseTables();
    geometry::testing::processFontOnce(DistributorGlyph, processDistributorFont);
  }
};

struct Case {
  std::u32string typed, wanted;
};

TEST_F(DistributorText, TheCaseRuleKeepsSuffixesAndTheMcPrefix) {
  const Case cases[] = {
      {U"McDONALD 2ND", U"McDONALD 2nd"},
      {U"MCDONALD", U"MCDONALD"},
      {U"mcdonald", U"MCDONALD"},
      {U"mC", U"MC"},
      {U"M c", U"M C"},  // only right after the M
      {U"1ST 2ND 3RD 21TH 2E", U"1st 2nd 3rd 21th 2e"},
      {U"1st 2nd", U"1st 2nd"},  // typed small, kept small
      {U"4THS", U"4ths"},        // a suffix letter keeps the digit's effect
      {U"10X", U"10X"},          // another letter ends it
      {U"3RD ST", U"3rd ST"},    // and so does a space
      {U"2-ND", U"2-ND"},
      {U"2A3RD", U"2A3rd"},
      {U"the 7 seas", U"THE 7 SEAS"},
      {U"\u00e9t\u00e9 \u0161\u0165astn\u00fd", U"\u00c9T\u00c9 \u0160\u0164ASTN\u00dd"},
  };
  for (const Case& c : cases) EXPECT_EQ(appliedTo(fixDistributorCase, c.typed), c.wanted);
}

TEST_F(DistributorText, PreparationNormalisesSpacesAndQuotesButNotTheCase) {
  const Case cases[] = {
      {U"  the  'grand'   \"hall\"  ", U"the \u2018grand\u2019 \u201Chall\u201D"},
      {U"McDonald 2nd", U"McDonald 2nd"},
      {U"", U"\u0001"},
      {U"    ", U"\u0001"},
  };
  for (const Case& c : cases) EXPECT_EQ(appliedTo(prepDistributorText, c.typed), c.wanted);
}

TEST_F(DistributorText, InformationLinePreparationLeavesAnEmptyLineEmpty) {
  const Case cases[] = {
      {U"  In  'cinemas'   now ", U"In \u2018cinemas\u2019 now"},
      {U"", U""},
      {U"   ", U""},
  };
  for (const Case& c : cases) EXPECT_EQ(appliedTo(prepDistInfoText, c.typed), c.wanted);
}

TEST_F(DistributorText, TheLayoutCopyLeavesTheStageCopyAsPrepared) {
  // A refresh prepares the field again and compares it with the stage copy:
  // laying the monument out in between must not make them differ.
  auto stage = longStr(U"  McDonald  2nd ", text::DistributorCapacity);
  prepDistributorText(stage.data());
  int32_t layout[text::DistributorCapacity + 1];
  makeDistributorLayoutText(stage.data(), layout);
  auto field = longStr(U"  McDonald  2nd ", text::DistributorCapacity);
  prepDistributorText(field.data());
  EXPECT_TRUE(text::int4StrEqual(field.data(), stage.data()));
  EXPECT_EQ(fromLongStr(stage.data()), U"McDonald 2nd");
  EXPECT_EQ(fromLongStr(layout), U"McDONALD 2nd");
}

TEST_F(DistributorText, TheLayoutCopyDrawsCodesWithoutAGlyphAsTheBox) {
  // U+65E5 is below the highest code and keeps its code (its record is the
  // box's); U+1F3AC lies beyond every record, and negative codes have none.
  auto typed = longStr(U"A\u65E5\U0001F3ACB", text::DistributorCapacity);
  typed[3] = -66;
  int32_t layout[text::DistributorCapacity + 1];
  makeDistributorLayoutText(typed.data(), layout);
  EXPECT_EQ(fromLongStr(layout), U"A\u65E5\u0001\u0001");
}

TEST_F(DistributorText, GreekAndCyrillicCapitalsAreLaidOutWithGlyphsOfTheirOwn) {
  // The case rule leaves these capitals as typed (digits included: their
  // suffix letters are Latin), and none of them falls back to the box.
  const std::u32string names[] = {
      U"ΑΘΗΝΑ ΑΦΡΟΔΙΤΗ",
      U"ΨΥΧΗ ΞΕΝΟΦΩΝ ΒΓΖΚΛΜΠΣ",
      U"ΪΫ\u0387 \u037E",  // the Greek raised stop and question mark
      U"МОСКВА ФИЛЬМ 2Е",
      U"ЖУРНАЛ ЩУКА КИЇВ",
      U"ЂУРЂЕВДАН ЉУБЉАНА",
      U"ҐЄЎЁЙЀЍ ЋЏЃЌЅЈЊІ "
      U"ГЗПТХЦЧШЪЫЭЮЯ",
  };
  for (size_t k = 0; k < std::size(names); k++) {
    SCOPED_TRACE(k);
    const std::u32string& name = names[k];
    auto typed = longStr(name, text::DistributorCapacity);
    int32_t layout[text::DistributorCapacity + 1];
    makeDistributorLayoutText(typed.data(), layout);
    EXPECT_EQ(fromLongStr(layout), name);
    for (int32_t i = 0; layout[i] != 0; i++)
      EXPECT_NE(distributorGlyphFor(layout[i]).start, DistributorBoxStart) << "U+" << std::hex
                                                                             << layout[i];
  }
}

// Greek is shown in capitals as all-capital Greek is set, as on the other
// stages: without tonos, with a dialytika where a diphthong would be read.
TEST_F(DistributorText, GreekCapitalsAreSetWithoutTonos) {
  const struct {
    std::u32string typed, shown;
  } cases[] = {
      {U"Ώρα", U"ΩΡΑ"},
      {U"ΆΈΉΊΌΎΏ", U"ΑΕΗΙΟΥΩ"},
      {U"Μάιος", U"ΜΑΪΟΣ"},
      {U"ΐ ΰ", U"Ϊ Ϋ"},
      {U"20th Μc", U"20th ΜC"},  // a Greek Mu is not the M of Mc
  };
  for (const auto& c : cases) {
    auto typed = longStr(c.typed, text::DistributorCapacity);
    int32_t layout[text::DistributorCapacity + 1];
    makeDistributorLayoutText(typed.data(), layout);
    EXPECT_EQ(fromLongStr(layout), c.shown);
  }
}

TEST_F(DistributorText, TheLayoutCopyStaysWithinTheDistributorCapacity) {
  const std::u32string longer(text::DistributorCapacity + 20, U'x');
  auto typed = longStr(longer);
  int32_t layout[text::DistributorCapacity + 2];
  layout[text::DistributorCapacity + 1] = 77;
  makeDistributorLayoutText(typed.data(), layout);
  EXPECT_EQ(fromLongStr(layout), std::u32string(text::DistributorCapacity, U'X'));
  EXPECT_EQ(layout[text::DistributorCapacity + 1], 77);
}

}  // namespace
}  // namespace distributor
