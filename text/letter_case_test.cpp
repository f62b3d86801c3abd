/*
 * Holds the letter classes and the upper-casing to expected characters written out by hand, so
 * that a wrong table entry or run cannot confirm itself. The fixture converts the global case
 * tables first, because the lookups compare plain Unicode values. Single letters are classified
 * and then passed through uniCharToUpperCase. Whole texts go into a terminated buffer, are changed
 * in place by forceUpperCase and are read back for comparison, which brings in the Greek rules
 * that depend on the following letter.
 */
#include "text/letter_case.h"

#include <gtest/gtest.h>

#include "text/character_tables.h"
#include "text/long_string_testing.h"
#include "text/mac_roman.h"

namespace text {
namespace {

using testing::fromLongStr;
using testing::longStr;

class LetterCase : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so a test can run alone or in any order. The tables are
  // shared by the whole process, and repeating the call is harmless because only the first one
  // converts.
  void SetUp() override { convertSpecialCaseTables(); }
};

// The accented pairs as the stages must upper-case them, written out
// independently of how the tables store them.
const char32_t Pairs[62][2] = {
    {U'à', U'À'}, {U'è', U'È'}, {U'ì', U'Ì'}, {U'ò', U'Ò'}, {U'ù', U'Ù'}, {U'á', U'Á'},
    {U'é', U'É'}, {U'í', U'Í'}, {U'ó', U'Ó'}, {U'ú', U'Ú'}, {U'ä', U'Ä'}, {U'ë', U'Ë'},
    {U'ï', U'Ï'}, {U'ö', U'Ö'}, {U'ü', U'Ü'}, {U'ÿ', U'Ÿ'}, {U'â', U'Â'}, {U'ê', U'Ê'},
    {U'î', U'Î'}, {U'ô', U'Ô'}, {U'û', U'Û'}, {U'ã', U'Ã'}, {U'õ', U'Õ'}, {U'ñ', U'Ñ'},
    {U'ç', U'Ç'}, {U'å', U'Å'}, {U'æ', U'Æ'}, {U'œ', U'Œ'}, {U'π', U'Π'}, {U'ø', U'Ø'},
    {U'č', U'Č'}, {U'š', U'Š'}, {U'ž', U'Ž'}, {U'ı', U'İ'}, {U'đ', U'Đ'}, {U'ă', U'Ă'},
    {U'ą', U'Ą'}, {U'ć', U'Ć'}, {U'ď', U'Ď'}, {U'ě', U'Ě'}, {U'ę', U'Ę'}, {U'ğ', U'Ğ'},
    {U'ľ', U'Ľ'}, {U'ĺ', U'Ĺ'}, {U'ł', U'Ł'}, {U'ń', U'Ń'}, {U'ň', U'Ň'}, {U'ő', U'Ő'},
    {U'ŕ', U'Ŕ'}, {U'ř', U'Ř'}, {U'ś', U'Ś'}, {U'ş', U'Ş'}, {U'ș', U'Ș'}, {U'ť', U'Ť'},
    {U'ț', U'Ț'}, {U'ű', U'Ű'}, {U'ů', U'Ů'}, {U'ź', U'Ź'}, {U'ż', U'Ż'}, {U'ð', U'Ð'},
    {U'ý', U'Ý'}, {U'þ', U'Þ'},
};

TEST_F(LetterCase, EveryPairUpperCasesAndIsClassified) {
  for (const auto& pair : Pairs) {
    int32_t c = static_cast<int32_t>(pair[0]);
    const int32_t upper = static_cast<int32_t>(pair[1]);
    // Classified before the upper-casing below, which overwrites c; the last message therefore
    // takes the small letter from the pair again.
    EXPECT_TRUE(isLowerCase(c)) << std::hex << c;
    EXPECT_FALSE(isUpperCase(c)) << std::hex << c;
    EXPECT_TRUE(isUpperCase(upper)) << std::hex << upper;
    EXPECT_TRUE(isAlphaNumeric(c) && isAlphaNumeric(upper)) << std::hex << c;
    uniCharToUpperCase(c);
    EXPECT_EQ(c, upper) << std::hex << static_cast<int32_t>(pair[0]);
  }
}

TEST_F(LetterCase, TablesEndAfterTheLastPair) {
  // The 62 pairs fill entries 0 to 61, and a search stops at the first 0. An earlier 0 would hide
  // the pairs behind it.
  EXPECT_EQ(SpecialCaseCharsLower[62], 0);
  EXPECT_EQ(SpecialCaseCharsUpper[62], 0);
  EXPECT_NE(SpecialCaseCharsLower[61], 0);
}

TEST_F(LetterCase, ConversionRunsOnce) {
  convertSpecialCaseTables();  // a second call must not re-map U+00E0 as a Mac byte
  int32_t c = U'à';
  // Mapped twice, the entry 0xE0 would turn into U+2021, the Mac OS Roman meaning of that byte; à
  // would then not be found and would stay small.
  uniCharToUpperCase(c);
  EXPECT_EQ(c, U'À');
}

TEST_F(LetterCase, OtherCharactersStay) {
  // ∏ is the product sign U+220F, not the capital Π, and U+0561 is a small letter of a script
  // without case here. 0 stays because the search ends at a 0 entry before comparing it.
  for (int32_t c : {int32_t(U'ß'), int32_t(U'Ω'), int32_t(U'1'), int32_t(U'A'),
                    int32_t(U'À'), int32_t(U'Ж'), int32_t(U'\u0561'), int32_t(U'∏'),
                    int32_t(0), int32_t(U' ')}) {
    int32_t same = c;
    uniCharToUpperCase(same);
    EXPECT_EQ(same, c);
  }
  EXPECT_FALSE(isAlphaNumeric(U'ß'));
  // Capital runs must leave gaps here: one running from U+0386 to U+038A would take in U+0387, and
  // one from Α to Ω would take in U+03A2.
  EXPECT_FALSE(isAlphaNumeric(U'\u0387'));  // ano teleia
  EXPECT_FALSE(isAlphaNumeric(U'\u037E'));  // Greek question mark
  EXPECT_FALSE(isAlphaNumeric(U'\u03A2'));  // unassigned, between Ρ and Σ
  EXPECT_FALSE(isAlphaNumeric(U'_'));
  EXPECT_TRUE(isAlphaNumeric(U'7'));
}

TEST_F(LetterCase, ForceUpperCaseWholeText) {
  auto t = longStr(U"don’t ÿ πß abc");
  // Works element by element in the same buffer, so a text keeps its length and ß cannot become
  // two letters.
  forceUpperCase(t.data());
  EXPECT_EQ(fromLongStr(t.data()), U"DON’T Ÿ Πß ABC");
}

// Greek and Cyrillic, small letters and the capitals they become, position
// by position. All-capital Greek drops the tonos and keeps the dialytika.
const struct {
  // One element per letter: ΐ has to be the single code point U+0390, since a separate accent
  // would shift the positions after it.
  const char32_t* lower;
  const char32_t* upper;
} ScriptAlphabets[] = {
    {U"αβγδεζηθικλμνξοπρστυφχψω", U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"},
    {U"ςάέήίόύώϊϋΐΰ", U"ΣΑΕΗΙΟΥΩΪΫΪΫ"},
    {U"абвгдежзийклмнопрстуфхцчшщъыьэюя", U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
    {U"ѐёђѓєѕіїјљњћќѝўџґ", U"ЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏҐ"},
};

TEST_F(LetterCase, GreekAndCyrillicLettersUpperCaseAndAreClassified) {
  for (const auto& alphabet : ScriptAlphabets) {
    const std::u32string lower = alphabet.lower, upper = alphabet.upper;
    // Ends the test on a mismatch, as the loop indexes upper by the length of lower.
    ASSERT_EQ(lower.size(), upper.size());
    for (size_t k = 0; k < lower.size(); ++k) {
      int32_t c = int32_t(lower[k]);
      EXPECT_TRUE(isLowerCase(c) && !isUpperCase(c)) << std::hex << c;
      EXPECT_TRUE(isUpperCase(int32_t(upper[k])) && !isLowerCase(int32_t(upper[k])))
          << std::hex << int32_t(upper[k]);
      uniCharToUpperCase(c);
      EXPECT_EQ(c, int32_t(upper[k])) << std::hex << int32_t(lower[k]);
    }
  }
  // Checked apart because upper-casing a small letter yields the bare capital, so these do not
  // occur in the upper strings above.
  for (char32_t capital : std::u32string_view(U"ΆΈΉΊΌΎΏ")) {
    EXPECT_TRUE(isUpperCase(int32_t(capital)) && isAlphaNumeric(int32_t(capital)));
  }
}

// Whole texts as the stages that show capitals set them.
TEST_F(LetterCase, ForceUpperCaseSetsGreekAndCyrillicCapitals) {
  const struct {
    const char32_t* typed;
    const char32_t* shown;
  } cases[] = {
      {U"Αθήνα", U"ΑΘΗΝΑ"},
      {U"Άρτα, Όλυμπος", U"ΑΡΤΑ, ΟΛΥΜΠΟΣ"},   // typed capitals lose the tonos too
      {U"Μάιος", U"ΜΑΪΟΣ"},                   // ά ι would read as one vowel
      {U"άυλο νεράιδα ρόιδο", U"ΑΫΛΟ ΝΕΡΑΪΔΑ ΡΟΪΔΟ"},
      {U"Άιντα", U"ΑΪΝΤΑ"},
      {U"ευρώ αίμα είναι", U"ΕΥΡΩ ΑΙΜΑ ΕΙΝΑΙ"},  // tonos on the second vowel: no dialytika
      {U"κοροϊδεύω", U"ΚΟΡΟΪΔΕΥΩ"},
      {U"Москва фильм", U"МОСКВА ФИЛЬМ"},
      {U"Київ ґанок", U"КИЇВ ҐАНОК"},
      {U"ђурђевдан љубљана", U"ЂУРЂЕВДАН ЉУБЉАНА"},
      {U"ά", U"Α"},  // the text's last character
  };
  for (const auto& c : cases) {
    auto t = longStr(c.typed);
    // In Μάιος the step at ά first turns the following ι (U+03B9) into ϊ (U+03CA), then stores Α;
    // the next step makes ϊ into Ϊ. For a final ά the element after it is the terminator, so
    // looking ahead stays inside the buffer.
    forceUpperCase(t.data());
    EXPECT_EQ(fromLongStr(t.data()), std::u32string(c.shown));
  }
}

TEST(CharToUpperCaseAlphaOnly, AsciiLettersOnly) {
  char c = 'q';
  charToUpperCaseAlphaOnly(c);
  EXPECT_EQ(c, 'Q');
  // '`' and '{' are the neighbours of 'a' and 'z'. '\xE9' falls outside the range whether char is
  // signed (negative) or unsigned (above 'z').
  for (char other : {'Q', '1', '{', '`', '\xE9'}) {
    char same = other;
    charToUpperCaseAlphaOnly(same);
    EXPECT_EQ(same, other);
  }
}

}  // namespace
}  // namespace text
