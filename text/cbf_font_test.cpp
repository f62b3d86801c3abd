#include "text/cbf_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "core/resources.h"
#include "text/character_tables.h"

namespace cbf {
namespace {

// A font file written field by field, so that tests can damage any field.
struct RawFont {
  std::vector<unsigned char> bytes;

  RawFont& i32(int32_t value) {
    for (int k = 0; k < 4; ++k) bytes.push_back(uint32_t(value) >> (8 * k) & 0xff);
    return *this;
  }
  RawFont& data(std::initializer_list<int> values) {
    for (int v : values) bytes.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  int32_t size() const { return int32_t(bytes.size()); }
};

// Height 1, slots 0 and 1; glyph 1 is 10 columns wide with the row
// 0,0,0,10,200,255,255,255,255,255.
RawFont exampleFont() {
  RawFont font;
  font.i32(1).i32(2).i32(0).i32(16);  // header and slots: glyph at 16
  font.i32(10).i32(24);               // width, row 0 at 24
  font.data({3, 2, 10, 200, 5});
  return font;
}

TEST(CbfStructure, AcceptsTheExampleFontAndConvertsIt) {
  RawFont font = exampleFont();
  ASSERT_TRUE(prepareBitmapFont(font.bytes));
  EXPECT_EQ(cbfHeight(font.bytes.data()), 1);
  EXPECT_EQ(cbfSlotCount(font.bytes.data()), 2);
  int32_t c = 1;
  EXPECT_EQ(cbfWidth(font.bytes.data(), c), 10);
}

TEST(CbfStructure, RejectsDamagedHeadersAndRecords) {
  struct Case {
    const char* what;
    RawFont font;
  };
  std::vector<Case> cases;
  cases.push_back({"7 bytes", RawFont().i32(1).data({2, 0, 0})});
  cases.push_back({"height 0", RawFont().i32(0).i32(1).i32(0)});
  cases.push_back({"slot count 0", RawFont().i32(1).i32(0)});
  cases.push_back({"slot table past the end", RawFont().i32(1).i32(3).i32(0).i32(0)});
  cases.push_back({"negative glyph offset", RawFont().i32(1).i32(1).i32(-4)});
  // 16 bytes: an offset equal to the size passes the offset test and fails
  // the width test.
  cases.push_back({"glyph offset at the size", RawFont().i32(1).i32(2).i32(0).i32(16)});
  cases.push_back({"glyph offset past the size", RawFont().i32(1).i32(2).i32(0).i32(17)});
  cases.push_back({"row offsets cut off", RawFont().i32(2).i32(2).i32(0).i32(16).i32(3).i32(24)});
  for (Case& c : cases)
    EXPECT_FALSE(correctBitmapFontEndianness(c.font.bytes.data(), c.font.size())) << c.what;
}

TEST(CbfStructure, ARecordEndingExactlyAtTheEndPassesTheStructureTest) {
  // The last row offset is the file's last four bytes.
  RawFont font = RawFont().i32(2).i32(2).i32(0).i32(16).i32(3).i32(16).i32(16);
  EXPECT_TRUE(correctBitmapFontEndianness(font.bytes.data(), font.size()));
}

// Files that pass the structure test but would make the decoder read
// outside the buffer, and fonts with nothing to draw.
TEST(CbfStructure, RejectsFontsTheDecoderCouldNotReadSafely) {
  struct Case {
    const char* what;
    RawFont font;
  };
  std::vector<Case> cases;
  cases.push_back({"row offset past the end", RawFont().i32(1).i32(2).i32(0).i32(16).i32(10).i32(99)});
  cases.push_back({"negative row offset", RawFont().i32(1).i32(2).i32(0).i32(16).i32(10).i32(-1)});
  cases.push_back({"runs stop short of the width",
                   RawFont().i32(1).i32(2).i32(0).i32(16).i32(10).i32(24).data({3, 2, 10, 200})});
  cases.push_back({"literal bytes cut off",
                   RawFont().i32(1).i32(2).i32(0).i32(16).i32(10).i32(24).data({3, 7, 10, 200})});
  cases.push_back({"long fill cut off",
                   RawFont().i32(1).i32(2).i32(0).i32(16).i32(400).i32(24).data({255})});
  cases.push_back({"negative width",
                   RawFont().i32(1).i32(2).i32(0).i32(16).i32(0xffff).i32(24).data({0})});
  cases.push_back({"all slots empty", RawFont().i32(1).i32(3).i32(0).i32(0).i32(0)});
  cases.push_back({"no slot for the placeholder", RawFont().i32(1).i32(1).i32(12).i32(1).i32(20).data({1})});
  for (Case& c : cases) EXPECT_FALSE(prepareBitmapFont(c.font.bytes)) << c.what;
}

// Fonts crafted so that the loader's own writes (the width conversion and
// the repair of empty slots) change fields after they were checked.
struct CraftedFont {
  const char* what;
  RawFont font;
};

std::vector<CraftedFont> craftedFonts() {
  std::vector<CraftedFont> cases;
  // Slot 2's record is slot 1's entry: converting its width sign-extends
  // 0xfff8 and turns slot 1's checked offset into -8.
  RawFont overSlot = RawFont().i32(1).i32(3).i32(0).i32(0xfff8).i32(12);
  overSlot.bytes.resize(0xfff8);
  overSlot.i32(1).i32(0x10000).data({1});
  cases.push_back({"record over a slot entry", overSlot});
  // Slot 1's record lies on slots 2 and 3, so it reads as width 0 and is
  // not row-checked; the repair writes 40 into both, giving it 40 columns
  // of run data that run out after ten bytes.
  RawFont zeroWidth = RawFont().i32(1).i32(4).i32(40).i32(16).i32(0).i32(0);
  zeroWidth.bytes.resize(40);
  zeroWidth.i32(257).i32(48).data({255, 5});
  cases.push_back({"zero-width record inside the slot table", zeroWidth});
  // Slot 1's row starts at slot 2: zeros there make it reach the 32-column
  // fill at 258, but the repaired slots shift the runs so that the width
  // byte at 258 becomes a literal count past the end.
  RawFont rowInTable = RawFont().i32(1).i32(4).i32(0).i32(258).i32(0).i32(0);
  rowInTable.bytes.resize(258);
  rowInTable.i32(32).i32(16);
  cases.push_back({"row data inside the slot table", rowInTable});
  return cases;
}

// Every column of every row of every slot, so that a font accepted by
// mistake shows up as a read outside the buffer under AddressSanitizer.
int64_t decodeWholeFont(Cbf font) {
  int64_t ink = 0;
  CbfDecoderState state;
  for (int32_t k = 0; k < cbfSlotCount(font); ++k) {
    int32_t c = k;
    const int32_t width = cbfWidth(font, c);
    for (int32_t r = 0; r < cbfHeight(font); ++r)
      for (int32_t u = 0; u < width; ++u) ink += cbfDecode(font, state, c, r, u);
  }
  return ink;
}

TEST(CbfStructure, RejectsFontsWhoseOwnRepairWouldMakeThemUnsafe) {
  text::convertSpecialCaseTables();
  for (CraftedFont& c : craftedFonts()) {
    // Exactly the file's bytes, so that any read past them is caught.
    std::vector<unsigned char> bytes(c.font.bytes.begin(), c.font.bytes.end());
    const bool accepted = prepareBitmapFont(bytes);
    EXPECT_FALSE(accepted) << c.what;
    if (accepted) decodeWholeFont(bytes.data());
  }
}

TEST(CbfStructure, RecordsAndRowsMustLieApartFromTheTablesAndEachOther) {
  struct Case {
    const char* what;
    RawFont font;
    bool accepted;
  };
  std::vector<Case> cases;
  cases.push_back({"record inside the header", RawFont().i32(1).i32(2).i32(0).i32(4).i32(1).data({1}), false});
  cases.push_back({"records overlapping",
                   RawFont().i32(1).i32(3).i32(0).i32(20).i32(24).i32(1).i32(20).i32(1).data({1}),
                   false});
  cases.push_back({"two slots sharing one record",
                   RawFont().i32(1).i32(3).i32(0).i32(20).i32(20).i32(1).i32(28).data({1}), true});
  cases.push_back({"row data inside the slot table",
                   RawFont().i32(1).i32(2).i32(0).i32(16).i32(1).i32(12), false});
  cases.push_back({"row data inside its own record",
                   RawFont().i32(1).i32(2).i32(0).i32(16).i32(1).i32(16), true});
  for (Case& c : cases) EXPECT_EQ(prepareBitmapFont(c.font.bytes), c.accepted) << c.what;
}

TEST(CbfStructure, OnlyTheLowSixteenBitsOfTheWidthCount) {
  RawFont font = exampleFont();
  font.bytes[18] = 0x7f;  // junk in the high half of the width field
  font.bytes[19] = 0x12;
  ASSERT_TRUE(prepareBitmapFont(font.bytes));
  int32_t c = 1;
  EXPECT_EQ(cbfWidth(font.bytes.data(), c), 10);
}

TEST(CbfWidth, ACodePointBeyondTheFontBecomesThePlaceholder) {
  RawFont font = exampleFont();
  ASSERT_TRUE(prepareBitmapFont(font.bytes));
  for (int32_t beyond : {2, 5000, -7}) {
    int32_t c = beyond;
    EXPECT_EQ(cbfWidth(font.bytes.data(), c), 10) << beyond;
    EXPECT_EQ(c, 1) << beyond;
  }
}

// One glyph whose single row is the given run data, `width` columns wide.
std::vector<unsigned char> oneRowFont(int32_t width, std::initializer_list<int> runs) {
  RawFont font = RawFont().i32(1).i32(2).i32(0).i32(16).i32(width).i32(24).data(runs);
  EXPECT_TRUE(prepareBitmapFont(font.bytes));
  return font.bytes;
}

TEST(CbfDecode, ReadsTheExampleRow) {
  std::vector<unsigned char> font = oneRowFont(10, {3, 2, 10, 200, 5});
  const uint8_t expected[10] = {0, 0, 0, 10, 200, 255, 255, 255, 255, 255};
  CbfDecoderState state;
  for (int u = 0; u < 10; ++u) EXPECT_EQ(cbfDecode(font.data(), state, 1, 0, u), expected[u]) << u;
  // Single samples from a fresh state each.
  for (auto [u, value] : {std::pair{4, 200}, {7, 255}, {2, 0}}) {
    CbfDecoderState fresh;
    EXPECT_EQ(cbfDecode(font.data(), fresh, 1, 0, u), value) << u;
  }
}

TEST(CbfDecode, ReadsLongFillsAndFillInversion) {
  std::vector<unsigned char> font = oneRowFont(310, {255, 45, 0, 10});
  CbfDecoderState state;
  for (int u = 0; u < 310; ++u)
    ASSERT_EQ(cbfDecode(font.data(), state, 1, 0, u), u < 300 ? 0 : 255) << u;

  std::vector<unsigned char> inverted = oneRowFont(10, {4, 0, 6});
  CbfDecoderState fresh;
  for (int u = 0; u < 10; ++u)
    EXPECT_EQ(cbfDecode(inverted.data(), fresh, 1, 0, u), u < 4 ? 0 : 255) << u;
}

TEST(CbfDecode, GoingLeftRestartsFromTheRowStart) {
  std::vector<unsigned char> font = oneRowFont(10, {3, 2, 10, 200, 5});
  CbfDecoderState state;
  EXPECT_EQ(cbfDecode(font.data(), state, 1, 0, 4), 200);
  EXPECT_EQ(cbfDecode(font.data(), state, 1, 0, 3), 10);
  EXPECT_EQ(cbfDecode(font.data(), state, 1, 0, 2), 0);
  EXPECT_EQ(cbfDecode(font.data(), state, 1, 0, 9), 255);
  EXPECT_EQ(cbfDecode(font.data(), state, 1, 0, 1), 0);
}

TEST(CbfDecode, AStateLeftOnAnotherGlyphOrRowStartsAfresh) {
  // Height 2: row 0 is blank, row 1 full, both 4 wide; glyph 2 is the reverse.
  RawFont raw = RawFont().i32(2).i32(3).i32(0).i32(20).i32(32);
  raw.i32(4).i32(44).i32(45);   // glyph 1 at 20
  raw.i32(4).i32(45).i32(44);   // glyph 2 at 32
  raw.data({4}).data({0, 0, 4});  // blank at 44, full at 45
  ASSERT_TRUE(prepareBitmapFont(raw.bytes));
  const unsigned char* font = raw.bytes.data();
  CbfDecoderState state;
  EXPECT_EQ(cbfDecode(font, state, 1, 1, 2), 255);
  EXPECT_EQ(cbfDecode(font, state, 1, 0, 3), 0);
  EXPECT_EQ(cbfDecode(font, state, 2, 0, 3), 255);
  EXPECT_EQ(cbfDecode(font, state, 2, 1, 3), 0);
}

class CbfRepair : public ::testing::Test {
 protected:
  void SetUp() override { text::convertSpecialCaseTables(); }

  // A font with `slots` slots and a one-row glyph for each listed code
  // point, the k-th of them k + 1 columns wide so its width names it.
  void makeFont(int32_t slots, std::initializer_list<int32_t> codePoints) {
    present.assign(codePoints);
    RawFont raw = RawFont().i32(1).i32(slots);
    std::vector<int32_t> offsets(slots, 0);
    int32_t next = 8 + 4 * slots;
    for (int32_t c : present) {
      offsets[c] = next;
      next += 8;
    }
    for (int32_t offset : offsets) raw.i32(offset);
    const int32_t runData = next;
    for (size_t k = 0; k < present.size(); ++k) raw.i32(int32_t(k) + 1).i32(runData);
    raw.data({100});
    ASSERT_TRUE(prepareBitmapFont(raw.bytes));
    font = raw.bytes;
  }

  // The code point whose glyph c is drawn with.
  int32_t drawnAs(int32_t c) const { return present[cbfWidth(font.data(), c) - 1]; }

  std::vector<int32_t> present;
  std::vector<unsigned char> font;
};

TEST_F(CbfRepair, EmptySlotsTakeTheirCapitalOrTheFirstGlyph) {
  makeFont(0x2210, {'?', 'A', 0xC9, 0x03A0, 0x03A3, 0x0416, 0x220F});
  EXPECT_EQ(drawnAs('a'), 'A');
  EXPECT_EQ(drawnAs(0xE9), 0xC9);      // é draws É
  EXPECT_EQ(drawnAs(0x03C0), 0x03A0);  // π draws Π, not the product sign
  EXPECT_EQ(drawnAs(0x03C2), 0x03A3);  // final ς draws Σ
  EXPECT_EQ(drawnAs(0x0436), 0x0416);  // ж draws Ж
  EXPECT_EQ(drawnAs('#'), '?');        // no capital: the first glyph
  EXPECT_EQ(drawnAs('b'), '?');        // capital missing too
  EXPECT_EQ(drawnAs(1), '?');
}

TEST_F(CbfRepair, ASmallLetterBelowItsEmptyCapitalGetsTheFirstGlyph) {
  // ÿ is repaired before Ÿ (U+0178) is; Ÿ itself then gets the first glyph too.
  makeFont(0x200, {'!', 'Y'});
  EXPECT_EQ(drawnAs(0xFF), '!');
  EXPECT_EQ(drawnAs(0x178), '!');
  EXPECT_EQ(drawnAs('y'), 'Y');
}

// A repaired slot tells whether the character has a glyph of its own: one
// that took the fallback glyph has none, one that took its capital's has.
// The fonts have a placeholder glyph in slot 1, as the baker writes them.
TEST_F(CbfRepair, HasGlyphTellsTheCharactersDrawnWithAGlyphMeantForThem) {
  const struct {
    std::initializer_list<int32_t> present;
    int32_t code;
    bool has;
  } cases[] = {
      {{1, '?', 'A', 0xC9}, 'A', true},
      {{1, '?', 'A', 0xC9}, '?', true},
      {{1, '?', 'A', 0xC9}, 'a', true},     // draws its capital
      {{1, '?', 'A', 0xC9}, 0xE9, true},    // é draws É
      {{1, '?', 'A', 0xC9}, 'b', false},    // capital missing too
      {{1, '?', 'A', 0xC9}, '#', false},
      {{1, '?', 'A', 0xC9}, 0x1FF, false},  // the last slot
      {{1, '?', 'A', 0xC9}, 0x200, false},  // beyond the slot table
      {{1, '?', 'A', 0xC9}, -5, false},
      {{1, '?', 'A', 0xC9}, 1, true},       // the placeholder
      {{0, 1, '?'}, '#', false},            // slot 0 with a glyph of its own
      {{0, 1, '?'}, '?', true},
  };
  for (const auto& c : cases) {
    makeFont(0x200, c.present);
    EXPECT_EQ(cbfHasGlyph(font.data(), c.code), c.has) << c.code;
  }
}

class CbfLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    text::convertSpecialCaseTables();
    char pattern[] = "/tmp/cbf_load_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    resources::OnlyFolders = std::vector<std::string>{folder.string()};
  }
  void TearDown() override {
    resources::OnlyFolders.reset();
    std::filesystem::remove_all(folder);
  }
  void writeFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  std::filesystem::path folder;
};

struct Loader {
  const char* file;
  Message (*load)();
  Cbf* handle;
  const char* missing;
  const char* damaged;
};

const Loader Loaders[] = {
    {"Font (Crawl).dat", loadCbfCrawl, &CbfCrawl, "Font (Crawl) failed to load.",
     "Failed to correct endianness of compressed bitmap font in loadCbfCrawl."},
    {"Font (Intro).dat", loadCbfIntro, &CbfIntro, "Font (Intro) failed to load.",
     "Failed to correct endianness of compressed bitmap font in loadCbfIntro."},
    {"Font (DistInfo).dat", loadCbfDistInfo, &CbfDistInfo, "Font (DistInfo) failed to load.",
     "Failed to correct endianness of compressed bitmap font in loadCbfDistInfo."},
};

TEST_F(CbfLoad, MissingOrDamagedFilesGiveTheFontsMessageAndSetNoHandle) {
  for (const Loader& loader : Loaders) {
    const Cbf before = *loader.handle;
    EXPECT_EQ(loader.load(), Message(loader.missing));
    writeFile(loader.file, {1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(loader.load(), Message(loader.damaged));
    EXPECT_EQ(*loader.handle, before) << loader.file;
  }
}

TEST_F(CbfLoad, AGoodFileSetsTheHandle) {
  for (const Loader& loader : Loaders) {
    writeFile(loader.file, exampleFont().bytes);
    EXPECT_EQ(loader.load(), std::nullopt) << loader.file;
    ASSERT_NE(*loader.handle, nullptr);
    EXPECT_EQ(cbfHeight(*loader.handle), 1);
    CbfDecoderState state;
    EXPECT_EQ(cbfDecode(*loader.handle, state, 1, 0, 4), 200);
  }
}

}  // namespace
}  // namespace cbf
