/*
 * Checks the row coder against run bytes written out by hand, then sends harder rows through
 * writeCbf, prepareBitmapFont and cbfDecode and compares the values that come back. The file-level
 * tests count bytes to show that equal rows are stored once, and give writeCbf input it must
 * refuse. Tests that prepare a font convert the case tables first.
 */
#include "text/cbf_writer.h"

#include <gtest/gtest.h>

#include "text/cbf_font.h"
#include "text/character_tables.h"

namespace cbf {
namespace {

std::vector<uint8_t> repeat(int n, uint8_t value) { return std::vector<uint8_t>(n, value); }

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> row;
  for (const auto& part : parts) row.insert(row.end(), part.begin(), part.end());
  return row;
}

TEST(CbfRowCoding, WritesTheShortFormsOfTheFormat) {
  struct Case {
    std::vector<uint8_t> row;
    std::vector<unsigned char> runs;
  };
  // Runs alternate fill and literal, starting with a fill of level 0. In the first row, 3 zeros
  // are followed by 2 literals, and since 200 is at least 128 the next fill is 255, for 5 columns.
  // In {255, 0, 0, 3} the first 0 closes the 255-column fill and the second is an empty literal
  // that inverts the level.
  const Case cases[] = {
      {{0, 0, 0, 10, 200, 255, 255, 255, 255, 255}, {3, 2, 10, 200, 5}},
      {join({repeat(4, 0), repeat(6, 255)}), {4, 0, 6}},
      {repeat(7, 0), {7}},
      {repeat(300, 0), {255, 45}},
      {repeat(255, 0), {255}},  // the closing 0 would never be read
      {join({repeat(255, 0), repeat(3, 255)}), {255, 0, 0, 3}},
      {{90, 0, 0}, {0, 1, 90, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(encodeCbfRow(c.row.data(), int32_t(c.row.size())), c.runs) << c.row.size();
}

// Rows with the awkward spots: long literal stretches past 255 columns, ink
// at both ends, grey that rounds to either fill level, long fills of both
// levels.
std::vector<std::vector<uint8_t>> awkwardRows() {
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint8_t> ramp;
  // Values cycle through 1 to 254, so no fill can start and the row has to be split into literals
  // of 255, 255 and 90.
  for (int k = 0; k < 600; ++k) ramp.push_back(uint8_t(1 + k % 254));
  rows.push_back(ramp);
  // The literal ending in 127 leaves the fill level at 0 although 255s follow, so an empty literal
  // has to invert it.
  rows.push_back(join({{255, 128, 127}, repeat(400, 255), {3}, repeat(260, 0), {254}}));
  rows.push_back(join({repeat(510, 255), {0, 255, 0}, repeat(255, 0)}));
  rows.push_back(join({{200}, repeat(2, 0), {100}, repeat(3, 255), {1}}));
  rows.push_back({255});
  rows.push_back({128});
  return rows;
}

TEST(CbfRowCoding, EveryRowDecodesBackToItsValues) {
  text::convertSpecialCaseTables();
  std::vector<std::vector<uint8_t>> rows = awkwardRows();
  // Slot 0 stays empty, which puts row k at code point k + 1.
  std::vector<std::optional<CbfGlyph>> slots(rows.size() + 1);
  for (size_t k = 0; k < rows.size(); ++k)
    slots[k + 1] = CbfGlyph{int32_t(rows[k].size()), rows[k]};
  std::optional<std::vector<unsigned char>> file = writeCbf(1, slots);
  ASSERT_TRUE(file);
  ASSERT_TRUE(prepareBitmapFont(*file));
  for (size_t k = 0; k < rows.size(); ++k) {
    CbfDecoderState state;
    for (size_t u = 0; u < rows[k].size(); ++u)
      ASSERT_EQ(cbfDecode(file->data(), state, int32_t(k + 1), 0, int32_t(u)), rows[k][u])
          << "row " << k << " column " << u;
  }
}

TEST(CbfWriter, SharesIdenticalRowsAndLeavesAbsentGlyphsEmpty) {
  text::convertSpecialCaseTables();
  // Each blank row codes to the single byte 3, so all eight rows share one offset.
  CbfGlyph blank{3, repeat(3 * 4, 0)};
  std::vector<std::optional<CbfGlyph>> slots(4);
  slots[1] = blank;
  slots[3] = blank;
  std::optional<std::vector<unsigned char>> file = writeCbf(4, slots);
  ASSERT_TRUE(file);
  // Header, 4 slots, two records of 4 + 16 bytes, one shared row of one byte.
  EXPECT_EQ(file->size(), 8u + 16u + 40u + 1u);
  ASSERT_TRUE(prepareBitmapFont(*file));
  int32_t c = 2;
  EXPECT_EQ(cbfWidth(file->data(), c), 3);  // repaired from the first glyph
}

TEST(CbfWriter, RefusesGlyphsThatDoNotMatchTheirSize) {
  std::vector<std::optional<CbfGlyph>> slots(2);
  // Three columns by two rows need 6 values, not 5.
  slots[1] = CbfGlyph{3, repeat(5, 0)};
  EXPECT_FALSE(writeCbf(2, slots));
  EXPECT_FALSE(writeCbf(0, {}));
}

}  // namespace
}  // namespace cbf
