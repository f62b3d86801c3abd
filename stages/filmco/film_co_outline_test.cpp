#include "stages/filmco/film_co_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/node_row.h"
#include "stages/filmco/film_co_clearance.h"
#include "stages/filmco/film_co_font.h"
#include "stages/filmco/film_co_node_union.h"

namespace filmco {
namespace {

// Two overlapping squares-ish bars in two sections: x -16..0 and -8..16,
// both from y -8 to 8.
const double TwoSections[] = {-16, -8, 0, -8, 0,  8,  -16, 8, -995, -8,
                              -8,  16, -8, 16, 8, -8, 8,   -993};

// A cell one unit square at the origin holding a 32-unit-wide glyph: glyph
// point (gx, gy) lands on ((gx + 16) / 32, (gy + 16) / 32), nothing squeezed.
FilmCoLetter unitLetter(const double* outline) {
  FilmCoLetter l;
  l.outline = outline;
  l.left = 0, l.right = 1, l.bottom = 0, l.top = 1;
  l.width = 32;
  return l;
}

std::vector<std::pair<double, int32_t>> nodes(const NodeRow& row) {
  std::vector<std::pair<double, int32_t>> out;
  for (int32_t i = 0; i < row.count; i++) out.push_back({row.x[i], row.id[i]});
  return out;
}

TEST(FilmCoOutline, SectionsGetConsecutiveIdsAndMergeIntoOnePair) {
  const FilmCoLetter letter = unitLetter(TwoSections);
  NodeRow row;
  int32_t id = 7;
  addNodesFromSplineArcPoly_FilmCo(letter, id, 0.5, row);
  EXPECT_EQ(id, 8);
  ASSERT_EQ(row.count, 4);
  geometry::sortNodeRow(row);
  EXPECT_EQ(nodes(row), (std::vector<std::pair<double, int32_t>>{
                            {0, 7}, {0.25, 8}, {0.5, 7}, {1, 8}}));
  deOverlapNodeRow(row);
  EXPECT_EQ(nodes(row), (std::vector<std::pair<double, int32_t>>{{0, 7}, {1, 7}}));
  row.count = 0;
  addNodesFromSplineArcPoly_FilmCo(letter, id, 0.9, row);  // above both bars
  EXPECT_EQ(row.count, 0);
}

TEST(FilmCoOutline, InsideTestStopsAtTheFirstSectionThatHoldsThePoint) {
  const FilmCoLetter letter = unitLetter(TwoSections);
  struct Case {
    double x, y;
    bool inside;
  };
  // x = 0.4 lies in both bars: the walk of the second would make it even.
  const Case cases[] = {{0.4, 0.5, true}, {0.1, 0.5, true}, {0.9, 0.5, true},
                        {1.1, 0.5, false}, {0.4, 0.8, false}, {-0.1, 0.5, false}};
  for (const Case& c : cases)
    EXPECT_EQ(pointInSplineArcPoly(nullptr, letter, c.x, c.y), c.inside) << c.x << " " << c.y;
}

TEST(FilmCoOutline, ASectionThatDoesNotFitIsLeftOutWhole) {
  const FilmCoLetter letter = unitLetter(TwoSections);
  for (const auto& [before, after] : {std::pair{MaxNodesPerRow - 3, MaxNodesPerRow - 1},
                                      std::pair{MaxNodesPerRow - 4, MaxNodesPerRow},
                                      std::pair{MaxNodesPerRow - 1, MaxNodesPerRow - 1}}) {
    NodeRow row;
    row.count = before;
    int32_t id = 0;
    addNodesFromSplineArcPoly_FilmCo(letter, id, 0.5, row);
    EXPECT_EQ(row.count, after) << before;
    EXPECT_EQ((row.count - before) % 2, 0);
  }
}

TEST(FilmCoOutline, AnUnbentLetterIsTheGlyphScaledIntoItsCell) {
  const FilmCoLetter letter = unitLetter(TwoSections);
  // Distance to the outline of the union's pieces: the nearest edge of either bar.
  struct Case {
    double x, y, d;
  };
  const Case cases[] = {{0.5, 0.95, 0.2}, {1.3, 0.5, 0.3}, {0.1, 0.5, 0.1}, {0.2, 0.5, 0.05}};
  const FilmCoLetterPieces cached = collectFilmCoLetterPieces(letter);
  for (const Case& c : cases) {
    EXPECT_NEAR(distToFilmCoChar(letter, c.x, c.y), c.d, 1e-5) << c.x << " " << c.y;
    EXPECT_EQ(distToFilmCoPieces(cached, c.x, c.y), distToFilmCoChar(letter, c.x, c.y));
  }
  EXPECT_NEAR(cached.minX, 0, 1e-12);
  EXPECT_NEAR(cached.maxX, 1, 1e-12);
  EXPECT_NEAR(cached.maxY, 0.75, 1e-12);
}

TEST(FilmCoOutline, ALetterWithoutWidthHasNoNodesAndNoDistance) {
  FilmCoLetter letter = unitLetter(TwoSections);
  letter.width = 0;
  NodeRow row;
  int32_t id = 0;
  addNodesFromSplineArcPoly_FilmCo(letter, id, 0.5, row);
  EXPECT_EQ(row.count, 0);
  EXPECT_EQ(distToFilmCoChar(letter, 0.5, 0.5), 9999999);
  EXPECT_FALSE(pointInSplineArcPoly(nullptr, letter, 0.5, 0.5));
}

// The built-in glyphs: the hyphen is one bar; the cached distances of the
// round O, which is made of arcs, equal those of the direct walk.
class FilmCoFontOutline : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (FilmCoGlyphs == 0) {
      ASSERT_FALSE(processFilmCoFont());
    }
  }
  static FilmCoLetter letterOf(int32_t code, double left, double right) {
    const FilmCoGlyphRecord& g = filmCoGlyphFor(code);
    FilmCoLetter l;
    l.outline = FilmCoFont + g.start;
    l.overshoot = g.overshoot;
    l.left = left, l.right = right, l.bottom = -0.169, l.top = 0.169;
    l.width = g.width, l.sectionLow = g.sectionLow, l.sectionHigh = g.sectionHigh;
    l.strokeWeight = g.strokeWeight;
    return l;
  }
};

TEST_F(FilmCoFontOutline, TheHyphenCrossesItsBarTwiceAndNothingAbove) {
  const FilmCoLetter hyphen = letterOf('-', 0, 0.13);
  NodeRow row;
  int32_t id = 0;
  addNodesFromSplineArcPoly_FilmCo(hyphen, id, 0.0, row);
  EXPECT_EQ(row.count, 2);
  row.count = 0;
  addNodesFromSplineArcPoly_FilmCo(hyphen, id, 0.1, row);
  EXPECT_EQ(row.count, 0);
}

TEST_F(FilmCoFontOutline, CachedPiecesGiveTheWalkersDistances) {
  const FilmCoLetter o = letterOf('O', -0.1, 0.1);
  const FilmCoLetterPieces cached = collectFilmCoLetterPieces(o, 0.0133);
  ASSERT_FALSE(cached.pieces.empty());
  for (double y = -0.2; y <= 0.2; y += 0.00131)
    for (double x = -0.15; x <= 0.15; x += 0.0097) {
      const double d = distToFilmCoChar(o, x, y);
      ASSERT_EQ(distToFilmCoPieces(cached, x, y), d) << x << " " << y;
      // Below a limit exact, beyond it the limit.
      ASSERT_EQ(distToFilmCoPieces(cached, x, y, 0.0133), d < 0.0133 ? d : 0.0133);
      ASSERT_EQ(distToFilmCoPiecesNear(cached, x, y, 0.0133), d < 0.0133 ? d : 0.0133);
    }
  // Its ring is a closed band: points in the hole are outside.
  EXPECT_FALSE(pointInSplineArcPoly(nullptr, o, 0, 0));
  EXPECT_TRUE(pointInSplineArcPoly(nullptr, o, -0.09, 0));
}

// The measuring walk gives the same clearance as the layout's fitting uses.
TEST_F(FilmCoFontOutline, ClearanceMatchesTheFittingsMeasure) {
  for (const int32_t code : {'O', 'V', 'A', 'S', 'e', 'g'})
    for (const bool suffix : {false, true}) {
      FilmCoLetter l = letterOf(code, 0.05, 0.13);
      l.suffix = suffix;
      if (suffix) l.top = -0.09, l.bottom = -0.169;
      else l.bottom = -0.03;
      double clearance = 9999999;
      EXPECT_FALSE(pointInSplineArcPoly(&clearance, l, 0, 0));
      EXPECT_EQ(clearance, filmCoArcClearance(l.outline, filmCoGlyphFor(code), suffix, l.left,
                                              l.top, l.right, l.bottom))
          << char(code) << suffix;
      EXPECT_LT(clearance, 1);
    }
}

}  // namespace
}  // namespace filmco
