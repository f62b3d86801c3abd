#include "tools/cbf_baker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string_view>

#include "core/numeric.h"
#include "core/resources.h"
#include "text/cbf_font.h"
#include "text/character_tables.h"

namespace baker {
namespace {

bool sourcePresent(const BakedFont& font) { return std::filesystem::exists(font.sourceFile); }

// Baking takes a second per font; the tests share one bake.
struct Bake {
  std::optional<std::vector<unsigned char>> file;
  std::string error;
  std::vector<int32_t> clipped;
};

const Bake& bake(const BakedFont& font) {
  static std::map<std::string, Bake> bakes;
  auto [at, added] = bakes.try_emplace(font.resourceName);
  Bake& b = at->second;
  if (added) b.file = bakeCbf(font.sourceFile, font.height, b.error, &b.clipped);
  return b;
}

const std::optional<std::vector<unsigned char>>& bakedOnce(const BakedFont& font, std::string& error) {
  error = bake(font).error;
  return bake(font).file;
}

std::string shippedPath(const BakedFont& font) {
  return std::string(TITLEGEN_SOURCE_RESOURCES) + "/" + font.resourceName + ".dat";
}

TEST(FontBaker, TheCommittedFontsAreWhatTheBakerMakes) {
  for (const BakedFont& font : shippedFonts()) {
    if (!sourcePresent(font))
      GTEST_SKIP() << font.sourceFile << " is missing: install " << font.package
                   << " to check the baked fonts.";
    std::string error;
    const std::optional<std::vector<unsigned char>>& baked = bakedOnce(font, error);
    ASSERT_TRUE(baked) << error;
    EXPECT_TRUE(resources::readWholeFile(shippedPath(font)) == baked)
        << shippedPath(font) << " is stale: run titlegen_font_baker and commit the result.";
  }
}

// Slot k of a file as written, before loading repairs the empty slots.
int32_t slotInFile(const std::vector<unsigned char>& file, int32_t k) {
  // The slot table starts after 8 bytes, 4 bytes to a slot: 'A' (65) is read at 8 + 260 = 268.
  return int32_t(numeric::getULongLittleEndian(file.data() + 8 + 4 * k));
}

// Rows of a glyph holding any ink, first and last (-1, -1 for none).
std::pair<int32_t, int32_t> inkRows(cbf::Cbf font, int32_t c) {
  const int32_t width = cbf::cbfWidth(font, c);
  std::pair<int32_t, int32_t> rows{-1, -1};
  CbfDecoderState state;
  for (int32_t r = 0; r < cbf::cbfHeight(font); ++r)
    for (int32_t u = 0; u < width; ++u)
      if (cbf::cbfDecode(font, state, c, r, u) > 127) {
        // The first row is set once, while the second moves on with each inked row and so ends at
        // the last.
        if (rows.first < 0) rows.first = r;
        rows.second = r;
        break;
      }
  return rows;
}

TEST(FontBaker, BakedFontsCoverTheTextsAndShareOneBaseline) {
  text::convertSpecialCaseTables();
  for (const BakedFont& font : shippedFonts()) {
    if (!sourcePresent(font)) GTEST_SKIP() << font.sourceFile << " is missing (" << font.package << ").";
    std::string error;
    // A copy, since prepareBitmapFont works on these bytes and the cached bake has to stay
    // comparable with the committed file.
    std::optional<std::vector<unsigned char>> file = bakedOnce(font, error);
    ASSERT_TRUE(file) << error;
    EXPECT_LT(file->size(), 4u << 20) << font.resourceName;
    for (int32_t c = 0x20; c <= 0x17F; ++c)
      if (c < 0x7F || c >= 0xA0) {
        EXPECT_NE(slotInFile(*file, c), 0) << font.resourceName << " " << c;
      }
    for (int32_t c : {1, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026})
      EXPECT_NE(slotInFile(*file, c), 0) << font.resourceName << " " << c;

    ASSERT_TRUE(cbf::prepareBitmapFont(*file));
    const cbf::Cbf cbf = file->data();
    EXPECT_EQ(cbf::cbfHeight(cbf), font.height);
    int32_t space = ' ';
    EXPECT_GT(cbf::cbfWidth(cbf, space), 0);
    EXPECT_EQ(inkRows(cbf, ' '), std::make_pair(-1, -1));
    // Letters standing on the baseline end on the same row; descenders go
    // below it and accents above the capitals.
    const int32_t baseline = inkRows(cbf, 'H').second;
    EXPECT_NEAR(inkRows(cbf, 'x').second, baseline, 1) << font.resourceName;
    // Integer division: at height 100 the p must reach at least 6 rows below the baseline.
    EXPECT_GT(inkRows(cbf, 'p').second, baseline + font.height / 20) << font.resourceName;
    EXPECT_LT(inkRows(cbf, 0xC9).first, inkRows(cbf, 'E').first) << font.resourceName;
    EXPECT_EQ(inkRows(cbf, 1), inkRows(cbf, '?'));
  }
}

// The Greek and Cyrillic letters of the languages the fonts serve and the
// ano teleia. (The Greek question mark is composed to ';' before layout.)
const char32_t ScriptLetters[] =
    U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρςστυφχψω"
    U"ΆΈΉΊΌΎΏάέήίόύώΪΫϊϋΐΰ\u0387"
    U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
    U"ЄєІіЇїҐґЎўЂђЈјЉљЊњЋћЏџЃѓЌќЅѕ";

TEST(FontBaker, GreekAndCyrillicSitInTheLatinBox) {
  text::convertSpecialCaseTables();
  for (const BakedFont& font : shippedFonts()) {
    if (!sourcePresent(font)) GTEST_SKIP() << font.sourceFile << " is missing (" << font.package << ").";
    SCOPED_TRACE(font.resourceName);
    const Bake& baked = bake(font);
    ASSERT_TRUE(baked.file) << baked.error;
    for (char32_t c : std::u32string_view(ScriptLetters))
      EXPECT_NE(slotInFile(*baked.file, int32_t(c)), 0) << std::hex << int32_t(c);
    // Only the information line's face sets ΐ ΰ and their spacing accent a
    // little higher than its tallest Latin letter; they lose the tip.
    const std::vector<int32_t> allowed =
        font.height == 90 ? std::vector<int32_t>{0x385, 0x390, 0x3B0} : std::vector<int32_t>{};
    EXPECT_EQ(baked.clipped, allowed);

    std::vector<unsigned char> file = *baked.file;
    ASSERT_TRUE(cbf::prepareBitmapFont(file));
    const cbf::Cbf cbf = file.data();
    const int32_t baseline = inkRows(cbf, 'H').second;
    for (int32_t c : {0x3A0, 0x3BA, 0x416, 0x436, 0x42F})  // Π κ Ж ж Я stand on the baseline
      EXPECT_NEAR(inkRows(cbf, c).second, baseline, 1) << std::hex << c;
    for (int32_t c : {0x3C1, 0x3BE, 0x443, 0x444})  // ρ ξ у ф go below it
      EXPECT_GT(inkRows(cbf, c).second, baseline + font.height / 20) << std::hex << c;
    EXPECT_EQ(inkRows(cbf, 0x39F), inkRows(cbf, 0x41E));  // Greek and Cyrillic O, one height
    EXPECT_LT(inkRows(cbf, 0x401).first, inkRows(cbf, 0x415).first);  // Ё: the diaeresis above Е
    EXPECT_LT(inkRows(cbf, 0x3AC).first, inkRows(cbf, 0x3B1).first);  // ά: the tonos above α
    EXPECT_LT(inkRows(cbf, 0x419).first, inkRows(cbf, 0x418).first);  // Й: the breve above И
  }
}

TEST(FontBaker, AnUnreadableFaceIsReported) {
  std::string error;
  EXPECT_FALSE(bakeCbf("/nonexistent/face.ttf", 100, error));
  EXPECT_EQ(error, "Cannot read the font /nonexistent/face.ttf.");
  // This runs even where the face is not installed, so bakeCbf has to refuse the height before it
  // tries the file.
  EXPECT_FALSE(bakeCbf(shippedFonts()[0].sourceFile, 0, error));
  EXPECT_EQ(error, "The box height must be above 0.");
}

}  // namespace
}  // namespace baker
