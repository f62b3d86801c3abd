#include "stages/crawl/crawl_pixel.h"

#include <gtest/gtest.h>

#include "core/frame_size_testing.h"

#include <cmath>
#include <vector>

#include "app/headless/headless_toolkit.h"
#include "core/frame_image.h"
#include "core/lifecycle_state.h"
#include "core/numeric.h"
#include "core/pixel_dispatch.h"
#include "core/preview_state.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/workers.h"
#include "stages/crawl/crawl_layout.h"
#include "stages/crawl/crawl_state.h"
#include "stages/crawl/crawl_test_font.h"
#include "stages/crawl/starfield.h"

namespace {

using crawl::CrawlChar;
using crawl::CrawlChars;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class CrawlPixelTest : public ::testing::Test {
 protected:
  ScopedFrameSize frameSize{320, 180, 136};
  void SetUp() override {
    savedFont = cbf::CbfCrawl;
    cbf::CbfCrawl = font.data();
    raster::RasterSubPixels = 4;
    crawl::TitleOpacity = 0;
    crawl::TitleDist = 1;
    crawl::CrawlOpacity = 1;
    starfield::AutoStarfield = true;
    driver::StarsImageReady = false;
  }
  void TearDown() override {
    cbf::CbfCrawl = savedFont;
    driver::StarsImageReady = false;
    starfield::AutoStarfield = true;
  }
  // Lays the text out and shows it as the crawl preview does: the last row
  // at the bottom of the picture.
  void showText(const std::u32string& s) {
    const std::vector<int32_t> text = crawltest::longStr(s);
    crawl::layoutCrawlText(text.data(), font.data());
    crawl::CrawlBottomEdge = crawl::calcCrawlBottom();
  }
  // The image pixel that shows crawl point (x, y).
  static void pixelOf(double x, double y, int32_t& px, int32_t& py) {
    crawl::crawlFwdPerspective(x, y, crawl::CrawlBottomEdge);
    px = int32_t(frame::screenToPixelX(x));
    py = int32_t(frame::ImageHeiLetterBox + (0.5 - y) * frame::ImageHeiUsed);
  }
  Rgb draw(bool render, int32_t x, int32_t y) {
    unsigned char r = 1, g = 1, b = 1;
    if (render) crawl::drawCrawlPixelRender(&r, &g, &b, x, y, scratch);
    else crawl::drawCrawlPixelPreview(&r, &g, &b, x, y, scratch);
    return {r, g, b};
  }
  std::vector<unsigned char> font = crawltest::makeFont();
  cbf::Cbf savedFont = nullptr;
  PixelScratch scratch;
};

TEST_F(CrawlPixelTest, PixelInsideAFullGlyphHasTheInkColour) {
  showText(U"MMM");
  const crawl::CrawlBox& m = CrawlChar[1];
  int32_t x, y;
  pixelOf((m.left + m.right) / 2, (m.top + m.bottom) / 2, x, y);
  // The glyph must cover the pixel and its neighbours for the test to mean it.
  int32_t left, right, unused;
  pixelOf(m.left, m.bottom, left, unused);
  pixelOf(m.right, m.bottom, right, unused);
  ASSERT_GT(right - left, 6);

  EXPECT_EQ(draw(false, x, y), (Rgb{255, 223, 0}));
  // In a render the crawl text hides the stars behind it.
  std::vector<unsigned char> stars(size_t(frame::ImageWid) * frame::ImageHei * 3, 200);
  driver::CrawlBufferStars = stars.data();
  driver::StarsImageReady = true;
  EXPECT_EQ(draw(true, x, y), (Rgb{255, 223, 0}));
  // Half strength lets half the stars through.
  crawl::CrawlOpacity = 0.5;
  EXPECT_EQ(draw(true, x, y), (Rgb{int(100 + 127.5), int(100 + 111.5), 100}));
  driver::CrawlBufferStars = nullptr;
}

TEST_F(CrawlPixelTest, BackgroundByStarSetting) {
  showText(U"M");
  const int32_t x = 3, y = frame::ImageHeiLetterBox + 60;  // far from the text
  numeric::seedRandom(true, 5);
  starfield::generateStarfield();
  // A bright spot right on the pixel, so "black" means something.
  starfield::Star[150] = {frame::pixelToScreenX(x + 0.5), frame::pixelToScreenY(y + 0.5), 4e-6};
  starfield::createSubStarRanges();

  EXPECT_EQ(draw(false, x, y), (Rgb{0, 0, 0}));  // previews show no stars

  double s = 0;
  for (int m = 0; m < 4; m++)
    for (int i = 0; i < 4; i++)
      s += starfield::starLev(y, frame::pixelToScreenX(x + (i + 0.5) / 4),
                              frame::pixelToScreenY(y + (m + 0.5) / 4)) / 16;
  ASSERT_GT(s, 0.2);
  const int v = int(std::min(1.0, s) * 255);
  EXPECT_EQ(draw(true, x, y), (Rgb{v, v, v}));

  std::vector<unsigned char> stars(size_t(frame::ImageWid) * frame::ImageHei * 3, 0);
  stars[size_t(y) * frame::ImageWid + x] = 77;  // the red plane counts
  driver::CrawlBufferStars = stars.data();
  driver::StarsImageReady = true;
  EXPECT_EQ(draw(true, x, y), (Rgb{77, 77, 77}));
  driver::CrawlBufferStars = nullptr;
  driver::StarsImageReady = false;

  // A custom image is stretched over the picture area, nearest pixel.
  starfield::AutoStarfield = false;
  ASSERT_TRUE(starfield::createStarfieldBitmap(40, 17));
  const int32_t row = int32_t(60.0 / 136 * 17), column = int32_t(3.0 / 320 * 40);
  const size_t at = size_t(row) * starfield::CustomStarfieldRowBytes + column;
  starfield::CustomStarfieldBitmapPlanes[0][at] = 10;
  starfield::CustomStarfieldBitmapPlanes[1][at] = 20;
  starfield::CustomStarfieldBitmapPlanes[2][at] = 30;
  EXPECT_EQ(draw(true, x, y), (Rgb{10, 20, 30}));
  EXPECT_EQ(draw(false, x, y), (Rgb{0, 0, 0}));
}

TEST_F(CrawlPixelTest, LetterboxIsBlack) {
  showText(U"M");
  std::vector<unsigned char> stars(size_t(frame::ImageWid) * frame::ImageHei * 3, 200);
  driver::CrawlBufferStars = stars.data();
  driver::StarsImageReady = true;
  for (int32_t y : {0, frame::ImageHeiLetterBox - 1, frame::ImageHeiLetterBox + frame::ImageHeiUsed,
                    frame::ImageHei - 1})
    EXPECT_EQ(draw(true, 100, y), (Rgb{0, 0, 0})) << "row " << y;
  EXPECT_EQ(draw(true, 100, frame::ImageHeiLetterBox), (Rgb{200, 200, 200}));
  driver::CrawlBufferStars = nullptr;
}

TEST(CrawlSampleCount, TopRowsGetSixteenSampleRows) {
  struct Case {
    int32_t n, pictureRow, t;
  };
  for (const Case& c : {Case{4, 0, 16}, Case{4, 49, 16}, Case{4, 50, 4}, Case{1, 0, 1},
                        Case{1, 200, 1}, Case{2, 10, 4}, Case{2, 60, 2}, Case{3, 0, 9}})
    EXPECT_EQ(crawl::crawlSampleCount(c.n, c.pictureRow), c.t)
        << "n " << c.n << " row " << c.pictureRow;
}

// Coverage straight from its definition: every sample searches all boxes
// and decodes its glyph row from the start.
double referenceCoverage(int32_t x, int32_t y, int32_t n) {
  const int32_t p = y - frame::ImageHeiLetterBox;
  const int32_t t = p < 50 ? std::min(n * n, 16) : n;
  const int32_t H = cbf::cbfHeight(cbf::CbfCrawl);
  const double edge = crawl::CrawlBottomEdge;
  double sum = 0;
  for (int32_t k = 0; k < t; k++)
    for (int32_t j = 0; j < t; j++) {
      const double xs = frame::pixelToScreenX(x + (j + 0.5) / t);
      const double ys = frame::pixelToScreenY(y + (k + 0.5) / t);
      const double yc = (-1.15 / (ys - 0.65) - 1) / 0.8 + edge;
      const double xc = ((yc - edge) * 0.8 + 1) / 1.25 * xs;
      if (xc < -1 || xc > 1 || yc > 0 || yc < CrawlChar[CrawlChars - 1].bottom) continue;
      for (int32_t i = 0; i < CrawlChars; i++) {
        const crawl::CrawlBox& b = CrawlChar[i];
        if (!(b.left <= xc && xc < b.right && b.bottom <= yc && yc < b.top)) continue;
        int32_t code = b.code;
        const int32_t W = cbf::cbfWidth(cbf::CbfCrawl, code);
        const int32_t u = std::min(int32_t(W * (xc - b.left) / (b.right - b.left)), W - 1);
        const int32_t r = std::min(int32_t(H * (b.top - yc) / (b.top - b.bottom)), H - 1);
        CbfDecoderState fresh;
        sum += cbf::cbfDecode(cbf::CbfCrawl, fresh, code, r, u) / double(t * t);
        break;
      }
    }
  return sum / 255;
}

TEST_F(CrawlPixelTest, CoverageMatchesTheDirectSampling) {
  ScopedFrameSize smallFrame(160, 100, 80);
  const std::vector<int32_t> text = crawltest::longStr(
      U"A CRAWL\rqueer jumping foxes, quick brown dogs and a lazy quilt of patterned "
      U"glyphs that wrap over several rows\r\rQ\u4e00Q aq qa\rEND OF IT");
  crawl::layoutCrawlText(text.data(), font.data());
  for (double edge : {crawl::calcCrawlBottom(), -1.7}) {
    for (int32_t n : {1, 4}) {
      SCOPED_TRACE(::testing::Message() << "edge " << edge << " n " << n);
      crawl::CrawlBottomEdge = edge;
      crawl::buildCrawlRowArray(n);
      double total = 0;
      int mismatches = 0;
      for (int32_t y = frame::ImageHeiLetterBox; y < frame::ImageHeiLetterBox + 80; y++)
        for (int32_t x = 0; x < frame::ImageWid; x++) {
          const double want = referenceCoverage(x, y, n);
          const double got = crawl::crawlCoverage(x, y, n, scratch);
          mismatches += got != want;  // the same samples, summed in the same order
          total += want;
        }
      EXPECT_EQ(mismatches, 0);
      EXPECT_GT(total, 50);  // the text was actually on screen
    }
  }
}

// A new layout with boxes where the old ones stood but other glyphs in them
// reads the new glyphs, not what the same pixel noted in the old layout.
TEST_F(CrawlPixelTest, RelayoutWithTheSameBoxesReadsTheNewGlyphs) {
  ScopedFrameSize smallFrame(160, 100, 80);
  const std::vector<int32_t> first = crawltest::longStr(U"abab abab abab");
  const std::vector<int32_t> second = crawltest::longStr(U"cdcd cdcd cdcd");
  int mismatches = 0, differing = 0;
  for (int32_t y = frame::ImageHeiLetterBox; y < frame::ImageHeiLetterBox + 80; y++)
    for (int32_t x = 0; x < frame::ImageWid; x++) {
      double want[2] = {0, 0};
      for (int i = 0; i < 2; i++) {
        crawl::layoutCrawlText((i == 0 ? first : second).data(), font.data());
        crawl::CrawlBottomEdge = crawl::calcCrawlBottom();
        crawl::buildCrawlRowArray(4);
        want[i] = referenceCoverage(x, y, 4);
        mismatches += crawl::crawlCoverage(x, y, 4, scratch) != want[i];
      }
      differing += want[0] != want[1];
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(differing, 100);  // the two texts do read differently
}

// Workers draw the crawl together; nothing readied the row ranges before the
// launch, so the first worker rebuilds them while the others wait.
class CrawlWorkersTest : public CrawlPixelTest {
 protected:
  void SetUp() override {
    CrawlPixelTest::SetUp();
    toolkit::TheToolkit = &tk;
    tk.printAlerts = false;
    lifecycle::DisclaimerAgreed = true;
    preview::UserContentChanged_EverCalled = true;
    driver::WhichPreview = 5;
    frame::createBitmap();
    raster::nullRaster(true, true);
    workers::WorkerCountOverride = 4;
  }
  void TearDown() override {
    workers::killRenderingThreads();
    workers::WorkerCountOverride = 0;
    driver::WhichPreview = 0;
    CrawlPixelTest::TearDown();
  }
  HeadlessToolkit tk;
};

TEST_F(CrawlWorkersTest, PassDrawsWhatOneThreadDraws) {
  showText(U"THE END\rof a crawl drawn by several workers at once, row by row, "
           U"in two passes\rDONE");
  raster::forceRasterWholeImage(true, true);
  crawl::forceCrawlRowArrayCreation();
  workers::launchRenderingThreads(1);
  workers::waitForWorkers();
  crawl::forceCrawlRowArrayCreation();
  workers::launchRenderingThreads(4);
  workers::waitForWorkers();
  ASSERT_EQ(raster::countMarked(1), 0);
  const std::vector<unsigned char> drawn = frame::PreviewBitmap;

  PixelScratch own;
  int wrong = 0, inked = 0;
  for (int32_t y = 0; y < frame::ImageHei; y++)
    for (int32_t x = 0; x < frame::ImageWid; x++) {
      unsigned char rgb[3];
      crawl::drawCrawlPixelPreview(&rgb[0], &rgb[1], &rgb[2], x, y, own);
      for (int c = 0; c < 3; c++)
        wrong += drawn[size_t(c) * frame::PreviewRowBytes * frame::ImageHei +
                       size_t(y) * frame::PreviewRowBytes + x] != rgb[c];
      inked += rgb[0] > 0;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(inked, 500);
}

}  // namespace
