#include "stages/filmco/film_co_clearance.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/outline_stream.h"
#include "stages/filmco/base_arc.h"

namespace filmco {
namespace {

constexpr double End = geometry::EndMarker;
// The box glyph's square, and a diamond whose lowest point is its bottom tip.
const double Square[] = {-16, 16, 16, 16, 16, -16, -16, -16, End};
const double Diamond[] = {0, 16, 16, 0, 0, -16, -16, 0, End};

TEST(FilmCoClearance, HeightOfTheLowestSampleOverTheArc) {
  setBaseArcConstants();
  struct Case {
    const char* what;
    const double* outline;
    bool overshoot, suffix;
    double left, top, right, bottom;
    double expected;
  };
  const Case cases[] = {
      // The bottom edge is sampled at x = 0.05, 0.04, ... -0.05: its middle
      // sample stands over the arc's crown.
      {"a square over the crown", Square, false, false, -0.05, 0.169, 0.05, 0.0, 0.02197},
      {"the same square lowered onto the arc", Square, false, false, -0.05, 0.169, 0.05, -0.02197,
       0},
      // Off the crown the lowest sample is the edge's end nearer the centre.
      {"a square to the right", Square, false, false, 0.2, 0.169, 0.3, -0.05,
       -0.05 - outerArcY(0.2)},
      {"a diamond's tip", Diamond, false, false, 0.1, 0.169, 0.3, -0.1, -0.1 - outerArcY(0.2)},
      // Overshoot stretches the letter up, not down: the bottom is the same.
      {"overshoot leaves the bottom alone", Square, true, false, -0.05, 0.169, 0.05, 0.0, 0.02197},
      // Suffix letters measure their top edge under the inner arc.
      {"a suffix square", Square, false, true, -0.05, -0.1, 0.05, -0.169, innerArcY(0.05) + 0.1},
      {"a suffix square with overshoot reaches higher", Square, true, true, -0.05, -0.1, 0.05,
       -0.169, innerArcY(0.05) - (-0.169 + 0.069 * 0.342 / 0.338)},
      {"nothing over the arc's span", Square, false, false, 0.9, 0.169, 1.0, 0.0,
       FilmCoNoClearance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A stroke weight that rules out compression (r >= 1).
    FilmCoGlyphRecord glyph;
    glyph.width = 32;
    glyph.strokeWeight = 100;
    glyph.overshoot = c.overshoot;
    const double clearance =
        filmCoArcClearance(c.outline, glyph, c.suffix, c.left, c.top, c.right, c.bottom);
    EXPECT_NEAR(clearance, c.expected, 1e-12);
  }
}

TEST(FilmCoClearance, MeasuresTheCompressedOutline) {
  setBaseArcConstants();
  // A bar from y = -8 to 8 in a narrow cell: r = 0.05 / 0.169 = 0.296; the
  // bar's lower edge is in the bottom section and moves toward the bottom.
  const double bar[] = {-16, -8, 16, -8, 16, 8, -16, 8, End};
  const double r = (0.05 / 0.169) / 32 * 32;
  FilmCoGlyphRecord glyph;
  glyph.width = 32;
  glyph.strokeWeight = 100;
  const double plain = filmCoArcClearance(bar, glyph, false, -0.025, 0.169, 0.025, 0.0);
  glyph.strokeWeight = 1;
  const double squeezed = filmCoArcClearance(bar, glyph, false, -0.025, 0.169, 0.025, 0.0);
  EXPECT_NEAR(plain, 0.169 / 4 + 0.02197, 1e-12);
  EXPECT_NEAR(squeezed, 0.169 / 4 * r + 0.02197, 1e-12);
}

}  // namespace
}  // namespace filmco
