#include "stages/crawl/crawl_pixel.h"

#include <gtest/gtest.h>

#include "core/frame_size_testing.h"

#include <algorithm>
#include <cmath>
#include <optional>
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

// A font whose capitals hold, in every glyph row, fill runs of both levels,
// a literal stretch and single columns of alternating fill, so that runs
// begin and end inside the glyph; small letters are all literal runs.
std::vector<unsigned char> mixedRunFont() {
  std::vector<std::optional<cbf::CbfGlyph>> slots(128);
  const auto glyph = [](int32_t width, auto value) {
    cbf::CbfGlyph g;
    g.width = width;
    for (int32_t row = 0; row < crawltest::FontHeight; row++)
      for (int32_t col = 0; col < width; col++) g.coverage.push_back(uint8_t(value(col, row)));
    return g;
  };
  slots[1] = glyph(6, [](int32_t, int32_t) { return 255; });
  slots[' '] = glyph(4, [](int32_t, int32_t) { return 0; });
  for (int32_t c = 'A'; c <= 'Z'; c++)
    slots[c] = glyph(9 + c % 3, [c](int32_t col, int32_t row) {
      if (col < 2) return 0;
      if (col < 4) return 255;
      if (col < 6) return (col * 40 + row * 13 + c) % 254 + 1;
      return col % 2 ? 255 : 0;
    });
  for (int32_t c = 'a'; c <= 'z'; c++)
    slots[c] = glyph(6, [c](int32_t col, int32_t row) {
      return crawltest::smallLetterCoverage(c, col, row);
    });
  std::vector<unsigned char> bytes = *cbf::writeCbf(crawltest::FontHeight, slots);
  cbf::prepareBitmapFont(bytes);
  return bytes;
}

// Where the samples of a picture row lie: its sample count, row ranges and
// screen x table.
struct SampleRows {
  int32_t t;
  crawl::BoxRange* ranges;
  const double* xs;
};
SampleRows sampleRowsOf(int32_t y, int32_t n) {
  const int32_t p = y - frame::ImageHeiLetterBox;
  if (p < crawl::CrawlHiRows)
    return {crawl::crawlSampleCount(n, p), crawl::CrawlRowHi[p], crawl::CrawlSampleXHi};
  return {crawl::crawlSampleCount(n, p), crawl::CrawlRow[y], crawl::CrawlSampleX};
}

// A pixel's coverage bytes summed sample by sample from the boxes and row
// ranges as they stand: each sample looks through its range for the box
// holding it and decodes its glyph row from the start.
int32_t plainTotal(int32_t x, int32_t y, int32_t n) {
  const SampleRows rows = sampleRowsOf(y, n);
  int32_t total = 0;
  for (int32_t k = 0; k < rows.t; k++) {
    const crawl::BoxRange& range = rows.ranges[k];
    for (int32_t j = 0; j < rows.t; j++) {
      const double xc = range.scale * rows.xs[x * rows.t + j];
      if (xc < -1 || xc > 1) continue;
      for (int32_t i = range.first; i < range.end; i++) {
        const crawl::CrawlBox& b = CrawlChar[i];
        if (!(b.left <= xc && xc < b.right)) continue;
        const int32_t u = std::min(int32_t(b.glyphWidth * (xc - b.left) / (b.right - b.left)),
                                   b.glyphWidth - 1);
        CbfDecoderState fresh;
        total += cbf::cbfDecode(crawl::CrawlFont, fresh, b.glyph, range.glyphRow, u);
        break;
      }
    }
  }
  return total;
}

// Whole-picture comparison of the drawn coverage with the plain sum, row by
// row from the top (or from the bottom); counts the pixels that differ and
// adds up the coverage seen.
struct Comparison {
  int mismatches = 0;
  double coverage = 0;
};
Comparison compareWithPlainSums(int32_t n, PixelScratch& scratch, bool upwards = false) {
  Comparison c;
  for (int32_t i = 0; i < frame::ImageHeiUsed; i++) {
    const int32_t y = frame::ImageHeiLetterBox + (upwards ? frame::ImageHeiUsed - 1 - i : i);
    for (int32_t x = 0; x < frame::ImageWid; x++) {
      const int32_t t = sampleRowsOf(y, n).t;
      const int32_t total = plainTotal(x, y, n);
      const double want = total == 0 ? 0 : total * (1.0 / (t * t)) / 255;
      const double got = crawl::crawlCoverage(x, y, n, scratch);
      c.mismatches += got != want;
      c.coverage += want;
    }
  }
  return c;
}

// What the boxes were moved to: how many samples now lie exactly on a box's
// left or right edge, or on a glyph column boundary (to rounding), and how
// many sample rows reach crawl x -1 or 1 exactly.
struct Snapped {
  int onLeft = 0, onRight = 0, onColumn = 0, onMargin = 0;
};

// Moves box edges onto samples: for each box, the first sample row (from the
// top of the picture) that meets it picks one of its samples inside it and
// puts the box's left edge at that sample's glyph column boundary, then
// `ulps` steps further; every other box first has its right edge put
// exactly on its last sample. The boxes keep their order.
Snapped snapBoxesToSamples(int32_t n, int ulps) {
  Snapped snapped;
  std::vector<bool> done(size_t(CrawlChars), false);
  for (int32_t y = frame::ImageHeiLetterBox; y < frame::ImageHeiLetterBox + frame::ImageHeiUsed; y++) {
    const SampleRows rows = sampleRowsOf(y, n);
    const int32_t samples = frame::ImageWid * rows.t;
    for (int32_t k = 0; k < rows.t; k++) {
      const crawl::BoxRange& range = rows.ranges[k];
      for (int32_t i = range.first; i < range.end; i++) {
        if (done[size_t(i)]) continue;
        crawl::CrawlBox& b = CrawlChar[i];
        const auto at = [&](int32_t s) { return range.scale * rows.xs[s]; };
        int32_t s0 = 0;
        while (s0 < samples && at(s0) < std::max(b.left, -1.0)) s0++;
        int32_t s1 = s0;
        while (s1 + 1 < samples && at(s1 + 1) < b.right && at(s1 + 1) <= 1) s1++;
        if (s0 >= samples || at(s0) >= b.right || at(s0) > 1 || s1 - s0 < 2) continue;
        done[size_t(i)] = true;
        const int32_t s = i % 3 == 0 ? s0 : (s0 + s1) / 2;
        if (i % 2 == 0) b.right = at(s1);
        const double x = at(s), w = b.glyphWidth;
        const double c = std::floor(w * (x - b.left) / (b.right - b.left));
        double left = c == 0 ? x : (w * x - c * b.right) / (w - c);
        for (int d = 0; d < std::abs(ulps); d++) left = std::nextafter(left, ulps > 0 ? 2.0 : -2.0);
        b.left = left;
        b.columnFactor = b.glyphWidth / (b.right - b.left);
      }
    }
  }
  for (int32_t y = frame::ImageHeiLetterBox; y < frame::ImageHeiLetterBox + frame::ImageHeiUsed; y++) {
    const SampleRows rows = sampleRowsOf(y, n);
    for (int32_t k = 0; k < rows.t; k++) {
      const crawl::BoxRange& range = rows.ranges[k];
      for (int32_t s = 0; s < frame::ImageWid * rows.t; s++) {
        const double x = range.scale * rows.xs[s];
        for (int32_t i = range.first; i < range.end; i++) {
          const crawl::CrawlBox& b = CrawlChar[i];
          snapped.onLeft += x == b.left;
          snapped.onRight += x == b.right;
          const double column = b.glyphWidth * (x - b.left) / (b.right - b.left);
          snapped.onColumn += x > b.left && x < b.right &&
                              std::abs(column - std::round(column)) < 1e-12;
        }
      }
    }
  }
  return snapped;
}

// Sets the scale of one sample row in every few picture rows so that one of
// its samples lands on crawl x 1 exactly (or -1, every other time).
int snapSampleRowsToMargins(int32_t n) {
  int hits = 0;
  for (int32_t y = frame::ImageHeiLetterBox; y < frame::ImageHeiLetterBox + frame::ImageHeiUsed;
       y += 3) {
    const SampleRows rows = sampleRowsOf(y, n);
    crawl::BoxRange& range = rows.ranges[y % rows.t];
    if (range.first >= range.end) continue;
    const double margin = (y / 3) % 2 ? 1.0 : -1.0;
    int32_t best = 0;
    for (int32_t s = 1; s < frame::ImageWid * rows.t; s++)
      if (std::abs(range.scale * rows.xs[s] - margin) < std::abs(range.scale * rows.xs[best] - margin))
        best = s;
    // A step of the scale towards the margin moves the product by about one
    // unit in the last place.
    double scale = margin / rows.xs[best];
    for (int d = 0; d < 8 && scale * rows.xs[best] != margin; d++) {
      const bool raise = (scale * rows.xs[best] < margin) == (rows.xs[best] > 0);
      scale = std::nextafter(scale, raise ? 1e9 : -1e9);
    }
    if (scale * rows.xs[best] != margin || !(scale > 0)) continue;
    range.scale = scale;
    hits++;
  }
  return hits;
}

// The coverage of every pixel, summed a whole row at a time, equals the sum
// of its samples taken one by one: in the top rows and below, at several
// sample counts, and with samples right on box edges, on glyph column and run
// boundaries and on the margins.
TEST_F(CrawlPixelTest, RowTotalsEqualThePlainSampleSums) {
  ScopedFrameSize smallFrame(160, 100, 80);
  const std::vector<unsigned char> mixed = mixedRunFont();
  enum class Snap { None, Edges, Margins };
  struct Case {
    const char32_t* text;
    double edge;  // 0: the crawl preview's position
    int32_t n;
    Snap snap;
    int ulps;
  };
  const char32_t* const prose =
      U"A CRAWL\rqueer jumping foxes, quick brown dogs and a lazy quilt of patterned "
      U"glyphs that wrap over several rows\r\rQ\u4e00Q aq qa\rEND OF IT";
  const char32_t* const capitals =
      U"CHAPTER ONE\rTHE MIXED RUNS OF EVERY CAPITAL LETTER FILL WHOLE ROWS OF THE "
      U"CRAWL FROM MARGIN TO MARGIN\rand a lower line\rLAST";
  // A character wider than a row sticks out past the right margin.
  const char32_t* const wide = U"ab\r#\rcd\r#";
  const Case cases[] = {
      {prose, 0, 4, Snap::None, 0},        {prose, -1.7, 4, Snap::None, 0},
      {prose, 0, 1, Snap::None, 0},        {prose, -1.7, 2, Snap::None, 0},
      {prose, 0, 3, Snap::None, 0},        {capitals, 0, 4, Snap::None, 0},
      {capitals, -2.5, 4, Snap::None, 0},  {capitals, 0, 4, Snap::Edges, 0},
      {capitals, 0, 4, Snap::Edges, 1},    {capitals, 0, 4, Snap::Edges, -1},
      {capitals, -2.5, 1, Snap::Edges, 0}, {prose, 0, 4, Snap::Edges, 0},
      {prose, -1.7, 3, Snap::Edges, 1},    {capitals, 0, 4, Snap::Margins, 0},
      {prose, -1.7, 1, Snap::Margins, 0},  {wide, 0, 4, Snap::Margins, 0},
      {wide, -0.6, 1, Snap::Margins, 0},
  };
  Snapped seen;
  int margins = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.text == prose ? "prose" : c.text == wide ? "wide" : "capitals") << " edge "
                                      << c.edge << " n " << c.n << " snap " << int(c.snap)
                                      << " ulps " << c.ulps);
    const std::vector<int32_t> text = crawltest::longStr(c.text);
    crawl::layoutCrawlText(text.data(), c.text == capitals ? mixed.data() : font.data());
    crawl::CrawlBottomEdge = c.edge != 0 ? c.edge : crawl::calcCrawlBottom();
    crawl::buildCrawlRowArray(c.n);
    if (c.snap == Snap::Edges) {
      const Snapped s = snapBoxesToSamples(c.n, c.ulps);
      seen.onLeft += s.onLeft;
      seen.onRight += s.onRight;
      seen.onColumn += s.onColumn;
      for (int32_t i = 1; i < CrawlChars; i++)
        if (CrawlChar[i].top == CrawlChar[i - 1].top)
          ASSERT_LE(CrawlChar[i - 1].right, CrawlChar[i].left) << "box " << i;
    } else if (c.snap == Snap::Margins) {
      margins += snapSampleRowsToMargins(c.n);
    }
    crawl::CrawlRowSerial++;  // the boxes and ranges were changed by hand
    const Comparison result = compareWithPlainSums(c.n, scratch);
    EXPECT_EQ(result.mismatches, 0);
    EXPECT_GT(result.coverage, 50);  // the text was actually on screen
  }
  // The moved edges did put samples where the walk must decide exactly.
  EXPECT_GT(seen.onLeft, 20);
  EXPECT_GT(seen.onRight, 20);
  EXPECT_GT(seen.onColumn, 50);
  EXPECT_GT(margins, 10);
}

// A worker keeps one row's totals from pixel to pixel; whatever changes
// between passes (layout, position, sample count) is read afresh, even for
// the row it last summed: every pass starts on the row the one before ended
// on.
TEST_F(CrawlPixelTest, RowTotalsFollowEachPass) {
  ScopedFrameSize smallFrame(160, 100, 80);
  const std::vector<int32_t> first = crawltest::longStr(U"abab abab abab\rQQQQ");
  const std::vector<int32_t> second = crawltest::longStr(U"cdcd cdcd cdcd\rMMMM");
  struct Pass {
    const std::vector<int32_t>* text;
    double edge;
    int32_t n;
  };
  const Pass passes[] = {{&first, 0, 1},     {&first, 0, 4},      {&second, 0, 4},
                         {&second, -0.9, 4}, {&second, -0.9, 1}, {&first, -0.9, 4}};
  const std::vector<int32_t>* laidOut = nullptr;
  std::vector<double> previous;
  int changed = 0;
  bool upwards = false;
  for (const Pass& pass : passes) {
    SCOPED_TRACE(::testing::Message() << "edge " << pass.edge << " n " << pass.n);
    if (pass.text != laidOut) crawl::layoutCrawlText(pass.text->data(), font.data());
    laidOut = pass.text;
    crawl::CrawlBottomEdge = pass.edge != 0 ? pass.edge : crawl::calcCrawlBottom();
    crawl::forceCrawlRowArrayCreation();
    raster::RasterSubPixels = pass.n;
    crawl::readyCrawlRowArray(pass.n);
    EXPECT_EQ(compareWithPlainSums(pass.n, scratch, upwards).mismatches, 0);
    upwards = !upwards;
    std::vector<double> drawn;
    for (int32_t y = frame::ImageHeiLetterBox; y < frame::ImageHeiLetterBox + frame::ImageHeiUsed; y++)
      for (int32_t x = 0; x < frame::ImageWid; x++) {
        const int32_t t = sampleRowsOf(y, pass.n).t;
        const int32_t total = plainTotal(x, y, pass.n);
        drawn.push_back(total == 0 ? 0 : total * (1.0 / (t * t)) / 255);
      }
    changed += drawn != previous;
    previous = drawn;
  }
  EXPECT_EQ(changed, 6);  // every pass shows something new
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
