/*
 * Checks the stage table, the perspective formulas and the raster marking of the crawl. The state
 * tests call applyCrawlState and read back the shared crawl values, which keep their contents from
 * one test to the next, so each test sets the state it depends on. The marking tests lay out a
 * text in a small built-in font, call forceRasterCrawl and then read the marked columns row by row
 * from the raster.
 */
#include "stages/crawl/crawl_state.h"

#include <gtest/gtest.h>

#include "core/frame_size_testing.h"

#include <cmath>
#include <limits>

#include "core/frame_image.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "stages/crawl/crawl_layout.h"
#include "stages/crawl/crawl_test_font.h"
#include "stages/crawl/starfield.h"

namespace {

// applyCrawlState reads its stage lengths from the timeline, so that is set up first. With
// StarsImageReady true, stage 16 takes its ordinary path and not the one that shows the stars
// alone. SetUp also puts AutoStarfield back after a test that cleared it.
class CrawlStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(timeline::initTimeline(), std::nullopt);
    starfield::AutoStarfield = true;
    driver::StarsImageReady = true;
  }
  void TearDown() override { driver::StarsImageReady = false; }
};

struct StateRow {
  int32_t stage;
  double frac;
  double dist, titleOpacity, edge, crawlOpacity;
};

TEST_F(CrawlStateTest, StateFollowsTheStageTable) {
  const double S = 0.09425;  // 4.7125 crawl units over stage 19's 50 s
  ASSERT_DOUBLE_EQ(timeline::CrawlSpeed, S);
  const double d17 = 0.58333, d18 = 0.70833, d19 = 50, d20 = 23, d21 = 2.29167;
  // The title distance is 0.75 + t * t early on and 1 + (t - 0.5) later, with t counted from the
  // start of stage 16. For frac 0.04, t is 10.875 * 0.04 = 0.435 and the distance 0.939225; at
  // frac 1 it is 11.375. The stage 17 and 18 rows check that t runs on across the stage borders.
  const StateRow rows[] = {
      {16, 0, 0.75, 1, 0, 0},
      {16, 0.04, 0.75 + 0.435 * 0.435, 1, 0, 0},
      {16, 1, 1 + (10.875 - 0.5), 1, 0, 0},
      {17, 0, 1 + (10.875 - 0.5), 1, 0, 1},
      {17, 0.5, 1 + (10.875 + d17 * 0.5 - 0.5), 1, -(d17 * 0.5) * S, 1},
      {18, 0.25, 1 + (10.875 + d17 + d18 * 0.25 - 0.5), 0.75, -d17 * S - d18 * 0.25 * S, 1},
      {18, 1, 1 + (10.875 + d17 + d18 - 0.5), 0, -0.58333 * S - 0.70833 * S, 1},
      {19, 0.5, 1, 0, -d17 * S - d18 * S - d19 * 0.5 * S, 1},
      {20, 1, 1, 0, -d17 * S - d18 * S - d19 * S - d20 * S, 1},
      {21, 0.25, 1, 0, -d17 * S - d18 * S - d19 * S - d20 * S - d21 * 0.25 * S, 0.75},
  };
  for (const StateRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << "stage " << row.stage << " frac " << row.frac);
    ASSERT_EQ(crawl::applyCrawlState(row.stage, row.frac), std::nullopt);
    // Distance and edge are sums of several rounded terms and get a tolerance; the opacities in
    // the table are exact in binary.
    EXPECT_NEAR(crawl::TitleDist, row.dist, 1e-9);
    EXPECT_DOUBLE_EQ(crawl::TitleOpacity, row.titleOpacity);
    EXPECT_NEAR(crawl::CrawlBottomEdge, row.edge, 1e-12);
    EXPECT_DOUBLE_EQ(crawl::CrawlOpacity, row.crawlOpacity);
  }
}

TEST_F(CrawlStateTest, StarfieldPassAndTheLastStage) {
  // Automatic stars without a finished stars image select the pass that hides title and crawl.
  driver::StarsImageReady = false;
  ASSERT_EQ(crawl::applyCrawlState(16, 0.5), std::nullopt);
  EXPECT_EQ(crawl::TitleDist, 1);
  EXPECT_EQ(crawl::TitleOpacity, 0);
  EXPECT_EQ(crawl::CrawlOpacity, 0);
  // With a custom starfield there is no starfield pass.
  starfield::AutoStarfield = false;
  // StarsImageReady is still false here, so this shows that the flag has no effect without the
  // automatic starfield.
  ASSERT_EQ(crawl::applyCrawlState(16, 0.5), std::nullopt);
  EXPECT_EQ(crawl::TitleOpacity, 1);

  // The end of stage 21 supplies a nonzero edge, which stage 22 has to keep while it hides the
  // crawl.
  ASSERT_EQ(crawl::applyCrawlState(21, 1), std::nullopt);
  const double edge = crawl::CrawlBottomEdge;
  ASSERT_EQ(crawl::applyCrawlState(22, 0.5), std::nullopt);
  EXPECT_EQ(crawl::CrawlBottomEdge, edge);
  EXPECT_EQ(crawl::CrawlOpacity, 0);
  EXPECT_EQ(crawl::TitleOpacity, 0);
}

TEST_F(CrawlStateTest, FractionOutsideTheStageIsRefusedAndNaNPasses) {
  // A valid call first gives a known edge, so that a refused call that still wrote its values
  // would be noticed.
  ASSERT_EQ(crawl::applyCrawlState(19, 0.5), std::nullopt);
  const double edge = crawl::CrawlBottomEdge;
  for (double frac : {-0.001, 1.001}) {
    EXPECT_EQ(crawl::applyCrawlState(19, frac), "Invalid stageFrac passed to setCrawlState().");
    EXPECT_EQ(crawl::CrawlBottomEdge, edge);
  }
  // Both range comparisons are false for NaN, so the call reports success.
  EXPECT_EQ(crawl::applyCrawlState(19, std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST_F(CrawlStateTest, MovingTheCrawlMakesTheRowRangesStale) {
  ASSERT_EQ(crawl::applyCrawlState(21, 0.5), std::nullopt);
  // Must follow the first applyCrawlState, which may itself reset the count to 0. The 4 stands for
  // ranges that are up to date.
  crawl::CrawlRowSubPixels.store(4);
  ASSERT_EQ(crawl::applyCrawlState(22, 0), std::nullopt);  // edge unchanged
  EXPECT_EQ(crawl::CrawlRowSubPixels.load(), 4);
  ASSERT_EQ(crawl::applyCrawlState(19, 0.3), std::nullopt);
  EXPECT_EQ(crawl::CrawlRowSubPixels.load(), 0);
}

// At the edge a is 1, giving y = -1.15 + 0.65 = -0.5 and x = 1.25. For the second point a is about
// -8e8, so y differs from 0.65 by some 1.4e-9, well within the tolerance.
TEST(CrawlPerspective, BottomEdgeMarginsAndHorizon) {
  const double edge = -2.5;
  double x = 1, y = edge;
  crawl::crawlFwdPerspective(x, y, edge);
  EXPECT_DOUBLE_EQ(y, -0.5);
  EXPECT_DOUBLE_EQ(x, 1.25);
  x = -1, y = edge - 1e9;  // far away: close to the horizon, above the picture
  crawl::crawlFwdPerspective(x, y, edge);
  EXPECT_NEAR(y, 0.65, 1e-8);
  EXPECT_NEAR(x, 0, 1e-8);
}

// None of these pairs has y0 = edge - 1.25, where the depth factor is 0 and the projection has no
// result. Some pairs make the factor negative, such as edge 0 with y0 = -3 and a = -1.4, and the
// formulas still undo each other.
TEST(CrawlPerspective, ReverseUndoesForward) {
  for (double edge : {0.0, -1.3, -9.4})
    for (double y0 : {0.0, -0.1, -3.0, -12.0})
      for (double x0 : {-1.0, 0.2, 0.97}) {
        double x = x0, y = y0;
        crawl::crawlFwdPerspective(x, y, edge);
        crawl::crawlRevPerspective(x, y, edge);
        EXPECT_NEAR(x, x0, 1e-9);
        EXPECT_NEAR(y, y0, 1e-9);
      }
}

// The frame is taller than the picture area, which leaves room for the marking's lower margin to
// fall inside the frame. frameSize is a member, so the size is already in force when SetUp resets
// the raster.
class CrawlMarkingTest : public ::testing::Test {
 protected:
  ScopedFrameSize frameSize{320, 180, 136};
  void SetUp() override {
    ASSERT_EQ(timeline::initTimeline(), std::nullopt);
    raster::nullRaster(true, true);
  }
  struct Extent {
    int32_t start, end;
  };
  // The marked columns of a row of the high layer, as one extent.
  static Extent extent(int32_t row) {
    // Starts as an empty extent with start above end, so the first real span replaces both values
    // and an unmarked row still reads as empty.
    Extent e{1 << 30, -1};
    for (int i = 0; i < 4; i++) {
      const int32_t s = raster::layerStarts(raster::Raster[row], 1)[i];
      const int32_t t = raster::layerEnds(raster::Raster[row], 1)[i];
      // Spans with s >= t are unused and must not widen the extent.
      if (s < t) e = {std::min(e.start, s), std::max(e.end, t)};
    }
    return e;
  }
  std::vector<unsigned char> font = crawltest::makeFont();
};

TEST_F(CrawlMarkingTest, NoTextMarksNothing) {
  const std::vector<int32_t> text = crawltest::longStr(U"");
  // Laying out the empty text brings CrawlChars to 0, the case in which forceRasterCrawl returns
  // before it looks for a last row.
  crawl::layoutCrawlText(text.data(), font.data());
  crawl::forceRasterCrawl(true, true);
  EXPECT_EQ(raster::countMarked(0), 0);
  EXPECT_EQ(raster::countMarked(1), 0);
}

TEST_F(CrawlMarkingTest, TrapezoidSpansTheTextFromItsTopToThePictureBottom) {
  const std::vector<int32_t> text = crawltest::longStr(U"one\rtwo\rthree\rfour");
  crawl::layoutCrawlText(text.data(), font.data());
  crawl::CrawlBottomEdge = -0.3;  // the last row has risen past the bottom
  crawl::forceRasterCrawl(false, true);
  EXPECT_EQ(raster::countMarked(0), 0);
  // From the top of the first row to the bottom of the picture, with the
  // marking's margins of 3 rows above and 4 below.
  double x = 0, y = 0;
  // Taking the top through crawlFwdPerspective checks the marking's own copy of the formula
  // against the shared one.
  crawl::crawlFwdPerspective(x, y, crawl::CrawlBottomEdge);
  const int32_t topRow = int32_t(frame::screenToPixelY(y)) - 3;
  const int32_t endRow = int32_t(frame::screenToPixelY(-0.5)) + 4;
  // Keeps the end of the marking inside the frame, so the loop below also sees unmarked rows under
  // it.
  ASSERT_LT(endRow, frame::ImageHei);
  for (int32_t row = 0; row < frame::ImageHei; row++) {
    const Extent e = extent(row);
    EXPECT_EQ(e.start < e.end, row >= topRow && row < endRow) << "row " << row;
  }
  // At the bottom of the picture the margins +-1.25 lie beyond the frame;
  // at the far end the text is narrower than the frame.
  const Extent bottom = extent(frame::ImageHeiLetterBox + frame::ImageHeiUsed - 1);
  EXPECT_EQ(bottom.start, 0);
  EXPECT_EQ(bottom.end, frame::ImageWid);
  // The far half width is 1.25 / 1.24, about 1.008, against 1.175 for half the frame.
  const Extent top = extent(topRow);
  EXPECT_GT(top.start, 0);
  EXPECT_LT(top.end, frame::ImageWid);
}

}  // namespace
