/*
 * Tests the start-up processing of the title font on two kinds of data, and then the clean-up of a
 * typed title. The fixture tests read the built-in table after one shared build, partly through
 * the finished records and partly by walking the raw values again with their own small parsers, so
 * that the two views check each other. The later tests build small tables by hand, where offsets,
 * bounds and failure messages can be worked out on paper. Processing writes converted codes back
 * into the table it is given, so the raw walks expect Unicode codes and must run after the build.
 */
#include "stages/title/title_font.h"

#include <gtest/gtest.h>

#include "geometry/outline_font_testing.h"
#include "text/long_string_testing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "geometry/outline_stream.h"
#include "geometry/outline_walk.h"
#include "text/character_tables.h"
#include "text/long_string.h"

namespace title {
namespace {

using geometry::AutoArcMarker;
using geometry::CentredArcMarker;
using geometry::ControlMarker;
using geometry::EndMarker;
using geometry::LoopMarker;
using geometry::PartMarker;
using geometry::SectionMarker;

// The built-in table is processed once for the whole program; the tests
// share that one result.
class BuiltInTitleFont : public ::testing::Test {
 protected:
  // Runs before the first test of the suite. The build cannot simply be repeated per test: it
  // refuses a glyph vector that is already filled, and the codes in TitleFont have by then been
  // converted in place.
  static void SetUpTestSuite() {
    geometry::testing::processFontOnce(TitleGlyph, processTitleFont);
  }
};

// Position of one table entry in TitleFont. The outline with its end marker takes end + 1 - start
// values, and the code sits at start - 1.
struct TableGlyph {
  int32_t code;
  int32_t start;  // first outline value
  int32_t end;    // index of its end marker
};

// Coordinates never take marker values, so a glyph ends at the first end
// marker after its code.
std::vector<TableGlyph> tableGlyphs() {
  std::vector<TableGlyph> glyphs;
  int32_t i = 0;
  // An end marker where a code is expected closes the table. With {65, 0, 0, end, end} the one
  // glyph gets start 1 and end 3, and the walk stops at index 4.
  while (TitleFont[i] != EndMarker) {
    TableGlyph g{static_cast<int32_t>(TitleFont[i]), i + 1, i + 1};
    while (TitleFont[g.end] != EndMarker) g.end++;
    glyphs.push_back(g);
    // Steps over this outline's end marker to the next code, or to the marker that closes the
    // table.
    i = g.end + 1;
  }
  return glyphs;
}

// Turns a string of characters into a set of code points, so the order and repeats in the
// expectation strings below have no effect.
std::set<int32_t> codes(const std::u32string& characters) {
  return {characters.begin(), characters.end()};
}

// ------------------------------------------------------------ the built-in table

TEST_F(BuiltInTitleFont, HoldsTheGlyphSetWithOneDuplicate) {
  const std::vector<TableGlyph> glyphs = tableGlyphs();
  EXPECT_EQ(glyphs.size(), 277u);
  // Definitions are appended in table order, so defs[1] below is the later of two.
  std::map<int32_t, std::vector<TableGlyph>> byCode;
  for (const TableGlyph& g : glyphs) byCode[g.code].push_back(g);
  EXPECT_EQ(byCode.size(), 276u);
  // One more than the highest code, because records are indexed directly by code point: 0xF8FF is
  // 63743.
  EXPECT_EQ(TitleGlyphs, 63744);
  EXPECT_EQ(byCode.rbegin()->first, 0xF8FF);
  // The table ends with the last glyph's end marker and its own.
  EXPECT_EQ(TitleFont[TitleFont_elementCount - 1], EndMarker);
  // With the value after it, this gives two end markers in a row: the first closes the last
  // outline, the second stands where another code would be.
  EXPECT_EQ(TitleFont[TitleFont_elementCount - 2], EndMarker);

  for (const auto& [code, defs] : byCode) {
    if (defs.size() == 1) continue;
    EXPECT_EQ(code, 0xDF) << "only the sharp s is defined twice";
    ASSERT_EQ(defs.size(), 2u);
    // The ranges include the end markers, and the four-iterator form of equal also fails when the
    // lengths differ.
    EXPECT_TRUE(std::equal(TitleFont + defs[0].start, TitleFont + defs[0].end + 1,
                           TitleFont + defs[1].start, TitleFont + defs[1].end + 1));
    EXPECT_EQ(TitleGlyph[code].start, defs[1].start) << "the later definition is used";
  }

  const std::u32string expected =
      U" !#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`{|}~"
      U"¡¢£¥§¨©ª«¬®¯°±´µ¶·¸º»¿ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞß÷"
      U"ĂĄĆČĎĐĘĚĞİıĹĽŁŃŇŐŒŔŘŚŞŠŤŮŰŸŹŻŽƒȘȚˆˇ˘˙˚˛˜˝"
      U"\u037EΆ\u0387ΈΉΊΌΎΏΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΫ"
      U"ЁЂЃЄЅІЇЈЉЊЋЌЎЏАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯҐ"
      U"–—‘’‚“”„†‡•…‰‹›⁄€™∂∆∏∑√∞∫≈≠≤≥◊\uF8FF";
  std::set<int32_t> want = codes(expected);
  // Code 0 is the 54 by 54 box at the head of the table. It has to be added by hand because a zero
  // in the literal would end the string there.
  want.insert(0);
  std::set<int32_t> have;
  for (const auto& entry : byCode) have.insert(entry.first);
  EXPECT_EQ(have, want);
}

TEST_F(BuiltInTitleFont, CodesAreUnicodeAfterProcessing) {
  // Stored as Mac OS Roman bytes or negated Unicode, read back as Unicode.
  for (int32_t code : {0xC4, 0xD0, 0xDD, 0xDE, 0x20AC, 0x2122, 0xF8FF, 0x131, 0x2DD}) {
    const TitleGlyphRecord& g = TitleGlyph[code];
    // Start 1 is the outline of the first table entry, which codes without a glyph share. A code
    // that was converted wrongly would leave its record pointing there.
    EXPECT_NE(g.start, 1) << "U+" << std::hex << code << " has its own glyph";
    // The value before an outline is its code, so this ties the record's index to the code written
    // back into the table.
    EXPECT_EQ(TitleFont[g.start - 1], code);
  }
}

TEST_F(BuiltInTitleFont, EdgeMarkersMatchTheJoinableLetters) {
  // Greek and Cyrillic: the look-alikes of joining Latin letters, the bars
  // of Γ Ξ Π Σ Б Г Ґ П Ђ Ћ Ъ, the open sides of Э and З and the feet of Ж and Я.
  const std::set<int32_t> topLeft = codes(U"237TZŤŹŻŽȚ" U"ΖΞΠΣΤ" U"ЂЋЗПТЪЭ");
  const std::set<int32_t> topRight =
      codes(U"56CEFGSTÇÈÉÊËĆČĘĚĞŞŠŤȘȚ" U"ΈΓΕΞΠΣΤ" U"ЁЂЃЄЅЋБГЕПСТҐ");
  const std::set<int32_t> bottomLeft = codes(U"359JSŚŞŠȘΩ" U"ΞΣ" U"ЅЈЖЗЭЯ");
  const std::set<int32_t> bottomRight =
      codes(U"2CEKLQRZÇÈÉÊËĆČĘĚĹĽŁŔŘŹŻŽΩ" U"ΈΏΕΖΚΞΣ" U"ЁЄЌЕЖКС");
  // Goes through the whole code range, not just the listed letters, so an edge found on an
  // unexpected glyph fails as well. An offset of 0 is a valid edge; -1 means none.
  for (int32_t code = 0; code < TitleGlyphs; code++) {
    const TitleGlyphRecord& g = TitleGlyph[code];
    SCOPED_TRACE("U+" + std::to_string(code));
    EXPECT_EQ(g.topLeftEdge >= 0, topLeft.count(code) == 1);
    EXPECT_EQ(g.topRightEdge >= 0, topRight.count(code) == 1);
    EXPECT_EQ(g.bottomLeftEdge >= 0, bottomLeft.count(code) == 1);
    EXPECT_EQ(g.bottomRightEdge >= 0, bottomRight.count(code) == 1);
  }
}

TEST_F(BuiltInTitleFont, EdgeOffsetsPointAtBandEdges) {
  struct Edge {
    // A pointer to member lets one loop check the four offset fields of a record.
    int32_t TitleGlyphRecord::*offset;
    double x0, y0, y1;  // x0 < 0: the glyph's right side
  };
  // Outer loops run clockwise, so left edges are travelled upwards and right edges downwards; y0
  // is the height where the edge starts. The bands are 17.6 high, which puts the lower side of the
  // top band at 54 - 17.6 = 36.4.
  const Edge edges[] = {{&TitleGlyphRecord::topLeftEdge, 0, 36.4, 54},
                        {&TitleGlyphRecord::topRightEdge, -1, 54, 36.4},
                        {&TitleGlyphRecord::bottomLeftEdge, 0, 0, 17.6},
                        {&TitleGlyphRecord::bottomRightEdge, -1, 17.6, 0}};
  for (int32_t code = 0; code < TitleGlyphs; code++) {
    const TitleGlyphRecord& g = TitleGlyph[code];
    for (const Edge& e : edges) {
      const int32_t offset = g.*e.offset;
      if (offset < 0) continue;
      // Offsets count values from the glyph's start, markers included, and lead to the x of the
      // edge's first point. For T, offset 12 is the seventh point, (0, 36.4), which is followed by
      // (0, 54).
      const double* p = TitleFont + g.start + offset;
      // A right edge has to lie on the glyph's full width, not merely be the rightmost of the
      // edges found.
      const double x = e.x0 < 0 ? g.width : e.x0;
      EXPECT_EQ(p[0], x) << "U+" << code;
      EXPECT_EQ(p[1], e.y0) << "U+" << code;
    }
  }
  // T is stored with its top-right edge first and its top-left edge at 12.
  EXPECT_EQ(TitleGlyph['T'].topRightEdge, 0);
  EXPECT_EQ(TitleGlyph['T'].topLeftEdge, 12);
}

TEST_F(BuiltInTitleFont, BoundsOfTellingGlyphs) {
  struct Bounds {
    int32_t code;
    double width, top, bottom;
  };
  // Top and bottom cover at least the range from 0 to 54: the space has points at y = 0 alone and
  // the full stop reaches no higher than 12, yet both have a top of 54. Glyphs beyond that range
  // widen it, as the ring of U+016E does up to 76.
  const Bounds cases[] = {
      {0, 54, 54, 0},       {' ', 20, 54, 0},    {'A', 60.4, 54, 0},
      {'T', 64, 54, 0},     {'B', 58.2, 54, 0},  {'.', 12, 54, 0},
      {0x16E, 58, 76, 0},   {0xA7, 34, 54, -18}, {'a', 54, 54, 0},  // no glyph: the box
      {0x3B1, 54, 54, 0},  // Greek alpha: no glyph (the title shows capitals)
      {0x414, 68, 54, -12}, {0x490, 46, 66, 0},  // the feet of De, the upturn of Ghe
  };
  for (const Bounds& c : cases) {
    const TitleGlyphRecord& g = TitleGlyph[c.code];
    EXPECT_DOUBLE_EQ(g.width, c.width) << "U+" << c.code;
    EXPECT_DOUBLE_EQ(g.top, c.top) << "U+" << c.code;
    EXPECT_DOUBLE_EQ(g.bottom, c.bottom) << "U+" << c.code;
  }
  // A code without a glyph points at the box outline, which begins right after the table's first
  // code.
  EXPECT_EQ(TitleGlyph['a'].start, 1);
  double highest = 0, lowest = 0;
  // Takes the extremes over the whole record vector, so a new glyph that rises above U+016E or
  // hangs below the section sign at -18 shows up here.
  for (const TitleGlyphRecord& g : TitleGlyph) {
    highest = std::max(highest, g.top);
    lowest = std::min(lowest, g.bottom);
  }
  EXPECT_EQ(highest, 76);
  EXPECT_EQ(lowest, -18);
}

TEST_F(BuiltInTitleFont, FixedOutlines) {
  // The two constants add up to 12, the size of the full stop, whose eight control points they
  // place symmetrically round its middle. The comparison below is exact, so they must have the
  // same digits as the table.
  const double k = 3.51471864, c = 8.48528136, C = ControlMarker;
  struct Fixed {
    int32_t code;
    std::vector<double> values;  // up to and including the end marker
  };
  const Fixed cases[] = {
      {0, {0, 0, 0, 54, 54, 54, 54, 0, EndMarker}},
      {' ', {0, 0, 20, 0, EndMarker}},
      {'T', {64, 54, 64, 36.4, 41.6, 36.4, 41.6, 0, 22.4, 0, 22.4, 36.4, 0, 36.4, 0, 54,
             EndMarker}},
      {'.', {PartMarker, C, c, 12, C, 12, c, C, 12, k, C, c, 0, C, k, 0, C, 0, k, C, 0, c, C, k,
             12, EndMarker}},
  };
  for (const Fixed& f : cases) {
    const double* outline = TitleFont + TitleGlyph[f.code].start;
    // Compares as many values as the expectation holds. Its last value is the end marker, so a
    // longer outline in the table fails at that place.
    EXPECT_TRUE(std::equal(f.values.begin(), f.values.end(), outline)) << "U+" << f.code;
  }
}

TEST_F(BuiltInTitleFont, OutlinesKeepTheRecordGrammar) {
  for (const TableGlyph& g : tableGlyphs()) {
    SCOPED_TRACE("U+" + std::to_string(g.code));
    EXPECT_LE(g.end + 1 - g.start, TitleOutlineMaxValues);
    int32_t loopStart = g.start;
    // Reduced to one letter per record, the loop can be checked for neighbours without regard to
    // how many values a record takes.
    std::vector<char> kinds;  // records of the current loop: P, C or A
    // Checks the loop gathered so far and empties the list for the next one. The points before an
    // arc must be stored ahead of it in the loop, while those after it may wrap round: in P P P A
    // the arc is at 3, and its followers are records 0 and 1.
    auto closeLoop = [&] {
      const size_t n = kinds.size();
      for (size_t k = 0; k < n; k++) {
        if (kinds[k] != 'A') continue;
        // Two plain points stored before every arc, plain points after it.
        EXPECT_GE(k, 2u);
        // A failed EXPECT does not stop the test, and k is unsigned, so k - 2 would wrap to a huge
        // index without this guard.
        if (k >= 2) {
          EXPECT_EQ(kinds[k - 1], 'P');
          EXPECT_EQ(kinds[k - 2], 'P');
        }
        EXPECT_EQ(kinds[(k + 1) % n], 'P');
        EXPECT_EQ(kinds[(k + 2) % n], 'P');
      }
      kinds.clear();
    };
    // Reads one record per turn, in the order the font's own reader accepts: loop marker, part
    // marker, then an arc or a point.
    for (int32_t i = g.start;;) {
      const double v = TitleFont[i];
      // The title font's reader has no case for these two markers and would take them for
      // coordinates, shifting the records that follow.
      EXPECT_NE(v, SectionMarker);
      EXPECT_NE(v, CentredArcMarker);
      if (v == EndMarker) break;
      if (v == LoopMarker) {
        closeLoop();
        // Set past the loop marker, so that a part marker right behind it is found at loopStart
        // and one further on is reported.
        loopStart = ++i;
      }
      if (TitleFont[i] == PartMarker) {
        EXPECT_EQ(i, loopStart) << "a part marker opens a loop";
        i++;
      }
      if (TitleFont[i] == AutoArcMarker) {
        kinds.push_back('A');
        i++;
      } else if (TitleFont[i] == ControlMarker) {
        kinds.push_back('C');
        // A control point takes three values: its marker, x and y.
        i += 3;
      } else {
        kinds.push_back('P');
        i += 2;
      }
    }
    // The end marker leaves the loop above before the last set of records is checked, so that is
    // done here.
    closeLoop();
  }
}

// Collects each loop of an outline as a closed polyline.
struct LoopCollector {
  // Starts with one empty loop, since the first loop of an outline has no loop marker before it.
  std::vector<std::vector<geometry::Point>> loops{1};
  bool marker(double value, int32_t) {
    if (value == LoopMarker) loops.emplace_back();
    return true;
  }
  // Stores the start point alone; the end is the start of the next piece, and the readers of a
  // loop join its last point back to its first.
  void edge(const geometry::Point& a, const geometry::Point&, int32_t) {
    loops.back().push_back(a);
  }
  void spline(const geometry::ControlledPiece& controlled) {
    const geometry::SplinePiece piece = controlled.piece();
    // Samples the curve at 0, 1/16 and so on up to 15/16. The end at 1 is left out because the
    // next piece begins there.
    for (int k = 0; k < 16; k++) loops.back().push_back(geometry::splinePoint(piece, k / 16.0));
  }
  void arc(const geometry::ArcPieces& arc) { geometry::splitArc(arc, *this); }
};

// Shoelace sum, with y upwards: positive for an anticlockwise loop, negative for a clockwise one.
// The box (0, 0), (0, 54), (54, 54), (54, 0) gives (-2916 - 2916) / 2 = -2916.
double signedArea(const std::vector<geometry::Point>& loop) {
  double area = 0;
  for (size_t i = 0; i < loop.size(); i++) {
    const geometry::Point& a = loop[i];
    const geometry::Point& b = loop[(i + 1) % loop.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2;
}

// Even-odd test: counts the sides that cross the height of p to its left, and an odd count means
// inside.
bool inside(const std::vector<geometry::Point>& loop, geometry::Point p) {
  bool in = false;
  for (size_t i = 0; i < loop.size(); i++) {
    const geometry::Point& a = loop[i];
    const geometry::Point& b = loop[(i + 1) % loop.size()];
    // Each side includes one of its end heights and not the other, so a loop passing through a
    // corner at p's height is counted once. A level side fails both tests, which also keeps the
    // division below from having a zero divisor.
    if ((a.y < p.y && p.y <= b.y) || (b.y < p.y && p.y <= a.y))
      if ((p.y - a.y) / (b.y - a.y) * (b.x - a.x) + a.x < p.x) in = !in;
  }
  return in;
}

// A point just inside the loop, beside the middle of its longest side.
geometry::Point probeInside(const std::vector<geometry::Point>& loop, double area) {
  size_t longest = 0;
  // Below zero, so the first side is taken whatever its length; among equal sides the first stays.
  double best = -1;
  for (size_t i = 0; i < loop.size(); i++) {
    const geometry::Point& a = loop[i];
    const geometry::Point& b = loop[(i + 1) % loop.size()];
    const double d = std::hypot(b.x - a.x, b.y - a.y);
    if (d > best) best = d, longest = i;
  }
  const geometry::Point& a = loop[longest];
  const geometry::Point& b = loop[(longest + 1) % loop.size()];
  // Needs a side of non-zero length; the caller makes sure of that by asserting an area above 1
  // first.
  const double ux = (b.x - a.x) / best, uy = (b.y - a.y) / best;
  const double side = area > 0 ? 1 : -1;  // the inside lies left of an anticlockwise loop
  // Close enough to the side to stay clear of other loops in most shapes, and no more than a
  // quarter of its length when the loop is tiny.
  const double step = std::min(0.05, best / 4);
  // (-uy, ux) points to the left of travel, and side turns it round for a clockwise loop. For the
  // box (0, 0), (0, 54), (54, 54), (54, 0) the first side is chosen, side is -1, and the probe is
  // (0.05, 27).
  return {(a.x + b.x) / 2 - uy * side * step, (a.y + b.y) / 2 + ux * side * step};
}

TEST_F(BuiltInTitleFont, OuterLoopsRunClockwiseAndHolesAnticlockwise) {
  int32_t holes = 0;
  for (const TableGlyph& g : tableGlyphs()) {
    if (g.code == ' ') continue;  // the space is a single degenerate edge
    LoopCollector collector;
    geometry::walkOutline(TitleFont + g.start, collector);
    const auto& loops = collector.loops;
    for (size_t i = 0; i < loops.size(); i++) {
      const double area = signedArea(loops[i]);
      // Without a real area the sign would say nothing about direction, and the probe could divide
      // by zero.
      ASSERT_GT(std::abs(area), 1.0) << "U+" << g.code << " loop " << i;
      const geometry::Point probe = probeInside(loops[i], area);
      // Counts the other loops that surround the probe. The outside of an A has depth 0 and must
      // have negative area; its hole has depth 1 and must have positive area.
      int depth = 0;
      for (size_t j = 0; j < loops.size(); j++)
        if (j != i && inside(loops[j], probe)) depth++;
      if (depth % 2 == 1) holes++;
      EXPECT_EQ(area < 0, depth % 2 == 0)
          << "U+" << g.code << " loop " << i << (depth % 2 ? " (a hole)" : " (outer)");
    }
  }
  // Guards the test itself: if the nesting count stopped finding holes, the hole branch of the
  // check above would go untested.
  EXPECT_GT(holes, 40) << "the direction test must see the holes of A, B, O, R ...";
}

TEST_F(BuiltInTitleFont, GlyphsStartAtTheLeftSide) {
  for (const TableGlyph& g : tableGlyphs()) {
    double left = 1e9;
    // Markers take one value and points two. For a control point the marker is skipped first, so
    // that i rests on its x; control points count towards the left side too.
    for (int32_t i = g.start; i < g.end;) {
      const double v = TitleFont[i];
      if (v == LoopMarker || v == PartMarker || v == AutoArcMarker) {
        i++;
        continue;
      }
      if (v == ControlMarker) i++;
      left = std::min(left, TitleFont[i]);
      i += 2;
    }
    EXPECT_EQ(left, 0) << "U+" << g.code;
  }
}

// Returns whether the outline has a part marker anywhere, and reports through atStart whether it
// opens the first loop. atStart is set in either case.
bool hasPartMarker(const TableGlyph& g, bool& atStart) {
  atStart = TitleFont[g.start] == PartMarker;
  for (int32_t i = g.start; i < g.end; i++)
    if (TitleFont[i] == PartMarker) return true;
  return false;
}

// Every accent is solid, on the accented capitals and standing alone alike,
// so that the title shows one style of accent.
TEST_F(BuiltInTitleFont, DecorationWhereTheTitleDrawsItSolid) {
  const std::set<int32_t> whole = codes(U"ˆˇ~≈˜.…:,‚„;*˛¸@#€£¢$“”‘’´`¨˘˙˚˝¯\u037E");
  const std::set<int32_t> accent = codes(
      U"ÀÁÂÃÄÅĂĄÇĆČĎÈÉÊËĚĘĞÌÍÎÏİĹĽŃŇÑÒÓÔÕÖŐŔŘŚŞŠȘŤȚÙÚÛÜŮŰÝŸŹŻŽ" U"ΆΈΉΊΌΎΏΪΫ" U"ЁЃЇЙЌЎ");
  for (const TableGlyph& g : tableGlyphs()) {
    bool atStart = false;
    const bool part = hasPartMarker(g, atStart);
    SCOPED_TRACE("U+" + std::to_string(g.code));
    // The sum is 1 when the code is in one of the two sets. The full stop gives 1 + 0 and has its
    // marker at the start; an accented A gives 0 + 1 and has it later; a plain A gives 0 and must
    // have none.
    EXPECT_EQ(part, whole.count(g.code) + accent.count(g.code) == 1);
    EXPECT_EQ(atStart, whole.count(g.code) == 1);
  }
}

TEST_F(BuiltInTitleFont, AccentedCapitalsAreTheirBaseLetterPlusAnAccent) {
  const std::u32string pairs =
      U"ÀAÁAÂAÃAÄAÅAĂAĄAÇCĆCČCĎDÈEÉEÊEËEĚEĘEĞGÌIÍIÎIÏIİIĹLĽLŃNŇNÑNÒOÓOÔOÕOÖOŐO"
      U"ŔRŘRŞSŠSȘSŤTȚTÙUÚUÛUÜUŮUŰUÝYŸYŹZŻZŽZ"
      U"ΪIΫYЁEЇIЙИЎУЃГЌK";
  // The string alternates accented capital and base letter, hence the step of two.
  for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
    const TitleGlyphRecord& accented = TitleGlyph[pairs[k]];
    const TitleGlyphRecord& base = TitleGlyph[pairs[k + 1]];
    // Counts without the end marker, because the accented outline goes on with a loop marker at
    // that place.
    int32_t baseLength = 0;
    while (TitleFont[base.start + baseLength] != EndMarker) baseLength++;
    SCOPED_TRACE("U+" + std::to_string(pairs[k]));
    // An identical beginning also means that edge offsets, which count from the start, name the
    // same edges in both letters.
    EXPECT_TRUE(std::equal(TitleFont + base.start, TitleFont + base.start + baseLength,
                           TitleFont + accented.start));
    EXPECT_EQ(TitleFont[accented.start + baseLength], LoopMarker) << "an accent follows";
    // An accent that stuck out to the right would widen the letter and change its spacing against
    // the plain one.
    EXPECT_EQ(accented.width, base.width);
  }
}

TEST_F(BuiltInTitleFont, GreekAndCyrillicLookAlikesAreTheLatinLetters) {
  const std::u32string pairs =
      U"ΑAΒBΕEΖZΗHΙIΚKΜMΝNΟOΡPΤTΥYΧX" U"АAВBЕEКKМMНHОOРPСCТTХXЅSІIЈJЗ3";
  for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
    const TitleGlyphRecord& letter = TitleGlyph[pairs[k]];
    const TitleGlyphRecord& latin = TitleGlyph[pairs[k + 1]];
    SCOPED_TRACE("U+" + std::to_string(pairs[k]));
    // Two codes missing from the table would both point at the box and pass the comparison below
    // without having a glyph.
    ASSERT_NE(letter.start, latin.start) << "its own entry in the table";
    int32_t length = 0;
    while (TitleFont[latin.start + length] != EndMarker) length++;
    // Includes the end marker, so the look-alike may not have extra loops after the letter.
    EXPECT_TRUE(std::equal(TitleFont + latin.start, TitleFont + latin.start + length + 1,
                           TitleFont + letter.start));
  }
}

TEST_F(BuiltInTitleFont, TheTonosStandsBeforeTheCapital) {
  const std::u32string pairs = U"ΆAΈEΉHΊIΌOΎYΏΩ";
  for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
    const TitleGlyphRecord& accented = TitleGlyph[pairs[k]];
    const TitleGlyphRecord& base = TitleGlyph[pairs[k + 1]];
    SCOPED_TRACE("U+" + std::to_string(pairs[k]));
    // The letter comes first, moved right by the same amount for every
    // capital; the tonos follows as decoration left of the letter's side.
    int32_t length = 0;
    while (TitleFont[base.start + length] != EndMarker) length++;
    // The letter supplies the rightmost point in both glyphs, so the difference in width is the
    // distance it was moved.
    const double shift = accented.width - base.width;
    // Takes the accented A as the yardstick for the other capitals; the tolerance allows for
    // rounding in the subtraction.
    EXPECT_NEAR(shift, TitleGlyph[0x386].width - TitleGlyph['A'].width, 1e-6);
    EXPECT_GT(shift, 10);
    const double* from = TitleFont + base.start;
    const double* to = TitleFont + accented.start;
    for (int32_t i = 0; i < length;) {
      // Markers lie below -990 and stand for themselves, so they are compared unshifted and
      // stepped over singly; points go in pairs of x and y.
      if (from[i] < -990) {  // a marker; coordinates never take marker values
        EXPECT_EQ(to[i], from[i]) << i;
        i++;
        continue;
      }
      EXPECT_NEAR(to[i], from[i] + shift, 1e-6) << i;
      EXPECT_EQ(to[i + 1], from[i + 1]) << i;
      i += 2;
    }
    EXPECT_EQ(TitleFont[accented.start + length], LoopMarker);
    EXPECT_EQ(TitleFont[accented.start + length + 1], PartMarker);
    double tonosRight = 0;
    // Begins behind the loop and part markers just checked, so that the letter's own points are
    // not measured as part of the tonos.
    for (int32_t i = accented.start + length + 2; TitleFont[i] != EndMarker;) {
      if (TitleFont[i] < -990) {
        i++;
        continue;
      }
      tonosRight = std::max(tonosRight, TitleFont[i]);
      i += 2;
    }
    EXPECT_LT(tonosRight, shift) << "the tonos ends before the letter begins";
    EXPECT_GT(accented.top, 54) << "it stands above the cap line";
  }
}

// ------------------------------------------------------------ processing rules

struct Processed {
  Message failure;
  std::vector<TitleGlyphRecord> glyphs;
  int32_t count = 0;
};

// Takes the table by value because processing overwrites its codes. The copy is gone on return, so
// the start indices in the result refer to positions in the caller's list.
Processed process(std::vector<double> table) {
  Processed p;
  p.failure = processTitleFontTable(table.data(), static_cast<int32_t>(table.size()), p.glyphs,
                                    p.count);
  return p;
}

// Builds a table with the single glyph 65, whose outline holds 2 * points + 1 values: 250 points
// give 501, 249 give 499. The second end marker closes the table.
std::vector<double> bigGlyph(int points) {
  std::vector<double> t = {65};
  for (int k = 0; k < points; k++) {
    t.push_back(k);
    t.push_back(k % 2);
  }
  t.push_back(EndMarker);
  t.push_back(EndMarker);
  return t;
}

TEST(ProcessTitleFont, FailuresReportTheirMessage) {
  const std::string invalid = "Invalid character found by processorTitleFont.";
  const std::string corrupt = "The Title font appears to be corrupt.";
  const std::string tooLarge =
      "One of the Title font\u2019s glyphs is too large; try increasing the size limit.";
  struct Case {
    const char* what;
    std::vector<double> table;
    std::string message;
  };
  // The cut-off tables fail while looking for an outline's end. In {65, 0, 0, 10} the walk goes
  // from index 1 to 3 and then to 5, past the 4 values; a loop marker in last place runs out as
  // soon as the walk steps beyond it.
  std::vector<Case> cases = {
      {"code beyond the notation", {2097152, 0, 0, EndMarker, EndMarker}, invalid},
      {"negative code beyond it", {-2097152.5, 0, 0, EndMarker, EndMarker}, invalid},
      {"not a number", {std::nan(""), 0, 0, EndMarker, EndMarker}, invalid},
      {"glyph runs off the table", {65, 0, 0}, corrupt},
      {"point cut in half", {65, 0, 0, 10}, corrupt},
      {"no end marker after the last glyph", {65, 0, 0, 10, 0, EndMarker}, corrupt},
      {"loop marker as the last value", {65, 0, 0, LoopMarker}, corrupt},
      {"empty table", {}, corrupt},
      {"no glyph", {EndMarker}, "No glyphs found in Title font."},
      {"501 values", bigGlyph(250), tooLarge},
  };
  for (const Case& c : cases) {
    Processed p = process(c.table);
    // Has to stop the test, since the next line dereferences the message.
    ASSERT_TRUE(p.failure.has_value()) << c.what;
    EXPECT_EQ(*p.failure, c.message) << c.what;
  }
}

TEST(ProcessTitleFont, AnOutlineOfExactly500ValuesFits) {
  std::vector<double> table = bigGlyph(249);
  // Two from the end is just before the outline's own end marker, so the arc becomes the last
  // record of the glyph: 498 + 1 + 1 = 500.
  table.insert(table.end() - 2, AutoArcMarker);  // 498 + 1 values and the end marker
  Processed p = process(table);
  ASSERT_FALSE(p.failure.has_value()) << *p.failure;
  // The highest code is 65, and the count includes index 0.
  EXPECT_EQ(p.count, 66);
}

TEST(ProcessTitleFont, RefusesASecondBuildAndLeavesTheTableAlone) {
  std::vector<double> table = {128, 0, 0, 1, 1, EndMarker, EndMarker};
  // Three blank records are enough: a vector that is not empty counts as already built.
  std::vector<TitleGlyphRecord> glyphs(3);
  int32_t count = 0;
  Message failure = processTitleFontTable(table.data(), 7, glyphs, count);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "Duplicate allocation of TitleGlyph found by processorTitleFont.");
  // A conversion would have turned 128 into 0xC4, so the refusal must come before the table is
  // touched.
  EXPECT_EQ(table[0], 128) << "the codes are not converted a second time";
}

TEST(ProcessTitleFont, ConvertsCodesAndIndexesRecordsByUnicode) {
  std::vector<double> table = {128, 0, 0, 10, 54, EndMarker,       // Mac OS Roman: Ä
                               -208, 0, 0, 5, 60, EndMarker,       // negated Unicode: Ð
                               0xF0, 0, 0, 8, -3, EndMarker,       // Mac OS Roman: U+F8FF
                               66.75, 0, 0, 4, 4, EndMarker,       // integer part taken
                               EndMarker};
  Processed p = process(table);
  ASSERT_FALSE(p.failure.has_value()) << *p.failure;
  EXPECT_EQ(p.count, 0xF8FF + 1);
  ASSERT_EQ(p.glyphs.size(), 0xF8FFu + 1);
  // A record here takes six values, code and end marker included, so the outlines start at 1, 7,
  // 13 and 19.
  EXPECT_EQ(p.glyphs[0xC4].start, 1);
  EXPECT_EQ(p.glyphs[0xC4].width, 10);
  EXPECT_EQ(p.glyphs[0xD0].start, 7);
  EXPECT_EQ(p.glyphs[0xD0].top, 60);
  EXPECT_EQ(p.glyphs[0xF8FF].bottom, -3);
  EXPECT_EQ(p.glyphs[66].width, 4);
  EXPECT_EQ(p.glyphs[0x41].width, 54) << "a code without a glyph draws the 54-wide box";
  EXPECT_EQ(p.glyphs[0x41].start, 1);
}

TEST(ProcessTitleFont, WritesTheConvertedCodesBack) {
  std::vector<double> table = {128, 0, 0, 10, 54, EndMarker, -208, 0, 0, EndMarker, EndMarker};
  std::vector<TitleGlyphRecord> glyphs;
  int32_t count = 0;
  ASSERT_FALSE(processTitleFontTable(table.data(), static_cast<int32_t>(table.size()), glyphs,
                                     count));
  // The first record fills indices 0 to 5, which puts the second code at 6.
  EXPECT_EQ(table[0], 0xC4);
  EXPECT_EQ(table[6], 0xD0);
}

TEST(ProcessTitleFont, EdgeRulesForTiesAndLoops) {
  const double lo = 17.6, hi = 36.4;
  // Loop 1: an E-like outline with bar ends at x = 30 on both sides.
  // Loop 2: a second top-right edge at the same x (the first one wins) and
  // a second bottom-left edge (the last one wins). Loop 3 (after a part
  // marker) closes its top-left edge by wrapping round to its first record.
  std::vector<double> table = {
      69,
      0, 0, 0, lo, 10, lo, 10, 54, 30, 54, 30, hi, 20, hi, 20, lo, 30, lo, 30, 0,  // loop 1
      LoopMarker,
      30, 54, 30, hi, 25, hi, 0, 0, 0, lo, 25, lo,                                // loop 2
      LoopMarker, PartMarker,
      0, 54, 5, 54, 5, 40, 0, hi,                                                 // loop 3
      EndMarker, EndMarker};
  Processed p = process(table);
  ASSERT_FALSE(p.failure.has_value()) << *p.failure;
  const TitleGlyphRecord& g = p.glyphs[69];
  // The same edge occurs again at 21, but its x of 30 is not greater than the 30 already held, so
  // the first one stays.
  EXPECT_EQ(g.topRightEdge, 8);
  EXPECT_EQ(g.bottomRightEdge, 16);
  // Left edges have no such comparison: the one at 0 in loop 1 is overwritten by the one at 27.
  // Loop 1 takes 20 values and its loop marker is at 20, so loop 2 starts at 21.
  EXPECT_EQ(g.bottomLeftEdge, 27);
  // The last point, (0, 36.4) at 41, is followed by a marker, so its successor is the loop's first
  // record. That is (0, 54) at 35, behind the part marker at 34.
  EXPECT_EQ(g.topLeftEdge, 41);
}

TEST(ProcessTitleFont, OnlyPlainPointPairsMakeEdges) {
  const double lo = 17.6;
  // (0,0) followed by a control point at (0,17.6), then by an arc: no edge.
  std::vector<double> table = {74, 0, 0, ControlMarker, 0, lo, 9, 9, 9, 0, EndMarker,
                               75, 5, 0, 0, 0, AutoArcMarker, 0, lo, 8, 20, EndMarker,
                               EndMarker};
  Processed p = process(table);
  ASSERT_FALSE(p.failure.has_value()) << *p.failure;
  // The value after (0, 0) is a marker and not an x, so the pair is not tested, although the
  // control point lies just where the edge would end.
  EXPECT_EQ(p.glyphs[74].bottomLeftEdge, -1);
  EXPECT_EQ(p.glyphs[75].bottomLeftEdge, -1);
  EXPECT_EQ(p.glyphs[74].width, 9) << "control points count for the bounds";
}

TEST(ProcessTitleFont, ADuplicateCodeTakesTheLaterOutlineAndTheUnionOfBounds) {
  const double lo = 17.6;
  std::vector<double> table = {70, 0, 0, 0, lo, 40, 70, EndMarker,   // bottom-left edge
                               70, 0, -5, 20, 54, 20, lo, 20, 0, EndMarker,  // bottom-right
                               EndMarker};
  Processed p = process(table);
  ASSERT_FALSE(p.failure.has_value()) << *p.failure;
  const TitleGlyphRecord& g = p.glyphs[70];
  // The first definition fills indices 0 to 7 and the second code is at 8.
  EXPECT_EQ(g.start, 9);
  // Bounds grow over both definitions: 40 and 70 come from the first, -5 from the second.
  EXPECT_EQ(g.width, 40);
  EXPECT_EQ(g.top, 70);
  EXPECT_EQ(g.bottom, -5);
  EXPECT_EQ(g.bottomRightEdge, 4) << "found in the later outline";
  // An edge that the later outline lacks does not clear the field.
  EXPECT_EQ(g.bottomLeftEdge, 0) << "kept from the earlier one";
}

TEST(ProcessTitleFont, AGlyphWithNoPositiveXIs54Wide) {
  // With x values of 0, 0 and -3 the width falls back to the emptyWidth of the font's rules.
  Processed p = process({49, 0, 0, 0, 54, -3, 20, EndMarker, EndMarker});
  ASSERT_FALSE(p.failure.has_value()) << *p.failure;
  EXPECT_EQ(p.glyphs[49].width, 54);
}

// ------------------------------------------------------------ the typed title

TEST(PrepTitleText, NormalisesTheTypedTitle) {
  text::convertSpecialCaseTables();
  struct Case {
    std::u32string typed, prepared;
  };
  // The blank titles show why the order of steps matters: spaces are stripped first and the check
  // for at least one character comes after, so both end as U+0001.
  const Case cases[] = {
      {U"  the  'last'   \"lamp\"  ", U"THE \u2018LAST\u2019 \u201CLAMP\u201D"},
      {U"don't panic", U"DON\u2019T PANIC"},
      {U"\u00e9t\u00e9 \u0161\u0165astn\u00fd", U"\u00c9T\u00c9 \u0160\u0164ASTN\u00dd"},
      {U"stra\u00dfe", U"STRA\u00dfE"},  // no capital sharp s in the font
      {U"", U"\u0001"},
      {U"    ", U"\u0001"},
  };
  for (const Case& c : cases) {
    // Preparation works in place, and an empty title comes out longer than it went in, so the
    // buffer gets the full title capacity.
    std::vector<int32_t> title = text::testing::longStr(c.typed, text::TitleCapacity);
    prepTitleText(title.data());
    // The text ends at the first zero; what is left in the buffer behind it is not compared.
    EXPECT_EQ(std::u32string(title.begin(), std::find(title.begin(), title.end(), 0)),
              c.prepared);
  }
}

}  // namespace
}  // namespace title
