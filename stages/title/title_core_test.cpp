/*
 * Checks the inset of single points against hand-worked positions, then whole outlines from the
 * small test font for the values written and the layout kept. The last case feeds an outline
 * longer than the buffer and watches a guard value behind it.
 */
#include "stages/title/title_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/outline_stream.h"
#include "stages/title/title_test_glyphs.h"

namespace title {
namespace {

using namespace testing;

TEST(FindBevelInsetPointTest, MovesAPointIntoAClockwiseOutline) {
  struct Case {
    const char* what;
    double px, py, ax, ay;
    bool aArc;
    double cx, cy;
    bool cArc;
    // In the corner case the side going up shifts to x = 2.3 and the side going right shifts to y
    // = 51.7, and they cross at (2.3, 51.7). With an arc before (0, 0) and (10, 0) after it, the
    // mirrored neighbour is (-10, 0), which makes a straight run and a plain shift down.
    double x, y;
  } cases[] = {
      {"corner", 0, 54, 0, 0, false, 54, 54, false, 2.3, 51.7},
      {"straight run", 0, 10, 0, 0, false, 0, 20, false, 2.3, 10},
      {"arc before: mirror of the next", 0, 0, 0, 0, true, 10, 0, false, 0, -2.3},
      {"arc after: mirror of the previous", 0, 0, 0, -10, false, 0, 0, true, 2.3, 0},
      {"arcs on both sides", 5, 5, 0, 0, true, 0, 0, true, 5, 5},
      {"previous coincides", 5, 5, 5, 5, false, 10, 5, false, 5, 5},
      {"next coincides", 5, 5, 0, 5, false, 5, 5, false, 5, 5},
      {"turning back: offset lines parallel", 0, 0, -10, 0, false, -10, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    double x = c.px, y = c.py;
    findBevelInsetPoint(x, y, c.ax, c.ay, c.aArc, c.cx, c.cy, c.cArc, CoreInset);
    EXPECT_NEAR(x, c.x, 1e-12) << c.what;
    EXPECT_NEAR(y, c.y, 1e-12) << c.what;
  }
}

TEST(BlackCoreTest, InsetsEveryPointAndKeepsTheRecordLayout) {
  TestTitleFont font;
  const TitleGlyphSet g = font.set();
  double core[TitleOutlineMaxValues];
  // Four points of two values and the end marker make 9.
  EXPECT_EQ(constructTitleGlyphBlackCore(g.outline(Box), core), 9);
  const double box[] = {2.3, 2.3, 2.3, 51.7, 51.7, 51.7, 51.7, 2.3, geometry::EndMarker};
  for (int i = 0; i < 9; i++) EXPECT_NEAR(core[i], box[i], 1e-12) << i;

  // The O: arcs and loop markers stay where they were; the point after the
  // last arc takes the arc as its previous record (mirrored), and the hole
  // (anticlockwise) grows.
  const double* o = g.outline(LetterO);
  const int32_t n = constructTitleGlyphBlackCore(o, core);
  ASSERT_EQ(core[n - 1], geometry::EndMarker);
  // Values this low are markers; coordinates lie far above them.
  for (int i = 0; i < n; i++)
    if (o[i] <= -993) EXPECT_EQ(core[i], o[i]) << i;
  EXPECT_NEAR(core[0], 2.3, 1e-12);
  EXPECT_NEAR(core[1], 10, 1e-12);
  // The last 8 values before the end marker are the hole's four corners. Its direction is
  // reversed, so the same rightward shift moves them outwards, by 2.3 on each axis.
  const double hole[] = {12.7, 12.7, 37.3, 12.7, 37.3, 41.3, 12.7, 41.3};
  for (int i = 0; i < 8; i++) EXPECT_NEAR(core[n - 9 + i], hole[i], 1e-12) << i;
}

TEST(BlackCoreTest, ControlPointsMoveToo) {
  TestTitleFont font;
  const double* dot = font.set().outline(Dot);
  double core[TitleOutlineMaxValues];
  const int32_t n = constructTitleGlyphBlackCore(dot, core);
  // One part marker, eight control points of three values and the end marker make 26.
  EXPECT_EQ(n, 26);
  EXPECT_EQ(core[0], geometry::PartMarker);
  for (int i = 1; i < n - 1; i += 3) {
    EXPECT_EQ(core[i], geometry::ControlMarker);
    const double before = std::hypot(dot[i + 1] - 3.5, dot[i + 2] - 3.5);
    const double after = std::hypot(core[i + 1] - 3.5, core[i + 2] - 3.5);
    EXPECT_LT(after, before - 2) << i;  // towards the dot's centre
  }
}

TEST(BlackCoreTest, AnOverlongOutlineIsCutInsideTheBuffer) {
  std::vector<double> outline;
  // 800 values against a limit of 500: copying stops at index 498, since another point would leave
  // no room for the end marker.
  for (int i = 0; i < 400; i++) outline.insert(outline.end(), {double(i), i % 2 ? 54.0 : 0.0});
  outline.push_back(geometry::EndMarker);
  // The extra slot holds a guard value that an overrun would replace.
  std::vector<double> buffer(TitleOutlineMaxValues + 1, 12345);
  const int32_t n = constructTitleGlyphBlackCore(outline.data(), buffer.data());
  EXPECT_LE(n, TitleOutlineMaxValues);
  EXPECT_EQ(buffer[n - 1], geometry::EndMarker);
  EXPECT_EQ(buffer[TitleOutlineMaxValues], 12345);
}

}  // namespace
}  // namespace title
