/*
 * Checks the glow's bell curves, its blur and its brightness measure against values worked out
 * independently. The bell arrays and radii are shared globals, so each blur test first fixes a
 * frame size with ScopedFrameSize, then calls prepareToDrawFilmCoImage to fill them for a
 * strength, and only then blurs. The central test compares the block path (load, blur, store) with
 * ringBlur, a scalar reference that reads the same globals, so it checks the blurring and leaves
 * the weights to the bell tests.
 */
#include "stages/filmco/film_co_glow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/frame_image.h"
#include "core/frame_size_testing.h"
#include "stages/filmco/film_co_stage.h"

namespace filmco {
namespace {

// The blur as a plain reading of the ring: each output sums its window in
// rising tap order, zeros standing in beyond the line's ends, and the line is
// overwritten in place once the window has taken the value it replaces.
void ringBlur(unsigned char* line, int32_t length, int32_t mode) {
  const bool rows = blurModeIsRow(mode);
  const double radius = rows ? FilmCoBellRadH : FilmCoBellRadV;
  const std::vector<double>& w = rows ? FilmCoBellH : FilmCoBellV;
  const int32_t b = int32_t(radius + 0.999);
  std::vector<double> ring(size_t(2 * b + 1), 0.0);
  // The samples go one slot right of their place because the loop rotates before it sums. With b =
  // 2, line[0] and line[1] start in slots 3 and 4; the first rotation moves them to 2 and 3, which
  // centres line[0], and line[2] enters at slot 4.
  for (int32_t k = 0; k < b && k < length; k++) ring[size_t(k + b + 1)] = line[k];
  for (int32_t k = 0; k < length; k++) {
    std::rotate(ring.begin(), ring.begin() + 1, ring.end());
    // Position k + b is never behind k, so this reads an original sample although the line is
    // being overwritten.
    ring.back() = k + b < length ? line[k + b] : 0;
    double sum = 0;
    // Floating-point sums depend on their order, and a last-bit difference can tip a byte across a
    // rounding boundary, so the order matters for an exact comparison.
    for (int32_t l = 0; l <= 2 * b; l++) sum += w[size_t(l)] * ring[size_t(l)];
    // Doubling needs the cap: a sum of 200 gives 400.5, cut to 255.5 and truncated to 255. The
    // other modes need none, as weights adding up to 1 keep the sum within 255.
    line[k] = static_cast<unsigned char>(mode == 8 ? int32_t(std::min(2 * sum + 0.5, 255.5))
                                                   : int32_t(sum + 0.5));
  }
}

TEST(FilmCoBell, RadiusOneHasThreeTapsCutAtThreePointThreeThreeDeviations) {
  std::vector<double> bell(1);
  buildFilmCoBellCurve(bell, 1);
  ASSERT_GE(bell.size(), 3u);
  // The outer taps lie at the cut, 3.33 deviations out, where the Gaussian is exp(-3.33 * 3.33 /
  // 2) = exp(-5.54445), about 0.0039 of the centre.
  const double edge = std::exp(-5.54445);
  EXPECT_NEAR(bell[0], edge / (1 + 2 * edge), 1e-9);
  EXPECT_NEAR(bell[1], 1 / (1 + 2 * edge), 1e-9);
  EXPECT_EQ(bell[0], bell[2]);
}

TEST(FilmCoBell, RadiiFollowTheFrameAndArraysGrowPastTheirStartUpCapacity) {
  ASSERT_FALSE(allocateBellCurveArrays());
  struct Case {
    int32_t width, heightUsed;
    double strength;
    int32_t tapsH, tapsV;
  };
  // Height 1080 at strength 1 gives 1080 / 16.34 = 66.1, hence 67 taps a side; height 2160 gives
  // 132.2, hence 133 a side and 267 in all.
  const Case cases[] = {
      {1920, 1080, 1, 2 * 50 + 1, 2 * 67 + 1},
      {1920, 817, 0.15, 2 * 20 + 1, 2 * 20 + 1},
      {3840, 2160, 1, 2 * 100 + 1, 2 * 133 + 1},  // beyond the vertical capacity of 266
  };
  for (const Case& c : cases) {
    ScopedFrameSize size(c.width, c.heightUsed, c.heightUsed);
    prepareToDrawFilmCoImage(c.strength);
    EXPECT_EQ(2 * bellHalfWidth(FilmCoBellRadH) + 1, c.tapsH) << c.width;
    EXPECT_EQ(2 * bellHalfWidth(FilmCoBellRadV) + 1, c.tapsV) << c.heightUsed;
    ASSERT_GE(FilmCoBellV.size(), size_t(c.tapsV));
    double sum = 0;
    for (int32_t i = 0; i < c.tapsV; i++) sum += FilmCoBellV[size_t(i)];
    EXPECT_NEAR(sum, 1, 1e-12);
    // Radii at strength 1 are the marking margins.
    EXPECT_DOUBLE_EQ(FilmCoBellRadVmax, c.heightUsed / 16.34);
  }
}

TEST(FilmCoBlur, ConstantLineKeepsItsMiddleAndDarkensItsEnds) {
  ScopedFrameSize size(400, 200, 200);
  prepareToDrawFilmCoImage(0.7);
  FilmCoBlurScratch scratch;
  const int32_t b = bellHalfWidth(FilmCoBellRadH);
  std::vector<unsigned char> r(400, 100), g(400, 100), bl(400, 100);
  blurFilmCoPixels(r.data(), g.data(), bl.data(), 1, scratch);
  EXPECT_EQ(r[200], 100);
  EXPECT_LT(r[0], 60);
  EXPECT_LT(r[b / 2], 100);
  // Position b is the first whose window, 0 to 2b, lies wholly inside the line; nearer the end,
  // zeros take part of the weight.
  EXPECT_EQ(r[b], 100);
  EXPECT_EQ(r, g);
  EXPECT_EQ(r, bl);
}

TEST(FilmCoBlur, TypeEightDoublesTheGlowUpToWhite) {
  ScopedFrameSize size(100, 300, 300);
  prepareToDrawFilmCoImage(0.15);
  FilmCoBlurScratch scratch;
  for (const auto& [in, out] : {std::pair{100, 200}, std::pair{200, 255}, std::pair{0, 0}}) {
    std::vector<unsigned char> r(300, static_cast<unsigned char>(in)), g = r, b = r;
    blurFilmCoPixels(r.data(), g.data(), b.data(), 8, scratch);
    EXPECT_EQ(r[150], out) << in;
  }
}

// Frames with sparse glowing patches, blurred block by block, must match the
// ring blur of every line byte for byte.
TEST(FilmCoBlur, BlocksMatchThePlainRingBlurByteForByte) {
  // Neither size is a multiple of its block: 203 rows leave a last block of 3, and 317 columns one
  // of 61.
  const int32_t width = 317, height = 203;
  ScopedFrameSize size(width, height, 181);
  std::mt19937 random(7);
  for (const double strength : {1.0, 0.7, 0.15}) {
    prepareToDrawFilmCoImage(strength);
    for (const int32_t mode : {1, 2, 4, 5, 7, 8}) {
      std::vector<unsigned char> planes(size_t(width) * height * 3, 0);
      for (int patch = 0; patch < 6; patch++) {
        const int32_t x0 = int32_t(random() % width), y0 = int32_t(random() % height);
        const int32_t w = 1 + int32_t(random() % 40), h = 1 + int32_t(random() % 30);
        for (int32_t y = y0; y < std::min(height, y0 + h); y++)
          for (int32_t x = x0; x < std::min(width, x0 + w); x++)
            for (int c = 0; c < 3; c++)
              planes[size_t(c) * width * height + size_t(y) * width + x] =
                  static_cast<unsigned char>(random() % 256);
      }
      std::vector<unsigned char> expected = planes;
      const bool rows = blurModeIsRow(mode);
      const int32_t lines = rows ? height : width, length = rows ? width : height;
      for (int c = 0; c < 3; c++)
        for (int32_t i = 0; i < lines; i++) {
          std::vector<unsigned char> line(static_cast<size_t>(length));
          unsigned char* plane = expected.data() + size_t(c) * width * height;
          // A column's samples lie width bytes apart, so they are gathered into a contiguous line
          // for ringBlur and scattered back afterwards.
          for (int32_t k = 0; k < length; k++)
            line[size_t(k)] = rows ? plane[size_t(i) * width + k] : plane[size_t(k) * width + i];
          ringBlur(line.data(), length, mode);
          for (int32_t k = 0; k < length; k++)
            (rows ? plane[size_t(i) * width + k] : plane[size_t(k) * width + i]) = line[size_t(k)];
        }
      unsigned char* p[3] = {planes.data(), planes.data() + size_t(width) * height,
                             planes.data() + size_t(2) * width * height};
      // One scratch serves all blocks of a pass, so bytes left by a full block must not show in
      // the shorter last one.
      FilmCoBlurScratch scratch;
      for (int32_t first = 0; first < lines; first += blurBlockLines(mode)) {
        const int32_t count = std::min(blurBlockLines(mode), lines - first);
        // The planes have no padding, so width is also the row stride. Storing a block before
        // loading the next is harmless, since a line's result depends on that line alone.
        loadBlurBlock(scratch, p, width, first, count, mode);
        blurFilmCoBlock(scratch, mode);
        storeBlurBlock(scratch, p, width, first, count, mode);
      }
      EXPECT_EQ(planes, expected) << "mode " << mode << " strength " << strength;
    }
  }
}

TEST(FilmCoBrightness, WeightsTheChannelsBySensitivity) {
  // The three weights add up to 1, so white gives exactly 1, and a single full channel gives the
  // root of its own weight.
  EXPECT_DOUBLE_EQ(rgbTOp(255, 255, 255), 1.0);
  EXPECT_EQ(rgbTOp(0, 0, 0), 0.0);
  EXPECT_NEAR(rgbTOp(255, 0, 0), std::sqrt(0.24117), 1e-12);
  EXPECT_NEAR(rgbTOp(0, 255, 0), std::sqrt(0.69088), 1e-12);
  EXPECT_NEAR(rgbTOp(0, 0, 255), std::sqrt(0.06795), 1e-12);
}

}  // namespace
}  // namespace filmco
