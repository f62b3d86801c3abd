/*
 * Checks the colour arithmetic against values worked out by hand. One table sends single pixels
 * through filmCoPassColour, and another gives composeFilmCoChannel four fixed glow values. The
 * last test ties that function to filmCoImagesRead by scrambling the images it does not name and
 * expecting equal results.
 */
#include "stages/filmco/film_co_colour.h"

#include <gtest/gtest.h>

#include <array>

namespace filmco {
namespace {

using Rgb = std::array<int, 3>;

// Works on a byte copy, because filmCoPassColour overwrites its argument; the old values must
// therefore lie in 0..255.
Rgb passColour(int32_t pass, FilmCoCoverage coverage, Rgb old) {
  unsigned char rgb[3] = {static_cast<unsigned char>(old[0]), static_cast<unsigned char>(old[1]),
                          static_cast<unsigned char>(old[2])};
  filmCoPassColour(pass, coverage, rgb);
  return {rgb[0], rgb[1], rgb[2]};
}

TEST(FilmCoPassColour, EachPassMixesItsColourByCoverage) {
  struct Case {
    const char* what;
    int32_t pass;
    FilmCoCoverage coverage;
    Rgb old, expected;
  };
  // Coverage is listed as cover, metal, ring, dark. For the double-line bow, red is 100 * 0.75 +
  // 127 * 0.25 + 0.5 = 107.25, stored as 107. The white cases rest on p being 1: 74 * 1.87 =
  // 138.38 gives 138.
  const Case cases[] = {
      {"green name", 0, {1, 0, 0, 0}, {9, 9, 9}, {85, 255, 28}},
      {"half covered rounds halves up", 0, {0.5, 0, 0, 0}, {0, 0, 0}, {43, 128, 14}},
      {"suffix added, saturating", 3, {1, 0, 0, 0}, {200, 255, 10}, {255, 255, 38}},
      {"pale green suffix", 6, {1, 0, 0, 0}, {3, 4, 5}, {198, 255, 179}},
      {"uncovered keeps its glow", 6, {0, 0, 0, 0}, {3, 4, 5}, {3, 4, 5}},
      {"double-line bow", 9, {0.25, 0, 0, 0}, {100, 100, 100}, {107, 122, 107}},
      {"inside a letter turns black", 10, {1, 0, 0, 0}, {90, 200, 60}, {0, 0, 0}},
      {"dark band keeps half", 10, {0, 0, 0, 1}, {90, 200, 61}, {45, 100, 31}},
      {"ring", 10, {0, 0, 1, 0}, {90, 200, 60}, {127, 187, 128}},
      {"untouched", 10, {0, 0, 0, 0}, {90, 200, 60}, {90, 200, 60}},
      {"blue metal", 11, {1, 0.8, 0, 0}, {90, 200, 60}, {87, 104, 204}},
      {"dimmed glow", 11, {0, 0, 0, 0}, {90, 200, 60}, {36, 80, 24}},
      {"orange metal", 12, {1, 0.8, 0, 0}, {0, 0, 0}, {204, 130, 59}},
      {"white glow would pass 255", 12, {0, 0, 0, 0}, {255, 255, 255}, {255, 255, 138}},
      {"yellow tint", 13, {0, 0, 0, 0}, {255, 255, 255}, {255, 255, 169}},
      {"black stays black", 13, {0, 0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(passColour(c.pass, c.coverage, c.old), c.expected) << c.what;
}

TEST(FilmCoCompose, StagesCrossFadeTheGlowImages) {
  struct Case {
    int32_t stage;
    double fade;
    int32_t expected;
  };
  // green 200, blue 100, orange 50, yellow 10
  const Case cases[] = {{5, 0, 0},    {5, 0.5, 100}, {6, 0.3, 200}, {7, 0.25, 175},
                        {8, 0.5, 75}, {9, 1, 10},    {10, 0, 10},   {10, 1, 0}};
  // Stage 7 at fade 0.25 gives 200 * 0.75 + 100 * 0.25 + 0.5 = 175.5, cut to 175; stage 6 ignores
  // the fade.
  for (const Case& c : cases)
    EXPECT_EQ(composeFilmCoChannel(c.stage, c.fade, 200, 100, 50, 10), c.expected)
        << c.stage << " " << c.fade;
}

// The pixel loads only the images filmCoImagesRead names: whatever the
// others hold must not change a composed value, at any stage or fade.
TEST(FilmCoCompose, ImagesNotReadAtAStageDoNotMatter) {
  int64_t differ = 0, tried = 0;
  // Stages 4 and 11 lie just outside the composed range: no image is read there and the result is
  // 0.
  for (int32_t stage = 4; stage <= 11; stage++) {
    const int32_t read = filmCoImagesRead(stage);
    for (const double fade : {0.0, 0.13, 0.5, 0.77, 1.0})
      for (int32_t v = 0; v < 256; v += 3) {
        const int32_t values[4] = {v, (v * 7 + 11) % 256, (v * 13 + 5) % 256, 255 - v};
        int32_t kept[4];
        // Bit k of the mask belongs to values[k], so the array order must stay green, blue,
        // orange, yellow.
        for (int k = 0; k < 4; k++) kept[k] = (read >> k & 1) ? values[k] : (v * 31 + k) % 256;
        tried++;
        differ += composeFilmCoChannel(stage, fade, values[0], values[1], values[2], values[3]) !=
                  composeFilmCoChannel(stage, fade, kept[0], kept[1], kept[2], kept[3]);
      }
  }
  // Mismatches are counted and checked once, over 8 stages * 5 fades * 86 values = 3440 tries.
  EXPECT_EQ(differ, 0) << "of " << tried;
}

}  // namespace
}  // namespace filmco
