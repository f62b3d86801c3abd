// The film-company logo's timed lights and texture: the progress clock of
// stages 5 to 10, twenty white glints that swell and fade on it, and the
// brushed-metal stripe table.
//
// MetalRnd, Sparkle and FilmCoSparkleDur are written once at start-up on the
// main thread (the caller seeds the random generator first); FilmCoProgress
// changes between frames. Workers only read them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/frame_image.h"

namespace filmco {

constexpr int32_t MetalRndCount = 5000;
constexpr int32_t SparkleCount = 20;

inline unsigned char MetalRnd[MetalRndCount];  // stripe brightness, 158 to 255

struct SparkleRecord {
  double x = 0, y = 0;  // the glint's centre in screen units
  double start = 0;     // when it begins on the progress clock
};
inline SparkleRecord Sparkle[SparkleCount];
inline double FilmCoSparkleDur = 0;  // every glint's life on the progress clock
inline double FilmCoProgress = 0;

// The glints shining at FilmCoProgress with their size, gathered once per
// frame by setFilmCoProgress so that a pixel looks at no others.
struct ShiningGlint {
  double x = 0, y = 0;
  double s = 0;      // its size now: the spot reaches s / 4
  double reach = 0;  // a little beyond that, to rule pixels out cheaply
  // The frame pixels, inclusive, whose centres may lie within reach, a
  // pixel wider on each side than rounding could need; for the frame size
  // in FilmCoShiningFrame.
  int32_t left = 0, right = -1, top = 0, bottom = -1;
};
inline ShiningGlint FilmCoShining[SparkleCount];
inline int32_t FilmCoShiningCount = 0;

// The frame size (width, height, rows used) the glints' pixel boxes are for.
struct GlintFrame {
  int32_t width = 0, height = 0, used = 0;
  bool operator==(const GlintFrame&) const = default;
};
inline GlintFrame FilmCoShiningFrame;
// For each frame row and each frame column, one bit per shining glint (bit
// i: FilmCoShining[i]) whose box holds it: a pixel lies in the boxes of
// the glints whose bits its row and its column share. Written with the
// boxes.
inline std::vector<uint32_t> FilmCoGlintRows, FilmCoGlintColumns;
static_assert(SparkleCount <= 32, "a row's glints are the bits of one word");

// The progress clock: 0 when stage 5 begins, 1 when stage 10 ends.
double filmCoProgressOf(double movieTime);
void setFilmCoProgressByMovieTime(double movieTime);
// Sets FilmCoProgress and gathers the glints shining then.
void setFilmCoProgress(double progress);

void generateMetalScratches();
void constructSparkles();

// Brightness of the diagonal metal stripes at a screen point, 158 to 255.
inline unsigned char metalTexture(double x, double y) {
  int32_t i = int32_t((x + 1.175 + (0.5 - y) * 0.5) * 150);
  if (i < 0) i = 0;
  if (i >= MetalRndCount) i = MetalRndCount - 1;
  return MetalRnd[i];
}

// Adds the light of every glint shining at progress p to a colour, at the
// screen point (x, y): a white Gaussian spot cut at 3.33 deviations.
void addGlints(double rgb[3], double x, double y, double p);
// The same for the glints gathered by setFilmCoProgress.
void addShiningGlints(double rgb[3], double x, double y);
// addShiningGlints at the centre of frame pixel (column, row) for the glints
// whose bits are set in glints, or for all of them when the boxes are for
// another frame size.
void addGlintsAtPixel(double rgb[3], uint32_t glints, int32_t column, int32_t row);

// The glints whose pixel box holds frame pixel (column, row), one bit each;
// all bits when the boxes are for another frame size or the pixel lies
// outside the frame.
inline uint32_t shiningGlintsAtPixel(int32_t column, int32_t row) {
  const GlintFrame& f = FilmCoShiningFrame;
  if (f.width != frame::ImageWid || f.height != frame::ImageHei || f.used != frame::ImageHeiUsed ||
      column < 0 || column >= f.width || row < 0 || row >= f.height)
    return ~0u;
  return FilmCoGlintRows[size_t(row)] & FilmCoGlintColumns[size_t(column)];
}

// addShiningGlints at the centre of frame pixel (column, row), trying only
// the glints whose pixel box holds it: the same sums, and no screen point
// is worked out where no glint can shine.
inline void addShiningGlintsAtPixel(double rgb[3], int32_t column, int32_t row) {
  const uint32_t glints = shiningGlintsAtPixel(column, row);
  if (glints != 0) addGlintsAtPixel(rgb, glints, column, row);
}

}  // namespace filmco
