#include "stages/title/title_nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/node_row.h"
#include "geometry/outline_font_testing.h"
#include "stages/title/title_core.h"
#include "stages/title/title_font.h"
#include "stages/title/title_test_glyphs.h"

namespace title {
namespace {

using namespace testing;

// Title units equal glyph units here (ratio 1), so expected crossings read
// straight off the outlines.
struct Flags {
  uint8_t firstInRow = 1, inFirstRow = 1, lastInRow = 1, inLastRow = 1;
};

TitleCharRecord placed(const TitleGlyphSet& g, int32_t code, double left, Flags f = {}) {
  TitleCharRecord c;
  c.glyph = code;
  c.left = left;
  c.right = left + g.record(code).width;
  c.baseY = 0;
  c.capY = 54;
  c.lowY = g.record(code).bottom;
  c.highY = g.record(code).top;
  c.firstInRow = f.firstInRow;
  c.inFirstRow = f.inFirstRow;
  c.lastInRow = f.lastInRow;
  c.inLastRow = f.inLastRow;
  return c;
}

const TitleGlyphRecord NoNeighbour{};

// The sorted x of the crossings with the given id of one character.
std::vector<double> crossings(const TitleGlyphSet& g, const TitleCharRecord& c, int32_t id,
                              double y, const TitleGlyphRecord& previous = NoNeighbour,
                              const TitleGlyphRecord& next = NoNeighbour,
                              double blockWidth = 400) {
  TitleCrossingContext context;
  context.character = &c;
  context.glyph = &g.record(c.glyph);
  context.previous = &previous;
  context.next = &next;
  context.blockWidth = blockWidth;
  context.ratio = 1;
  static NodeRow row;
  row.count = 0;
  double core[TitleOutlineMaxValues];
  const double* outline = g.outline(c.glyph);
  if (id == CoreNode) {
    constructTitleGlyphBlackCore(outline, core);
    outline = core;
  }
  addNodesFromSplineArcPoly_Title(outline, row, id, y, context);
  std::vector<double> xs(row.x, row.x + row.count);
  std::sort(xs.begin(), xs.end());
  return xs;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); i++) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " " << i;
}

TEST(TitleNodesTest, OutlineAndCoreCrossTheLine) {
  TestTitleFont font;
  const TitleGlyphSet g = font.set();
  const TitleCharRecord box = placed(g, Box, 10);
  expectNear(crossings(g, box, OutlineNode, 27), {10, 64}, "outline");
  expectNear(crossings(g, box, CoreNode, 27), {12.3, 61.7}, "core");
}

TEST(TitleNodesTest, TheLineIsLiftedAboveVertices) {
  TestTitleFont font;
  const TitleGlyphSet g = font.set();
  const TitleCharRecord a = placed(g, LetterA, 0);
  // Heights of the A's vertices: the feet, the crossbar, the hole's base
  // and apex, the cap line. The line passes just above each.
  const struct {
    double y;
    size_t count;
  } cases[] = {{0, 4}, {8.25, 2}, {22.9, 4}, {34.1, 2}, {54, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(crossings(g, a, OutlineNode, c.y).size(), c.count) << c.y;
}

TEST(TitleNodesTest, DecorationsHaveNoCore) {
  TestTitleFont font;
  const TitleGlyphSet g = font.set();
  const TitleCharRecord dot = placed(g, Dot, 0);
  EXPECT_EQ(crossings(g, dot, OutlineNode, 3.5).size(), 2u);
  EXPECT_TRUE(crossings(g, dot, CoreNode, 3.5).empty());
  // An accented letter: the letter has its core, the accent has none.
  const TitleCharRecord ring = placed(g, ARing, 0);
  EXPECT_EQ(crossings(g, ring, OutlineNode, 27).size(), 4u);
  EXPECT_EQ(crossings(g, ring, CoreNode, 27).size(), 4u);
  EXPECT_EQ(crossings(g, ring, OutlineNode, 64).size(), 2u);
  EXPECT_TRUE(crossings(g, ring, CoreNode, 64).empty());
}

TEST(TitleNodesTest, FacingBarsOfNeighboursInARowAreJoined) {
  TestTitleFont font;
  const TitleGlyphSet g = font.set();
  // E's top-right bar end faces Z's top-left one, 2 units apart.
  const TitleCharRecord e = placed(g, LetterE, 0, {1, 1, 0, 1});
  const TitleCharRecord z = placed(g, LetterZ, 52, {0, 1, 1, 1});
  const TitleGlyphRecord& ge = g.record(LetterE);
  const TitleGlyphRecord& gz = g.record(LetterZ);
  expectNear(crossings(g, e, OutlineNode, 45, NoNeighbour, gz), {0}, "E outline");
  expectNear(crossings(g, z, OutlineNode, 45, ge, NoNeighbour), {112}, "Z outline");
  expectNear(crossings(g, e, CoreNode, 45, NoNeighbour, gz), {2.3}, "E core");
  const std::vector<double> zCore = crossings(g, z, CoreNode, 45, ge, NoNeighbour);
  ASSERT_EQ(zCore.size(), 1u);
  EXPECT_GT(zCore[0], 100);  // the core runs on from E's left side to Z's right side

  // The same pair split across two rows keeps its bar ends.
  const TitleCharRecord eEnd = placed(g, LetterE, 0, {1, 1, 1, 0});
  const TitleCharRecord zStart = placed(g, LetterZ, 52, {1, 0, 1, 0});
  expectNear(crossings(g, eEnd, OutlineNode, 45, NoNeighbour, gz), {0, 50}, "E alone");
  expectNear(crossings(g, zStart, OutlineNode, 45, ge, NoNeighbour), {52, 112}, "Z alone");
}

TEST(TitleNodesTest, OuterBarsOfTheFirstAndLastRowStretchToTheBlockSides) {
  TestTitleFont font;
  const TitleGlyphSet g = font.set();
  const Flags oneRow{1, 1, 1, 1};
  const Flags lastRowOnly{1, 0, 1, 1};
  const struct {
    const char* what;
    int32_t code;
    Flags flags;
    double y;
    std::vector<double> outline, core;
  } cases[] = {
      {"S bottom-left, one row", LetterS, oneRow, 10, {-200, 60}, {-197.7, 57.7}},
      {"S bottom-left, last row", LetterS, lastRowOnly, 10, {0, 60}, {2.3, 57.7}},
      {"E bottom-right, one row", LetterE, oneRow, 10, {0, 200}, {2.3, 197.7}},
      {"E bottom-right, last row", LetterE, lastRowOnly, 10, {0, 50}, {2.3, 47.7}},
      {"Z top-left, last row", LetterZ, lastRowOnly, 45, {-200, 60}, {}},
      {"Z top-left, one row", LetterZ, oneRow, 45, {0, 60}, {}},
  };
  for (const auto& c : cases) {
    const TitleCharRecord ch = placed(g, c.code, 0, c.flags);
    expectNear(crossings(g, ch, OutlineNode, c.y), c.outline, c.what);
    if (!c.core.empty()) expectNear(crossings(g, ch, CoreNode, c.y), c.core, c.what);
  }
  // A stretched Z's core stops 2.3 short of the block's side.
  const TitleCharRecord z = placed(g, LetterZ, 0, lastRowOnly);
  EXPECT_NEAR(crossings(g, z, CoreNode, 45)[0], -197.7, 1e-9);
}

// Every pair of built-in letters whose facing bar ends join: on every line
// through the band, the two cores together cross it an even number of times.
// Were one core edge of the pair to reach rows its partner does not, those
// rows would keep one core crossing, and the core's inside and outside would
// swap for the rest of the row: a thin line drawn through the letters after.
TEST(TitleNodesTest, JoinedBuiltInLettersCloseTheirCoresOnEveryLine) {
  ASSERT_NO_FATAL_FAILURE(geometry::testing::processFontOnce(TitleGlyph, processTitleFont));
  const TitleGlyphSet g = builtInTitleGlyphs();
  std::vector<int32_t> withEdges;
  for (int32_t code = 0; code < g.glyphs; code++) {
    const TitleGlyphRecord& r = g.record(code);
    if (r.topLeftEdge >= 0 || r.topRightEdge >= 0 || r.bottomLeftEdge >= 0 ||
        r.bottomRightEdge >= 0)
      withEdges.push_back(code);
  }
  const struct {
    double low, high;
    int32_t TitleGlyphRecord::*leftEnd, TitleGlyphRecord::*rightEnd;
  } bands[] = {{0, 17.6, &TitleGlyphRecord::bottomRightEdge, &TitleGlyphRecord::bottomLeftEdge},
               {36.4, 54, &TitleGlyphRecord::topRightEdge, &TitleGlyphRecord::topLeftEdge}};
  int32_t pairs = 0;
  for (const auto& band : bands) {
    for (int32_t a : withEdges) {
      for (int32_t b : withEdges) {
        const TitleGlyphRecord& ga = g.record(a);
        const TitleGlyphRecord& gb = g.record(b);
        if (ga.*band.leftEnd < 0 || gb.*band.rightEnd < 0) continue;
        pairs++;
        const TitleCharRecord left = placed(g, a, 0, {1, 1, 0, 1});
        const TitleCharRecord right = placed(g, b, ga.width + 2, {0, 1, 1, 1});
        for (double y = band.low + 0.05; y < band.high; y += 0.1) {
          const size_t cores = crossings(g, left, CoreNode, y, NoNeighbour, gb).size() +
                               crossings(g, right, CoreNode, y, ga, NoNeighbour).size();
          const size_t outlines = crossings(g, left, OutlineNode, y, NoNeighbour, gb).size() +
                                  crossings(g, right, OutlineNode, y, ga, NoNeighbour).size();
          ASSERT_EQ(cores % 2, 0u) << "U+" << a << " then U+" << b << " at y " << y;
          ASSERT_EQ(outlines % 2, 0u) << "U+" << a << " then U+" << b << " at y " << y;
        }
      }
    }
  }
  EXPECT_GT(pairs, 0);
}

TEST(TitleNodesTest, DegenerateSplinePiecesStillCross) {
  NodeRow row;
  row.count = 0;
  // Control exactly halfway in height: nudged, then solved.
  handleSplineCurveForNodesRow_Title(row, OutlineNode, 5, 0, 0, 1, 5, 2, 10);
  ASSERT_EQ(row.count, 1);
  EXPECT_NEAR(row.x[0], 1, 1e-3);
  // An arch crossed twice, at t = 0.5 -+ sqrt(2) / 4: the root with the plus
  // sign of the formula (here the smaller t) comes first.
  row.count = 0;
  handleSplineCurveForNodesRow_Title(row, CoreNode, 1, 0, 0, 1, 4, 2, 0);
  ASSERT_EQ(row.count, 2);
  EXPECT_NEAR(row.x[0], 1 - std::sqrt(2) / 2, 1e-12);
  EXPECT_NEAR(row.x[1], 1 + std::sqrt(2) / 2, 1e-12);
  EXPECT_EQ(row.id[0], CoreNode);
}

}  // namespace
}  // namespace title
