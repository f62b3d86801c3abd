/*
 * Checks the generated stars, the row ranges, the brightness formula and the loading of a custom
 * picture. The star tests either seed the generator or put a single known star in the table, then
 * compare SubStar and starLev with values worked out by hand. The loading tests install small
 * decoders that fail in a chosen way and check that the earlier bitmap survives. Stars, bitmap and
 * decoder are shared globals, so each test prepares what it reads.
 */
#include "stages/crawl/starfield.h"

#include <gtest/gtest.h>

#include "core/frame_size_testing.h"

#include <cmath>

#include "core/frame_image.h"
#include "core/image_decoder.h"
#include "core/numeric.h"

namespace {

using starfield::Star;
using starfield::StarCount;
using starfield::SubStar;

class StarfieldTest : public ::testing::Test {
 protected:
  ScopedFrameSize frameSize{320, 136, 136};
  // Replaces the table by one star; every other star sits far off screen
  // with a tiny spot, so it lights nothing.
  static void loneStar(double x, double y, double s) {
    // The far stars start at height 51 with a reach of three times 0.0001, and they keep the table
    // sorted as long as y lies below them. A row lit by the lone star therefore has the range {0,
    // 1}.
    for (int k = 0; k < StarCount; k++) Star[k] = {0, 50.0 + k, 1e-8};
    Star[0] = {x, y, s * s};
    starfield::createSubStarRanges();
  }
};

TEST_F(StarfieldTest, GeneratedStarsKeepTheirMarginsAndAreSortedByHeight) {
  // The limits follow from the generator: 1.175 * 1.02 = 1.1985, 0.5 * 1.02 = 0.51, and three
  // draws of at most a third of 0.003 each. A variance above 0 matters because the brightness
  // divides by it.
  for (uint32_t seed : {1u, 7u, 12345u}) {
    numeric::seedRandom(true, seed);
    starfield::generateStarfield();
    for (int k = 0; k < StarCount; k++) {
      EXPECT_GE(Star[k].x, -1.1985);
      EXPECT_LT(Star[k].x, 1.1985);
      EXPECT_GE(Star[k].y, -0.51);
      EXPECT_LT(Star[k].y, 0.51);
      EXPECT_GT(Star[k].v, 0);
      EXPECT_LT(std::sqrt(Star[k].v), 0.003);
      if (k > 0) {
        EXPECT_LE(Star[k - 1].y, Star[k].y);
      }
    }
  }
}

TEST_F(StarfieldTest, SameSeedGivesSameField) {
  numeric::seedRandom(true, 99);
  starfield::generateStarfield();
  // Copied, because the second run overwrites the table. Star 0's x is the first number drawn and
  // the last star's v comes from the final three draws, so a match covers both ends of the
  // sequence.
  const starfield::StarEntry first = Star[0], last = Star[StarCount - 1];
  numeric::seedRandom(true, 99);
  starfield::generateStarfield();
  EXPECT_EQ(Star[0].x, first.x);
  EXPECT_EQ(Star[StarCount - 1].v, last.v);
}

TEST_F(StarfieldTest, RowRangesHoldExactlyTheStarsThatReachTheRow) {
  numeric::seedRandom(true, 3);
  starfield::generateStarfield();
  for (int32_t j = 0; j < frame::ImageHei; j++) {
    // The same half-pixel band as in createSubStarRanges; a different band would shift the
    // expected ranges.
    const double y1 = frame::pixelToScreenY(j - 0.5), y2 = frame::pixelToScreenY(j + 0.5);
    int first = StarCount, end = 0;
    for (int k = 0; k < StarCount; k++)
      if (starfield::starRelevant(k, y2, y1)) {
        first = std::min(first, k);
        end = k + 1;
      }
    EXPECT_EQ(SubStar[j].first, first) << "row " << j;
    EXPECT_EQ(SubStar[j].end, end) << "row " << j;
  }
}

TEST_F(StarfieldTest, RowThatNoStarReachesIsEmptyAndDark) {
  loneStar(0, 0.4, 0.002);  // near the top, row 13 or so
  const int32_t bottomRow = frame::ImageHei - 1;
  EXPECT_EQ(SubStar[bottomRow].first, StarCount);
  // The star reaches 3 * 0.002 = 0.006 from its centre, far short of the bottom row, so the row
  // keeps the empty range {StarCount, 0}.
  EXPECT_EQ(SubStar[bottomRow].end, 0);
  EXPECT_EQ(starfield::starLev(bottomRow, 0, frame::pixelToScreenY(bottomRow + 0.5)), 0);
}

TEST_F(StarfieldTest, BrightnessAtCentreAndAtThreeSpreads) {
  const double s = 0.002;
  loneStar(0.1, 0.0, s);
  const int32_t row = int32_t(frame::screenToPixelY(0.0)) + 1;  // the row holding y = 0
  // Without a star in the range, the zeros expected below would prove nothing about the cut-off.
  ASSERT_LT(SubStar[row].first, SubStar[row].end);

  EXPECT_DOUBLE_EQ(starfield::starLev(row, 0.1, 0.0), 0.67);  // 0.67 * e^0
  const double oneSpread = 0.67 * std::pow(2.71828183, -0.5);
  EXPECT_NEAR(starfield::starLev(row, 0.1 + s, 0.0), oneSpread, 1e-9);
  EXPECT_EQ(starfield::starLev(row, 0.1 + 3 * s, 0.0), 0);  // e = 9 is not below 9
  // Here e is about 9.006. Without the cut-off the result would be near 0.67 * e^-4.5, about
  // 0.0074, and not 0. The row stays the same although y moves, since starLev takes its stars from
  // the row alone.
  EXPECT_EQ(starfield::starLev(row, 0.1, 3.001 * s), 0);
}

TEST_F(StarfieldTest, OverlappingSpotsAreCappedAtOne) {
  loneStar(0, 0, 0.002);
  Star[1] = Star[0];
  // The range still ends after star 0, so the copy would be left out of the sum without this
  // rebuild.
  starfield::createSubStarRanges();
  const int32_t row = int32_t(frame::screenToPixelY(0.0)) + 1;
  EXPECT_EQ(starfield::starLev(row, 0, 0), 1.0);  // 0.67 * 2 capped
}

// The reader's failures, with a decoder that fails on purpose.
imagedecoder::DecodeResult failingDecoder(const std::string& path,
                                          imagedecoder::DecodedImage&) {
  // The path picks the failure, so one decoder serves two cases.
  return path == "oom" ? imagedecoder::DecodeResult::OutOfMemory
                       : imagedecoder::DecodeResult::Unreadable;
}

imagedecoder::DecodeResult shortDecoder(const std::string&, imagedecoder::DecodedImage& out) {
  out.width = 10;
  out.height = 10;
  // A picture of 10 by 10 needs 300 bytes; only 10 are handed over although the result is Ok.
  out.rgb.assign(10, 0);
  return imagedecoder::DecodeResult::Ok;
}

TEST_F(StarfieldTest, ReaderFailuresGiveTheirMessagesAndKeepTheOldImage) {
  // Gives the failures an earlier image to preserve. Its width and the address of its first plane
  // show below whether it was replaced.
  ASSERT_TRUE(starfield::createStarfieldBitmap(5, 4));
  const unsigned char* before = starfield::CustomStarfieldBitmapPlanes[0];
  const std::string unreadable =
      "Unable to load the starfield image.  Choose another image or select \u201cAuto\u201d.";
  struct Case {
    imagedecoder::ImageDecoder decoder;
    const char* path;
    std::string message;
  };
  // A null decoder stands for none being installed, which the reader refuses with the same message
  // as an unreadable picture.
  const Case cases[] = {
      {nullptr, "any", unreadable},
      {failingDecoder, "text", unreadable},
      {failingDecoder, "oom", "Unable to create image structure; OS may be running out of memory."},
      {shortDecoder, "short", unreadable},
      // No path: refused before the decoder is asked (it would say "oom").
      {[](const std::string&, imagedecoder::DecodedImage&) {
         return imagedecoder::DecodeResult::OutOfMemory;
       },
       "", unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    imagedecoder::TheImageDecoder = c.decoder;
    EXPECT_EQ(starfield::readCustomStarfield(c.path), c.message);
    EXPECT_EQ(starfield::CustomStarfieldWid, 5);
    EXPECT_EQ(starfield::CustomStarfieldBitmapPlanes[0], before);
  }
  // The decoder is a global, so it is cleared to keep the last case's decoder from reaching other
  // tests.
  imagedecoder::TheImageDecoder = nullptr;
}

TEST_F(StarfieldTest, BitmapRowsArePaddedToSixteen) {
  ASSERT_TRUE(starfield::createStarfieldBitmap(333, 200));
  // 333 rounds up to 21 * 16 = 336, and the planes lie one after another, so the second starts 336
  // * 200 bytes after the first.
  EXPECT_EQ(starfield::CustomStarfieldRowBytes, 336);
  EXPECT_EQ(starfield::CustomStarfieldBitmapPlanes[1] - starfield::CustomStarfieldBitmapPlanes[0],
            336 * 200);
  // A size of 0 is refused before anything is replaced, so the width stays 333.
  EXPECT_FALSE(starfield::createStarfieldBitmap(0, 200));
  EXPECT_EQ(starfield::CustomStarfieldWid, 333);
}

}  // namespace
