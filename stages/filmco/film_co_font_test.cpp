#include "stages/filmco/film_co_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "geometry/outline_font_testing.h"
#include "geometry/outline_stream.h"

namespace filmco {
namespace {

constexpr double End = geometry::EndMarker;
constexpr double Section = geometry::SectionMarker;
constexpr double Loop = geometry::LoopMarker;
constexpr double Auto = geometry::AutoArcMarker;
constexpr double Centred = geometry::CentredArcMarker;
constexpr double Control = geometry::ControlMarker;

// A small table: the box, then the entries given, then the table's end, and
// one entry of code 300 so that the codes below 256 all have records.
std::vector<double> table(const std::vector<std::vector<double>>& entries) {
  std::vector<double> t = {0, 0, 0, 1, 0, 0, -16, 16, 16, 16, 16, -16, -16, -16, End};
  for (const auto& e : entries) t.insert(t.end(), e.begin(), e.end());
  const std::vector<double> high = {300, 0, 0, 1, 0, 0, -16, -16, 0, -16, End};
  t.insert(t.end(), high.begin(), high.end());
  t.push_back(End);
  return t;
}

struct Processed {
  Message failure;
  std::vector<FilmCoGlyphRecord> glyphs;
  int32_t count = 0;
};

Processed process(std::vector<double> t) {
  Processed p;
  p.failure = processFilmCoFontTable(t.data(), static_cast<int32_t>(t.size()), p.glyphs, p.count);
  return p;
}

TEST(FilmCoFontTable, FlagsComeFromTheStraightEdges) {
  struct Case {
    const char* what;
    std::vector<double> entry;  // code 65
    int flatTop, flatBottom, reachesTop, dipsBelowLow;
    double width;
  };
  const Case cases[] = {
      {"a bar in the middle", {65, -2.001, 2.001, 1, 0, 0, -16, -2, -16, 2, -4, 2, -4, -2, End},
       0, 0, 0, 0, 12},
      {"a rectangle filling the cell", {65, 0, 0, 1, 0, 0, -16, -16, -16, 16, 0, 16, 0, -16, End},
       1, 1, 1, 1, 16},
      {"an edge on y = 16 only 0.01 long",
       {65, 0, 0, 1, 0, 0, 0, 16, 0.01, 16, 8, -16, -8, -16, End}, 0, 1, 1, 1, 24},
      {"an edge on y = -16 a bit longer than 0.01",
       {65, 0, 0, 1, 0, 0, 0, 16, 8, 0, 0.0101, -16, 0, -16, End}, 0, 1, 1, 1, 24},
      // The closing edge runs from the loop's last point back to its first.
      {"the closing edge of a loop is flat",
       {65, 0, 0, 1, 0, 0, 4, 16, 0, 0, -4, 16, End}, 1, 0, 1, 0, 20},
      // A control point between two points: no straight edge there.
      {"a curve along the cell's bottom",
       {65, 0, 0, 1, 0, 0, -8, -16, Control, 0, -17, 8, -16, 0, 8, End}, 0, 0, 0, 1, 24},
      // An automatic arc joins its points: the edges around it still count.
      {"arcs leave the edges on both sides",
       {65, -9, 0, 1, 0, 0, -10, -16, 10, -16, Auto, 12, -14, 12, 16, Auto, 10, 18, -10, 18, End},
       0, 1, 1, 1, 28},
      // A section marker starts a new loop: its first point closes it.
      {"the second section's loop wraps to its own first point",
       {65, 0, 0, 1, 0, 0, -16, 0, -16, 4, -12, 4, Section, -8, 16, -8, 10, 2, 10, 2, 16, End},
       1, 0, 1, 0, 18},
      {"a centred arc's centre is no point",
       {65, 0, 0, 1, 0, 0, -16, 0, -12, 0, Centred, 40, 4, -12, 4, End}, 0, 0, 0, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Processed p = process(table({c.entry}));
    ASSERT_FALSE(p.failure.has_value()) << *p.failure;
    const FilmCoGlyphRecord& g = p.glyphs[65];
    EXPECT_EQ(g.flatTop, c.flatTop);
    EXPECT_EQ(g.flatBottom, c.flatBottom);
    EXPECT_EQ(g.reachesTop, c.reachesTop);
    EXPECT_EQ(g.dipsBelowLow, c.dipsBelowLow);
    EXPECT_DOUBLE_EQ(g.width, c.width);
    EXPECT_EQ(g.start, 15 + 6);
  }
}

TEST(FilmCoFontTable, HeaderFieldsAndCodeConversion) {
  Processed p = process(table({{0xA5, -9, 1, 1.5, 7, 1, -16, -16, 0, -16, End},   // Mac OS Roman bullet
                               {-0xDE, 0, 0, 1, 0, 0, -16, -16, 2, -16, End},    // negated Þ
                               {0x131, 0, 0, 1, 0, 0, -16, -16, 1, -16, End}}));
  ASSERT_FALSE(p.failure.has_value()) << *p.failure;
  const FilmCoGlyphRecord& bullet = p.glyphs[0x2022];
  EXPECT_EQ(bullet.sectionLow, -9);
  EXPECT_EQ(bullet.sectionHigh, 1);
  EXPECT_EQ(bullet.strokeWeight, 1.5);
  EXPECT_EQ(bullet.tightening, 7);
  EXPECT_EQ(bullet.overshoot, 1);
  EXPECT_DOUBLE_EQ(p.glyphs[0xDE].width, 18);
  EXPECT_EQ(p.count, 0x2023);
  // Codes below 256 without an entry draw as the box, 32 wide; higher ones
  // take no room.
  EXPECT_EQ(p.glyphs[0xBD].width, 32);
  EXPECT_EQ(p.glyphs[0xBD].start, 6);
  EXPECT_EQ(p.glyphs[0x400].width, 0);
  EXPECT_EQ(p.glyphs[0].width, 32);
}

TEST(FilmCoFontTable, ALaterEntryWinsButTheWidthIsTheLarger) {
  const std::vector<double> wide = {0x131, 0, 0, 1, 0, 1, -16, 16, 10, 16, -16, -16, End};
  const std::vector<double> narrow = {0x131, -4, 0, 1, 0, 0, -16, -16, 0, -16, End};
  Processed p = process(table({wide, narrow}));
  ASSERT_FALSE(p.failure.has_value()) << *p.failure;
  const FilmCoGlyphRecord& g = p.glyphs[0x131];
  EXPECT_DOUBLE_EQ(g.width, 26);
  EXPECT_EQ(g.start, 15 + static_cast<int32_t>(wide.size()) + 6);
  EXPECT_EQ(g.flatTop, 0);
  EXPECT_EQ(g.overshoot, 0);
  EXPECT_EQ(g.sectionLow, -4);
}

TEST(FilmCoFontTable, BrokenTablesGiveTheirMessages) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> values;
    std::string message;
  };
  std::vector<double> noEnd = table({});
  noEnd.pop_back();
  noEnd.pop_back();
  std::vector<double> cut = {0, 0, 0, 1, 0};
  const Case cases[] = {
      {"a code beyond the case-table notation", table({{2097152, 0, 0, 1, 0, 0, 0, 0, End}}),
       "Invalid character found by processorFilmCoFont."},
      {"a NaN code", table({{nan, 0, 0, 1, 0, 0, 0, 0, End}}),
       "Invalid character found by processorFilmCoFont."},
      {"a table without its end", noEnd, "The Film Company font appears to be corrupt."},
      {"a header cut short", cut, "The Film Company font appears to be corrupt."},
      {"a table without the box first",
       {65, 0, 0, 1, 0, 0, 0, 0, End, 300, 0, 0, 1, 0, 0, 0, 0, End, End},
       "The Film Company font appears to be corrupt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Processed p = process(c.values);
    ASSERT_TRUE(p.failure.has_value());
    EXPECT_EQ(*p.failure, c.message);
  }
}

TEST(FilmCoFontTable, ASecondBuildIsRefusedBeforeTouchingTheCodes) {
  std::vector<double> t = table({{0xA5, 0, 0, 1, 0, 0, -16, -16, 0, -16, End}});
  std::vector<FilmCoGlyphRecord> glyphs;
  int32_t count = 0;
  ASSERT_FALSE(processFilmCoFontTable(t.data(), static_cast<int32_t>(t.size()), glyphs, count));
  EXPECT_EQ(t[15], 0x2022);
  t[15] = 0xA5;
  Message again = processFilmCoFontTable(t.data(), static_cast<int32_t>(t.size()), glyphs, count);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, "Duplicate allocation of FilmCoGlyph found by processorFilmCoFont.");
  EXPECT_EQ(t[15], 0xA5);
}

TEST(FilmCoSectionCompression, SqueezesEachSectionTowardItsAnchor) {
  // A cell 0.5 wide and 1 high (bottom 0, top 1) for a glyph 32 wide: r = 0.5.
  // Sections: low line at 0.25, high line at 0.75, middle 0.5.
  struct Case {
    double y, expected;
  };
  const Case cases[] = {{0.25, 0.125}, {0.1, 0.05}, {0.8, 0.9}, {1.0, 1.0},
                        {0.5, 0.5},    {0.7, 0.6},  {0.75, 0.625}};
  for (const Case& c : cases) {
    double y = c.y;
    compressFilmCoGlyphSections(y, 0, 1, 0.5, 0, 32, -8, 8, 1);
    EXPECT_DOUBLE_EQ(y, c.expected) << "y = " << c.y;
  }
  // A stroke weight that makes r reach 1 leaves y alone, as does a wide cell.
  for (double weight : {2.0, 2.46}) {
    double y = 0.1;
    compressFilmCoGlyphSections(y, 0, 1, 0.5, 0, 32, -8, 8, weight);
    EXPECT_EQ(y, 0.1);
  }
  double y = 0.1;
  compressFilmCoGlyphSections(y, -1, 1, 1, 0, 32, -8, 8, 1);
  EXPECT_EQ(y, 0.1);
}

// ------------------------------------------------------------ the built-in table

class BuiltInFilmCoFont : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    geometry::testing::processFontOnce(FilmCoGlyph, processFilmCoFont);
  }
};

struct TableEntry {
  int32_t code;   // converted
  int32_t start;  // first outline value
  int32_t end;    // index of its end marker
};

// Coordinates never take marker values, so an outline ends at the first end
// marker after its header.
std::vector<TableEntry> tableEntries() {
  std::vector<TableEntry> entries;
  for (int32_t i = 0; FilmCoFont[i] != End;) {
    TableEntry e{static_cast<int32_t>(FilmCoFont[i]), i + FilmCoHeaderValues,
                 i + FilmCoHeaderValues};
    while (FilmCoFont[e.end] != End) e.end++;
    entries.push_back(e);
    i = e.end + 1;
  }
  return entries;
}

TEST_F(BuiltInFilmCoFont, HoldsTheCharacterSetWithTheDotlessITwice) {
  const std::vector<TableEntry> entries = tableEntries();
  EXPECT_EQ(entries.size(), 449u);
  std::map<int32_t, std::vector<TableEntry>> byCode;
  for (const TableEntry& e : entries) byCode[e.code].push_back(e);
  EXPECT_EQ(byCode.size(), 448u);
  EXPECT_EQ(FilmCoGlyphs, 64259);
  EXPECT_EQ(byCode.rbegin()->first, 0xFB02);
  EXPECT_EQ(entries[0].code, 0);
  EXPECT_EQ(entries[1].code, ' ');
  for (const auto& [code, defs] : byCode)
    if (defs.size() > 1) EXPECT_EQ(code, 0x131) << "only the dotless i is defined twice";
  EXPECT_EQ(FilmCoGlyph[0x131].start, byCode[0x131][1].start);
  EXPECT_EQ(FilmCoFont_elementCount, entries.back().end + 2);

  // Every Mac OS Roman character has its own glyph; so do these.
  const std::u32string others =
      U"ÐðÝýÞþĂăĄąĆćČčĎďĐđĘęĚěĞğİıĹĺĽľŁłŃńŇňŐőŔŕŘřŚśŞşŠšŤťŮůŰűŹźŻżŽžȘșȚț"
      U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨαβγδεζηθικλμνξορσςτυφχψω"
      U"ΆΈΉΊΌΎΏάέήίόύώΪΫϊϋΐΰ\u0387\u037e"
      U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
      U"ЄєІіЇїҐґЎўЂђЈјЉљЊњЋћЏџЃѓЌќЅѕ";
  for (char32_t c : others) EXPECT_EQ(byCode.count(static_cast<int32_t>(c)), 1u) << int(c);
  for (int32_t c = 0x21; c < 0x7F; c++)
    EXPECT_EQ(byCode.count(c), c == '"' || c == '\'' ? 0u : 1u) << c;
}

TEST_F(BuiltInFilmCoFont, OutlinesKeepTheSplineModelRules) {
  for (const TableEntry& e : tableEntries()) {
    SCOPED_TRACE("U+" + std::to_string(e.code));
    // Record kinds of one loop, in order: 'P'oint, 'C'ontrol, 'A'uto arc, 'R' centred arc.
    std::vector<std::vector<char>> loops(1);
    for (int32_t i = e.start; i < e.end;) {
      const double v = FilmCoFont[i];
      ASSERT_NE(v, geometry::PartMarker);
      if (v == Loop || v == Section) {
        ASSERT_FALSE(loops.back().empty()) << "a marker opens an empty loop";
        loops.emplace_back();
        i++;
      } else if (v == Auto) {
        loops.back().push_back('A');
        i++;
      } else if (v == Centred || v == Control) {
        loops.back().push_back(v == Centred ? 'R' : 'C');
        i += 3;
      } else {
        ASSERT_GT(v, -990) << "an unknown marker at " << i;
        loops.back().push_back('P');
        i += 2;
      }
      ASSERT_LE(i, e.end);
    }
    for (const std::vector<char>& loop : loops) {
      const size_t n = loop.size();
      ASSERT_GE(n, 2u);
      auto at = [&](size_t k) { return loop[k % n]; };
      for (size_t k = 0; k < n; k++) {
        if (loop[k] == 'A') {
          // Two plain points of the loop before it, the first of them not
          // itself the end of an arc or a curve, and two plain points after.
          EXPECT_GE(k, 2u) << "an automatic arc right after a loop's first record";
          if (k >= 2) {
            EXPECT_EQ(loop[k - 1], 'P');
            EXPECT_EQ(loop[k - 2], 'P');
          }
          EXPECT_EQ(at(k + 1), 'P');
          EXPECT_EQ(at(k + 2), 'P');
        }
        if (loop[k] == 'R') {
          EXPECT_GE(k, 1u);
          if (k >= 1) EXPECT_EQ(loop[k - 1], 'P');
          EXPECT_EQ(at(k + 1), 'P');
        }
      }
    }
  }
}

TEST_F(BuiltInFilmCoFont, TellingEntries) {
  struct Case {
    int32_t code;
    double low, high, weight, tightening;
    int overshoot;
    int flatTop, flatBottom, reachesTop, dipsBelowLow;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 0, 0, 1, 1, 1, 1},           {' ', 0, 0, 1, 0, 0, 0, 1, 0, 1},
      {'-', -2.001, 2.001, 1, 0, 0, 0, 0, 0, 0}, {'I', 0, 0, 1, 0, 0, 1, 1, 1, 1},
      {'O', 0, 0, 2, 0, 1, 0, 0, 1, 1},          {'.', 0, 0, 1, 0, 0, 0, 0, 0, 1},
      {'A', -8, 4, 1, 0, 0, 0, 1, 1, 1},         {'K', -8, 8, 1, 5, 0, 1, 1, 1, 1},
      {'L', -9, 0, 1, 7, 0, 1, 1, 1, 1},         {'S', -6.4, 6.4, 2.46, 0, 1, 0, 0, 1, 1},
      {'V', 0, 0, 1, 2, 0, 1, 0, 1, 1},          {'E', -4.401, 4.401, 1.54545, 0, 0, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("U+" + std::to_string(c.code));
    const FilmCoGlyphRecord& g = FilmCoGlyph[static_cast<size_t>(c.code)];
    EXPECT_EQ(g.sectionLow, c.low);
    EXPECT_EQ(g.sectionHigh, c.high);
    EXPECT_EQ(g.strokeWeight, c.weight);
    EXPECT_EQ(g.tightening, c.tightening);
    EXPECT_EQ(g.overshoot, c.overshoot);
    EXPECT_EQ(g.flatTop, c.flatTop);
    EXPECT_EQ(g.flatBottom, c.flatBottom);
    EXPECT_EQ(g.reachesTop, c.reachesTop);
    EXPECT_EQ(g.dipsBelowLow, c.dipsBelowLow);
  }
  EXPECT_EQ(FilmCoGlyph['C'].strokeWeight, 1.75);
  EXPECT_EQ(FilmCoGlyph['F'].strokeWeight, 1.54545);
  const std::vector<double> box = {-16, 16, 16, 16, 16, -16, -16, -16, End};
  const std::vector<double> space = {-16, -16, -4, -16, End};
  EXPECT_TRUE(std::equal(box.begin(), box.end(), FilmCoFont + FilmCoGlyph[0].start));
  EXPECT_TRUE(std::equal(space.begin(), space.end(), FilmCoFont + FilmCoGlyph[' '].start));
}

TEST_F(BuiltInFilmCoFont, GreekAndCyrillicCapitalsMeetTheArcsAsTheirModelsDo) {
  // Each letter beside a letter whose feet and head it shares: what the
  // layout reads from the outline (bent or fitted) must agree, marks and a
  // capital's tonos before it included.
  const struct {
    char32_t letter, model;
  } cases[] = {
      {U'Α', U'A'}, {U'Ο', U'O'}, {U'Ά', U'A'}, {U'Ό', U'O'}, {U'Ώ', U'Ω'},
      {U'Ϊ', U'I'}, {U'Θ', U'O'}, {U'Δ', U'A'}, {U'Λ', U'A'}, {U'Π', U'H'}, {U'Ψ', U'H'},
      {U'Ё', U'E'}, {U'Й', U'H'}, {U'Ў', U'H'}, {U'Ж', U'H'}, {U'З', U'C'}, {U'Э', U'C'},
      {U'Д', U'H'}, {U'Щ', U'H'}, {U'Ю', U'H'}, {U'Ї', U'I'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("U+" + std::to_string(int(c.letter)));
    const FilmCoGlyphRecord& g = FilmCoGlyph[c.letter];
    const FilmCoGlyphRecord& m = FilmCoGlyph[c.model];
    EXPECT_GT(g.width, 0);
    EXPECT_EQ(g.flatBottom, m.flatBottom);
    EXPECT_EQ(g.flatTop, m.flatTop);
    EXPECT_EQ(g.reachesTop, m.reachesTop);
  }
  // Greek capitals with a tonos stand wider than their letter by the room it takes.
  for (const auto& [accented, plain] : {std::pair{U'Ά', U'A'}, {U'Ή', U'H'}, {U'Ώ', U'Ω'}})
    EXPECT_GT(FilmCoGlyph[accented].width, FilmCoGlyph[plain].width + 6) << int(accented);
}

TEST_F(BuiltInFilmCoFont, WidthsAndCodesWithoutEntries) {
  // Every glyph of the table takes room (its plain points define its width).
  for (const TableEntry& e : tableEntries())
    EXPECT_GT(FilmCoGlyph[static_cast<size_t>(e.code)].width, 0) << "U+" << e.code;
  EXPECT_EQ(FilmCoGlyph[0].width, 32);
  EXPECT_EQ(FilmCoGlyph[' '].width, 12);
  // Every glyph of the name's capitals is wider than it is tall, but I.
  for (char32_t c : std::u32string(U"ABCDEGHKMNOQRUVWXY")) EXPECT_GT(FilmCoGlyph[c].width, 32) << char(c);
  EXPECT_EQ(FilmCoGlyph[0xBD].width, 32);  // one half: drawn as the box
  EXPECT_EQ(FilmCoGlyph[0xBD].start, 6);
  EXPECT_EQ(FilmCoGlyph[0x531].width, 0);  // an Armenian letter takes no room
  EXPECT_EQ(filmCoGlyphFor(-5).start, 6);
  EXPECT_EQ(filmCoGlyphFor(FilmCoGlyphs).start, 6);
  EXPECT_EQ(filmCoGlyphFor('A').start, FilmCoGlyph['A'].start);
}

}  // namespace
}  // namespace filmco
