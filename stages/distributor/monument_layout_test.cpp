#include "stages/distributor/monument_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geometry/crossings.h"
#include "geometry/inside_grid.h"
#include "geometry/point_in_outline.h"
#include "stages/distributor/monument_test_glyphs.h"
#include "stages/distributor/monument_view.h"
#include "text/long_string_testing.h"

namespace distributor {
namespace {

using text::testing::longStr;
using Rows = std::vector<std::pair<int32_t, int32_t>>;

Rows rowsOf(std::u32string_view text) {
  const std::vector<int32_t> t = longStr(text);
  DistributorRowRecord rows[MaxDistributorRows];
  const int32_t count = breakDistributorRows(t.data(), rows);
  Rows out;
  for (int32_t r = 0; r < count; r++) out.push_back({rows[r].start, rows[r].end});
  return out;
}

TEST(MonumentRowsTest, WordsStartRowsAndSingleLettersJoinTheirNeighbours) {
  const struct {
    std::u32string text;
    Rows rows;
  } cases[] = {
      {U"RUR", {{0, 3}}},
      {U"RUR PICTURES", {{0, 3}, {4, 12}}},
      // Single letters take the next word along; a trailing one joins the row before.
      {U"A FILM BY X", {{0, 6}, {7, 11}}},
      // A leading single letter moves up when the row before stays shorter...
      {U"HI A WORLD", {{0, 4}, {5, 10}}},
      // ...but not when that row would become as long as what is left.
      {U"HELLO A WORLD", {{0, 5}, {6, 13}}},
      {U"A B C", {{0, 5}}},
      {U"X", {{0, 1}}},
  };
  for (const auto& c : cases) {
    std::string name(c.text.begin(), c.text.end());
    EXPECT_EQ(rowsOf(c.text), c.rows) << name;
  }
}

TEST(MonumentRowsTest, AnEleventhWordIsNotShown) {
  const Rows rows = rowsOf(U"AA BB CC DD EE FF GG HH II JJ KK");
  ASSERT_EQ(rows.size(), size_t(MaxDistributorRows));
  EXPECT_EQ(rows.back(), (std::pair<int32_t, int32_t>{27, 29}));
}

TEST(MonumentRowsTest, RowsFillTheMonumentFromTopToBottom) {
  testing::TestMonumentFont font;
  for (const std::u32string& text :
       {std::u32string(U"TOT"), std::u32string(U"TO TOT"), std::u32string(U"TO IT TOTAL"),
        std::u32string(U"AA BB CC DD EE FF GG HH II JJ")}) {
    layOutMonument(font.set(), longStr(text).data());
    ASSERT_GT(DistributorRows, 0);
    EXPECT_DOUBLE_EQ(DistributorRow[0].topY, 1);
    // The last row's bottom lies at -1 whatever the number of rows; a
    // single row leaves the room of the first row's double slab below it.
    EXPECT_NEAR(DistributorRow[DistributorRows - 1].bottomY(), DistributorRows == 1 ? -0.945 : -1,
                1e-5);
    for (int32_t r = 1; r < DistributorRows; r++) {
      const double gap = DistributorRow[r - 1].bottomY() - DistributorRow[r].topY;
      EXPECT_NEAR(gap, r == 1 ? 0.03667 + 0.055005 : 0.03667, 1e-12);
    }
  }
}

TEST(MonumentRowsTest, WidthScaleAndHeightOfRows) {
  testing::TestMonumentFont font;
  // I is 0.75 wide, T and O 2: widths 2 * 2.125 and 2.125 + 0.875.
  layOutMonument(font.set(), longStr(U"TO IT").data());
  ASSERT_EQ(DistributorRows, 2);
  EXPECT_DOUBLE_EQ(DistributorRow[0].width, 4.25);
  EXPECT_DOUBLE_EQ(DistributorRow[0].scale, 2 / 4.25);
  EXPECT_DOUBLE_EQ(DistributorRow[1].width, 3.0);
  EXPECT_DOUBLE_EQ(DistributorRow[1].scale, 2 / 3.0);
  // Raw heights 2 * scale * 2.3 and 2 * scale * 1, shared out over the room.
  const double h0 = 2 * (2 / 4.25) * 2.3, h1 = 2 * (2 / 3.0);
  const double room = 2 - 0.055 - 0.03667;
  EXPECT_NEAR(DistributorRow[0].height, h0 * room / (h0 + h1), 1e-12);
  EXPECT_NEAR(DistributorRow[1].height, h1 * room / (h0 + h1), 1e-12);
  // Both rows are 2 wide, centred: characters from -1 to 1.
  EXPECT_DOUBLE_EQ(DistributorChar[0].left, -1);
  EXPECT_NEAR(DistributorChar[1].right, 1 - 0.125 * DistributorRow[0].scale, 1e-12);
  EXPECT_NEAR(DistributorChar[3].left, -1, 1e-12);
  // A narrow row keeps scale 1 and is centred.
  layOutMonument(font.set(), longStr(U"I").data());
  EXPECT_DOUBLE_EQ(DistributorRow[0].scale, 1);
  EXPECT_DOUBLE_EQ(DistributorChar[0].left, -0.4375);
  EXPECT_NEAR(DistributorRow[0].height, 1.945, 1e-12);
}

TEST(MonumentRowsTest, GlyphExtentsWidenTheRowAndUnknownCodesBecomeBoxes) {
  testing::TestMonumentFont font;
  layOutMonument(font.set(), longStr(U"TQ T\u0150 T").data());
  EXPECT_DOUBLE_EQ(DistributorRow[0].top, 1);
  EXPECT_DOUBLE_EQ(DistributorRow[0].bottom, -1.55);
  // O with double acute lies beyond the fixture's codes, and so does a negative code.
  EXPECT_EQ(DistributorChar[4].code, 1);
  std::vector<int32_t> text = longStr(U"T?");
  text[1] = -5;
  layOutMonument(font.set(), text.data());
  EXPECT_EQ(DistributorChar[1].code, 1);
  EXPECT_EQ(text[1], -5);  // the text itself is left as it was
}

TEST(MonumentRowsTest, NothingIsLaidOutWithoutAFontOrAText) {
  testing::TestMonumentFont font;
  layOutMonument({}, longStr(U"RUR").data());
  EXPECT_EQ(DistributorRows, 0);
  EXPECT_EQ(StackSlabs, 0);
  layOutMonument(font.set(), longStr(U"").data());
  EXPECT_EQ(DistributorRows, 0);
}

// A layout keeps the inside grids of its own glyphs only, each built for
// the pieces it answers for: a later layout whose glyph of the same code
// has other pieces gets a grid of its own.
TEST(MonumentGridsTest, ALayoutKeepsOnlyItsGlyphsGridsBuiltForTheirPieces) {
  testing::TestMonumentFont font;
  layOutMonument(font.set(), longStr(U"OT").data());
  ASSERT_GT(MonumentGlyphGrids.size(), size_t(testing::LetterT));
  EXPECT_FALSE(MonumentGlyphGrids[testing::LetterO].cells.empty());
  EXPECT_FALSE(MonumentGlyphGrids[testing::LetterT].cells.empty());
  layOutMonument(font.set(), longStr(U"T").data());
  EXPECT_TRUE(MonumentGlyphGrids[testing::LetterO].cells.empty());
  EXPECT_EQ(MonumentGlyphGrids[testing::LetterO].columns, 0);

  // The same set with the ring drawn for T.
  const MonumentGlyphSet set = font.set();
  std::vector<DistributorGlyphRecord> records(set.glyph, set.glyph + set.glyphs);
  records[testing::LetterT] = records[testing::LetterO];
  layOutMonument({set.font, records.data(), set.glyphs}, longStr(U"T").data());
  const geometry::InsideGrid& grid = MonumentGlyphGrids[testing::LetterT];
  const geometry::OutlinePieces& pieces = MonumentGlyphPieces[testing::LetterT];
  EXPECT_FALSE(geometry::pointInPiecesGridded(grid, pieces, 0, 0));  // the ring's hole, T's stem
  for (int32_t i = 0; i <= 40; i++)
    for (int32_t k = 0; k <= 40; k++) {
      const double x = -1.2 + 2.4 * k / 40, y = -1.2 + 2.4 * i / 40;
      ASSERT_EQ(geometry::pointInPiecesGridded(grid, pieces, x, y),
                geometry::pointInPieces(pieces, x, y))
          << x << " " << y;
    }
  layOutMonument({}, longStr(U"").data());
  for (const geometry::InsideGrid& g : MonumentGlyphGrids) EXPECT_TRUE(g.cells.empty());
}

// A point of a clear cell of the monument's reach lies in no character's
// box, and the side search finds no side of any character there.
TEST(MonumentReachTest, ClearCellsHoldNoLetterAndNoSide) {
  testing::TestMonumentFont font;
  layOutMonument(font.set(), longStr(U"TOQ AT OAT").data());
  const MonumentReachGrid& grid = MonumentReach;
  ASSERT_GT(grid.columns, 0);
  int64_t clear = 0, sides = 0;
  constexpr int32_t Steps = 300;
  for (int32_t i = 0; i <= Steps; i++)
    for (int32_t k = 0; k <= Steps; k++) {
      const double mx = grid.left - 0.1 + (grid.columns / grid.scaleX + 0.2) * k / Steps;
      const double my = grid.bottom - 0.1 + (grid.rows / grid.scaleY + 0.2) * i / Steps;
      const bool isClear = monumentClearAt(grid, mx, my);
      clear += isClear;
      for (int32_t r = 0; r < DistributorRows; r++) {
        const DistributorRowRecord& row = DistributorRow[r];
        for (int32_t c = row.start; c < row.end; c++) {
          const MonumentChar& ch = DistributorChar[c];
          const bool inBox =
              mx >= ch.left && mx < ch.right && my >= row.bottomY() && my <= row.topY;
          const GlyphPoint p = glyphPoint(row, ch, mx, my);
          double slope = 0;
          const double closeness =
              polyExtrusionCloseness(MonumentGlyphPieces[size_t(ch.code)],
                                     MonumentExtrusionCandidates[size_t(c)], slope, p.gx, p.gy);
          const bool side = closeness != NoExtrusion && closeness > ExtrusionReach;
          sides += side;
          if (isClear) {
            ASSERT_FALSE(inBox) << mx << " " << my << " char " << c;
            ASSERT_FALSE(side) << mx << " " << my << " char " << c;
          }
        }
      }
    }
  EXPECT_GT(clear, Steps * Steps / 10);  // the grid does clear a good part
  EXPECT_GT(sides, Steps * Steps / 10);  // and the sides do reach far
  layOutMonument({}, longStr(U"").data());
  EXPECT_EQ(MonumentReach.columns, 0);
  EXPECT_FALSE(monumentClearAt(MonumentReach, 0, 0));
}

// Screen image of a monument point.
void toScreen(double& x, double& y) { distributorFwdPerspective(x, y); }

TEST(MonumentSlabsTest, TheFirstRowStandsOnTwoSlabsAndTheLastOnNone) {
  testing::TestMonumentFont font;
  const struct {
    std::u32string text;
    int32_t rows, slabs;
  } cases[] = {{U"TOT", 1, 2}, {U"TO TOT", 2, 2}, {U"TO IT TOTAL", 3, 3}};
  for (const auto& c : cases) {
    layOutMonument(font.set(), longStr(c.text).data());
    EXPECT_EQ(DistributorRows, c.rows);
    EXPECT_EQ(StackSlabs, c.slabs);
  }
  // Three rows: slabs 0 and 1 under the first, slab 2 under the second.
  const double under0 = DistributorRow[0].bottomY(), under1 = DistributorRow[1].bottomY();
  const struct {
    int32_t plate;
    double x, y;
  } inside[] = {
      {1, 0, under0 - 0.0275},         // front of slab 0, halfway down
      {4, 0, under0 - 0.055 - 0.018},  // front of slab 1
      {7, 0, under1 - 0.018},          // front of slab 2
  };
  for (const auto& c : inside) {
    double x = c.x, y = c.y;
    toScreen(x, y);
    EXPECT_TRUE(geometry::pointInSplinePoly(StackPlate[c.plate], x, y)) << c.plate;
    EXPECT_FALSE(geometry::pointInSplinePoly(StackPlate[c.plate - 1], x, y)) << c.plate;
    EXPECT_FALSE(geometry::pointInSplinePoly(StackPlate[c.plate + 1], x, y)) << c.plate;
  }
}

TEST(MonumentSlabsTest, UndersideAndSideRunTowardsTheVanishingPoint) {
  testing::TestMonumentFont font;
  layOutMonument(font.set(), longStr(U"TOT").data());
  const double y1 = DistributorRow[0].bottomY(), y0 = y1 - 0.055;
  // A tenth of the way from the slab's lower front edge to the vanishing
  // point lies on the underside; from its right edge, on the side.
  const struct {
    int32_t plate;
    double x, y;
  } cases[] = {{0, 0, y0}, {2, 1.04444444, (y0 + y1) / 2}};
  for (const auto& c : cases) {
    double x = c.x + (VanX - c.x) * 0.1, y = c.y + (VanY - c.y) * 0.1;
    toScreen(x, y);
    EXPECT_TRUE(geometry::pointInSplinePoly(StackPlate[c.plate], x, y)) << c.plate;
    EXPECT_FALSE(geometry::pointInSplinePoly(StackPlate[1], x, y)) << c.plate;
  }
  // Each plate is a closed outline of four corners.
  for (int32_t p = 0; p < 3 * StackSlabs; p++) EXPECT_EQ(StackPlate[p][8], geometry::EndMarker);
}

TEST(MonumentSlabsTest, EveryPointOfAPlateLiesWithinItsBounds) {
  testing::TestMonumentFont font;
  layOutMonument(font.set(), longStr(U"TO IT TOTAL").data());
  ASSERT_EQ(StackSlabs, 3);
  // A grid over the monument's screen box, with each plate's corners and
  // points just inside and outside them.
  std::vector<std::pair<double, double>> points;
  for (int32_t j = 0; j <= 300; j++)
    for (int32_t i = 0; i <= 300; i++)
      points.push_back({-0.4 + 1.2 * i / 300, -0.36 + 0.86 * j / 300});
  for (int32_t p = 0; p < 3 * StackSlabs; p++)
    for (int32_t k = 0; k < 8; k += 2)
      for (const double d : {-1e-12, 0.0, 1e-12})
        points.push_back({StackPlate[p][k] + d, StackPlate[p][k + 1] + d});
  int64_t inside = 0;
  for (const auto& [x, y] : points)
    for (int32_t p = 0; p < 3 * StackSlabs; p++) {
      if (!geometry::pointInQuad(StackPlate[p], x, y)) continue;
      inside++;
      const double* b = StackPlateBounds[p];
      EXPECT_TRUE(x >= b[0] && x <= b[2] && y + geometry::SampleLift >= b[1] &&
                  y + geometry::SampleLift <= b[3])
          << "plate " << p << " at (" << x << ", " << y << ")";
    }
  EXPECT_GT(inside, 1000);
}

}  // namespace
}  // namespace distributor
