#include "stages/filmco/film_co_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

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
  Processed p = process(table({{0xA5, -9, 1, 1.5, 7, 1, -16, -16, 0, -16, End},   // Mac bullet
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
    if (FilmCoGlyph.empty()) {
      Message failure = processFilmCoFont();
      ASSERT_FALSE(failure.has_value()) << *failure;
    }
  }
};

TEST_F(BuiltInFilmCoFont, BoxSpaceAndHyphen) {
  EXPECT_EQ(FilmCoGlyph[0].width, 32);
  EXPECT_EQ(FilmCoGlyph[0].start, 6);
  EXPECT_EQ(FilmCoGlyph[0].flatTop, 1);
  EXPECT_EQ(FilmCoGlyph[0].flatBottom, 1);
  EXPECT_EQ(FilmCoGlyph[0].reachesTop, 1);
  EXPECT_EQ(FilmCoGlyph[' '].width, 12);
  EXPECT_EQ(FilmCoGlyph['-'].flatTop, 0);
  EXPECT_EQ(FilmCoGlyph['-'].flatBottom, 0);
  EXPECT_EQ(filmCoGlyphFor(-5).start, 6);
  EXPECT_EQ(filmCoGlyphFor(FilmCoGlyphs).start, 6);
}

}  // namespace
}  // namespace filmco
