#include "stages/filmco/film_co_sparkles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/frame_image.h"
#include "core/frame_size_testing.h"
#include "core/numeric.h"
#include "core/timeline.h"

namespace filmco {
namespace {

TEST(FilmCoProgress, RunsFromStageFiveToTheEndOfStageTen) {
  ASSERT_FALSE(timeline::initTimeline());
  double t5 = 0, t11 = 0;
  for (int i = 0; i <= 10; i++) (i <= 4 ? t5 : t11) += timeline::getSequenceTime(i);
  t11 += t5;
  EXPECT_NEAR(t5, 10.12501, 1e-9);
  EXPECT_NEAR(t11, 17.87501, 1e-9);
  setFilmCoProgressByMovieTime(t5);
  EXPECT_EQ(FilmCoProgress, 0.0);
  setFilmCoProgressByMovieTime(t11);
  EXPECT_DOUBLE_EQ(FilmCoProgress, 1.0);
}

TEST(FilmCoSparkles, FirstBeginsAtTenPointFourSevenAndLastEndsAtFifteenPointFive) {
  ASSERT_FALSE(timeline::initTimeline());
  numeric::seedRandom(true, 11);
  constructSparkles();
  EXPECT_NEAR(FilmCoSparkleDur, 2 / 7.75, 1e-9);
  double first = 9, last = -9;
  for (const SparkleRecord& s : Sparkle) {
    EXPECT_LE(std::fabs(s.x), 1.153 / 2);
    EXPECT_GE(s.y, -0.169);
    EXPECT_LT(s.y, 0.173);
    first = std::min(first, s.start);
    last = std::max(last, s.start + FilmCoSparkleDur);
  }
  EXPECT_DOUBLE_EQ(first, filmCoProgressOf(10.47));
  EXPECT_NEAR(last, filmCoProgressOf(15.5), 1e-12);
}

TEST(FilmCoSparkles, SameSeedSameGlintsOtherSeedOthers) {
  ASSERT_FALSE(timeline::initTimeline());
  SparkleRecord a[SparkleCount], b[SparkleCount];
  numeric::seedRandom(true, 5);
  constructSparkles();
  std::copy(Sparkle, Sparkle + SparkleCount, a);
  numeric::seedRandom(true, 5);
  constructSparkles();
  std::copy(Sparkle, Sparkle + SparkleCount, b);
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
  numeric::seedRandom(true, 6);
  constructSparkles();
  EXPECT_NE(std::memcmp(a, Sparkle, sizeof a), 0);
}

TEST(FilmCoSparkles, AGlintSaturatesAtMidLifeAndReachesAQuarterUnit) {
  ASSERT_FALSE(timeline::initTimeline());
  numeric::seedRandom(true, 3);
  constructSparkles();
  for (SparkleRecord& s : Sparkle) s.start = 5;  // all but one out of time
  Sparkle[0] = {0.1, 0.05, 0.3};
  const double mid = 0.3 + FilmCoSparkleDur / 2;
  struct Case {
    double dx, p, least, most;
  };
  const Case cases[] = {
      {0, mid, 254.99, 255.01},                     // centre at mid-life
      {0.2, mid, 0.5, 60},                          // inside its reach
      {0.2501, mid, 0, 0},                          // beyond the quarter unit
      {0.0001, 0.3, 0, 0},                          // at its start: a speck
      {0, 0.3 + FilmCoSparkleDur + 1e-9, 0, 0},     // over
  };
  for (const Case& c : cases) {
    double rgb[3] = {0, 0, 0};
    addGlints(rgb, 0.1 + c.dx, 0.05, c.p);
    EXPECT_GE(rgb[0], c.least) << c.dx << " " << c.p;
    EXPECT_LE(rgb[0], c.most) << c.dx << " " << c.p;
    EXPECT_EQ(rgb[0], rgb[2]);
  }
}

// A pixel tries only the glints whose pixel box holds it; every pixel of
// the frame must still get exactly the sums of trying them all, over the
// glints' lives, at frame sizes whose rows and columns round differently,
// and also when the frame size has changed since the glints were gathered.
TEST(FilmCoSparkles, GlintsAtAPixelAddWhatTryingEveryGlintAdds) {
  ASSERT_FALSE(timeline::initTimeline());
  struct Case {
    int32_t width, height, used;
    uint32_t seed;
  };
  const Case cases[] = {{480, 204, 160, 1}, {961, 540, 409, 7}, {320, 240, 240, 3}};
  for (const Case& c : cases) {
    ScopedFrameSize size(c.width, c.height, c.used);
    numeric::seedRandom(true, c.seed);
    constructSparkles();
    int64_t litPixels = 0;
    for (double p = 0.25; p < 0.8; p += 0.0625) {
      setFilmCoProgress(p);
      if (p > 0.5) frame::setImageHeiUsed(c.used - 2);  // boxes for another size
      int64_t lit = 0, differ = 0;
      for (int32_t row = 0; row < c.height; row++)
        for (int32_t column = 0; column < c.width; column++) {
          double all[3] = {1, 2, 3}, boxed[3] = {1, 2, 3};
          addShiningGlints(all, frame::pixelToScreenX(column + 0.5),
                           frame::pixelToScreenY(row + 0.5));
          addShiningGlintsAtPixel(boxed, column, row);
          lit += all[0] != 1;
          for (int k = 0; k < 3; k++) differ += all[k] != boxed[k];
        }
      frame::setImageHeiUsed(c.used);
      EXPECT_EQ(differ, 0) << c.width << "x" << c.height << " at progress " << p;
      litPixels += lit;
    }
    EXPECT_GT(litPixels, int64_t(c.width) * c.height / 4) << c.width << "x" << c.height;
  }
}

TEST(FilmCoMetal, StripesRangeFromDimToBrightAndSlantUpToTheRight) {
  numeric::seedRandom(true, 2);
  generateMetalScratches();
  const auto [lo, hi] = std::minmax_element(MetalRnd, MetalRnd + MetalRndCount);
  EXPECT_GE(*lo, 158);
  EXPECT_LE(*hi, 255);
  EXPECT_GT(*hi - *lo, 80);
  // Going down moves a stripe left by half as much.
  EXPECT_EQ(metalTexture(0.3, 0.2), metalTexture(0.3 - 0.5 * 0.2, 0.0));
  EXPECT_EQ(metalTexture(-1.175, 0.5), MetalRnd[0]);
}

}  // namespace
}  // namespace filmco
