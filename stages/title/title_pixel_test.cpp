#include "stages/title/title_pixel.h"

#include <gtest/gtest.h>

#include "core/frame_size_testing.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/frame_image.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "stages/crawl/crawl_pixel.h"
#include "stages/crawl/starfield.h"
#include "stages/crawl/crawl_state.h"
#include "stages/title/title_layout.h"
#include "stages/title/title_nodes.h"
#include "stages/title/title_stage.h"
#include "stages/title/title_test_glyphs.h"

namespace title {
namespace {

using namespace testing;

// A 235 x 100 frame without letterbox: 100 pixels per screen unit on both
// axes, screen x = column / 100 - 1.175, screen y = 0.5 - row / 100.
class TitlePixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crawl::TitleDist = 1;
    crawl::TitleOpacity = 1;
    raster::RasterSubPixels_Title = 4;
    scratch = std::make_unique<PixelScratch>();
  }
  void TearDown() override {
    crawl::TitleOpacity = 0;
    TitleChars = 0;
  }

  // Coverage of every pixel of row y, measured left to right.
  std::vector<TitleCoverage> measureRow(int32_t y) {
    std::vector<TitleCoverage> row;
    scratch->rowFlag = 0;
    for (int32_t x = 0; x < frame::ImageWid; x++) row.push_back(titleCoverage(x, y, *scratch));
    return row;
  }

  TestTitleFont font;
  std::unique_ptr<PixelScratch> scratch;
  ScopedFrameSize frameSize{235, 100, 100};  // 100 pixels per screen unit, no letterbox
};

TEST_F(TitlePixelTest, CoreShowsBlackBandShowsInk) {
  // The box glyph alone: one row scaled to height 1, so the box spans screen
  // x and y from -0.5 to 0.5 (columns 67.5 to 167.5) and its band is 2.3 / 54
  // of a unit, 4.26 pixels, wide.
  const int32_t text[] = {1, 0};
  layoutTitle(font.set(), text);
  const std::vector<TitleCoverage> row = measureRow(50);
  const struct {
    int32_t x;
    double cover, band;
  } cases[] = {
      {60, 0, 0},      // outside
      {67, 0.5, 0.5},  // half the samples inside the box
      {69, 1, 1},      // in the band
      {100, 1, 0},     // in the core
      {166, 1, 1},     // the band at the right side
      {170, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(row[c.x].cover, c.cover) << c.x;
    EXPECT_DOUBLE_EQ(row[c.x].band, c.band) << c.x;
  }
  EXPECT_EQ(scratch->rowFlag, 1);
}

TEST_F(TitlePixelTest, SampleCountSetsTheSteps) {
  const int32_t text[] = {1, 0};
  layoutTitle(font.set(), text);
  // Column 67 at 16 samples per axis: 8 of the 16 sample columns are inside.
  raster::RasterSubPixels_Title = 16;
  EXPECT_DOUBLE_EQ(measureRow(50)[67].cover, 0.5);
  // Rows 0 and 99 lie across the box's top and bottom edges only partly
  // (the sample rows are centred in the pixel): all inside here.
  EXPECT_DOUBLE_EQ(measureRow(0)[100].cover, 1);
  EXPECT_DOUBLE_EQ(measureRow(99)[100].cover, 1);
}

TEST_F(TitlePixelTest, NoOpacityNoTitle) {
  const int32_t text[] = {1, 0};
  layoutTitle(font.set(), text);
  crawl::TitleOpacity = 0;
  for (const TitleCoverage& c : measureRow(50)) {
    EXPECT_EQ(c.cover, 0);
    EXPECT_EQ(c.band, 0);
  }
  EXPECT_EQ(scratch->rowFlag, 0);  // and no node rows were built
}

TEST_F(TitlePixelTest, TheTitleShrinksWithDistance) {
  const int32_t text[] = {1, 0};
  layoutTitle(font.set(), text);
  crawl::TitleDist = 2;  // the box now spans -0.25 to 0.25: columns 92.5 to 142.5
  const std::vector<TitleCoverage> row = measureRow(50);
  EXPECT_EQ(row[91].cover, 0);
  EXPECT_EQ(row[93].cover, 1);
  EXPECT_EQ(row[93].band, 1);  // the band is now 2.13 pixels wide
  EXPECT_EQ(row[95].band, 0);
  EXPECT_EQ(row[117].band, 0);
  EXPECT_EQ(row[143].cover, 0);
}

TEST_F(TitlePixelTest, TheCrawlPixelShowsTheCoreBlackAndTheBandInInk) {
  const int32_t text[] = {1, 0};
  layoutTitle(font.set(), text);
  cacheTitlePieces();
  const bool savedReady = driver::StarsImageReady, savedAuto = starfield::AutoStarfield;
  const double savedCrawl = crawl::CrawlOpacity;
  driver::StarsImageReady = true;
  starfield::AutoStarfield = true;
  crawl::CrawlOpacity = 0;
  raster::RasterSubPixels = 4;
  std::vector<unsigned char> stars(size_t(frame::ImageWid) * frame::ImageHei * 3, 128);
  const struct {
    double opacity;
    int32_t x;
    int r, g, b;
  } cases[] = {
      {1, 60, 128, 128, 128},   // stars beside the title
      {1, 69, 255, 223, 0},     // band
      {1, 100, 0, 0, 0},        // core: the stars are hidden
      {0.5, 69, 191, 175, 64},  // half strength: 128 / 2 + 127.5, 128 / 2 + 111.5
      {0.5, 100, 64, 64, 64},
      {0, 69, 128, 128, 128},
  };
  for (const auto& c : cases) {
    crawl::TitleOpacity = c.opacity;
    scratch->rowFlag = 0;
    unsigned char rgb[3][235] = {};
    for (int32_t x = 0; x <= c.x; x++)
      crawl::drawCrawlPixel(&rgb[0][x], &rgb[1][x], &rgb[2][x], x, 50, *scratch, stars.data(),
                            true);
    EXPECT_EQ(rgb[0][c.x], c.r) << c.opacity << " " << c.x;
    EXPECT_EQ(rgb[1][c.x], c.g) << c.opacity << " " << c.x;
    EXPECT_EQ(rgb[2][c.x], c.b) << c.opacity << " " << c.x;
  }
  driver::StarsImageReady = savedReady;
  starfield::AutoStarfield = savedAuto;
  crawl::CrawlOpacity = savedCrawl;
}

TEST_F(TitlePixelTest, ASubRowKeepsItsFirst500Crossings) {
  // Three combs of 50 teeth: 100 outline and 100 core crossings each above
  // the base. The third comb's outline crossings are the last to fit.
  const TitleGlyphSet g = font.set();
  TitleGlyphsInUse = g;
  TitleChars = 3;
  TitleGlyphToMovieScreenRatio = 0.01;
  TitleMovieScreenWidth = 2.35;
  for (int32_t c = 0; c < 3; c++) {
    TitleCharRecord& r = TitleChar[c];
    r = TitleCharRecord{};
    r.glyph = Comb;
    r.left = -1 + 0.7 * c;
    r.right = r.left + g.record(Comb).width * 0.01;
    r.baseY = r.lowY = -0.27;
    r.capY = r.highY = 0.27;
  }
  raster::RasterSubPixels_Title = 1;
  for (const bool cached : {false, true}) {
    if (cached) cacheTitlePieces();
    else TitlePiecesCached = false;
    buildTitleNodeRows(50, *scratch);  // glyph y 26.5, among the teeth
    const NodeRow& row = scratch->nodes[0];
    ASSERT_EQ(row.count, MaxNodesPerRow) << cached;
    int32_t third = 0, cores = 0;
    for (int32_t i = 0; i < row.count; i++) {
      if (row.id[i] == CoreNode) cores++;
      if (row.x[i] > TitleChar[2].left - 0.05) {
        third++;
        EXPECT_EQ(row.id[i], OutlineNode);
      }
      if (i > 0) {
        EXPECT_LE(row.x[i - 1], row.x[i]);
      }
    }
    EXPECT_EQ(third, 100) << cached;
    EXPECT_EQ(cores, 200) << cached;
  }
}

TEST_F(TitlePixelTest, CachedPiecesGiveTheSameNodeRows) {
  const std::vector<int32_t> text = longText("SOME TEXT QAZ.");
  layoutTitle(font.set(), text.data());
  raster::RasterSubPixels_Title = 16;
  auto rebuilt = std::make_unique<PixelScratch>();
  for (int32_t y = 0; y < frame::ImageHei; y++) {
    TitlePiecesCached = false;
    buildTitleNodeRows(y, *rebuilt);
    cacheTitlePieces();
    buildTitleNodeRows(y, *scratch);
    for (int32_t b = 0; b < 16; b++) {
      const NodeRow& a = rebuilt->nodes[b];
      const NodeRow& c = scratch->nodes[b];
      ASSERT_EQ(a.count, c.count) << y << " " << b;
      EXPECT_EQ(std::memcmp(a.x, c.x, sizeof(double) * a.count), 0) << y << " " << b;
      EXPECT_EQ(std::memcmp(a.id, c.id, sizeof(int32_t) * a.count), 0) << y << " " << b;
    }
  }
}

}  // namespace
}  // namespace title
