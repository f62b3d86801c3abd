// The colours of the film-company sub-passes: how each pass turns a pixel's
// coverage by letters, metal, outline ring and dark band into new red, green
// and blue from the values it holds, and how the finished frames are composed
// from the four glow images with the sparkles on top. Pure functions.
#pragma once
#include <cstdint>

namespace filmco {

// What the samples of one pixel saw; each a fraction 0..1 of the samples
// (metal: the mean stripe brightness over the covered samples, 0..1).
struct FilmCoCoverage {
  double cover = 0;
  double metal = 0;
  double ring = 0;
  double dark = 0;
};

// A channel value as a byte: truncated, and never outside 0..255.
inline unsigned char clampToByte(double v) {
  if (!(v > 0)) return 0;  // also a value that is not a number
  if (v >= 255) return 255;
  return static_cast<unsigned char>(int32_t(v));
}

// Pass 0 to 13: rgb holds the pixel's values on entry and gets the new ones.
void filmCoPassColour(int32_t pass, const FilmCoCoverage& coverage, unsigned char rgb[3]);

// The glow images composeFilmCoChannel reads at a stage, one bit each: 1
// green, 2 blue, 4 orange, 8 yellow. The others may hold anything.
constexpr int32_t filmCoImagesRead(int32_t stage) {
  switch (stage) {
    case 5:
    case 6:
      return 1;
    case 7:
      return 1 | 2;
    case 8:
      return 2 | 4;
    case 9:
      return 4 | 8;
    case 10:
      return 8;
    default:
      return 0;
  }
}

// Pass 14 for one channel of one stage: the glow images' values at the pixel
// and the fade. Returns the composed value before the sparkles.
inline int32_t composeFilmCoChannel(int32_t stage, double fade, int32_t green, int32_t blue,
                                    int32_t orange, int32_t yellow) {
  const double f = fade;
  switch (stage) {
    case 5:
      return int32_t(green * f + 0.5);
    case 6:
      return green;
    case 7:
      return int32_t(green * (1 - f) + blue * f + 0.5);
    case 8:
      return int32_t(blue * (1 - f) + orange * f + 0.5);
    case 9:
      return int32_t(orange * (1 - f) + yellow * f + 0.5);
    case 10:
      return int32_t(yellow * (1 - f) + 0.5);
    default:
      return 0;
  }
}

}  // namespace filmco
