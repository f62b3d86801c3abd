#include "stages/crawl/crawl_pixel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/frame_image.h"
#include "core/render_driver.h"
#include "core/raster.h"
#include "stages/crawl/crawl_layout.h"
#include "stages/crawl/crawl_state.h"
#include "stages/crawl/starfield.h"
#include "stages/title/title_pixel.h"
#include "text/cbf_font.h"

namespace crawl {

namespace {

// How much of the pixel the title covers (cover: inside a letter, band or
// core; band: inside its ink band), 0..1 each.
struct TitleCoverage {
  double cover = 0, band = 0;
};

// The title's part of the pixel: the title stage builds its node rows for
// the row (once, under the row flag) and measures the pixel's coverage.
TitleCoverage titleCoverage(int32_t x, int32_t y, PixelScratch& scratch) {
  const title::TitleCoverage measured = title::titleCoverage(x, y, scratch);
  return {measured.cover, measured.band};
}

// A star buffer byte as a level: v / 255, looked up rather than divided.
const std::array<double, 256> StarByteLevel = [] {
  std::array<double, 256> levels{};
  for (int32_t v = 0; v < 256; v++) levels[size_t(v)] = v / 255.0;
  return levels;
}();

// Brightness 0..1 of the automatic starfield at the pixel.
inline double autoStarLevel(int32_t x, int32_t y, const unsigned char* starBuffer) {
  if (driver::StarsImageReady && starBuffer)
    return StarByteLevel[starBuffer[size_t(y) * size_t(frame::ImageWid) + size_t(x)]];
  const int32_t n = raster::RasterSubPixels;
  const double weight = 1.0 / (n * n);
  double s = 0;
  for (int32_t m = 0; m < n; m++) {
    const double ys = frame::pixelToScreenY(y + (m + 0.5) / n);
    for (int32_t i = 0; i < n; i++)
      s += starfield::starLev(y, frame::pixelToScreenX(x + (i + 0.5) / n), ys) * weight;
  }
  return s;
}

// What the full-weight composition makes of a star byte when nothing is on
// it: min(1, level * 1) * 255, with no ink added.
const std::array<unsigned char, 256> StarsAlone = [] {
  std::array<unsigned char, 256> bytes{};
  for (int32_t v = 0; v < 256; v++)
    bytes[size_t(v)] = static_cast<unsigned char>(
        std::min(255, int32_t(std::min(1.0, v / 255.0 * 1.0) * 255)));
  return bytes;
}();

// Glyph column of a sample: truncation of width * (xc - left) / (right - left).
// The product with a per-box factor is within 1e-11 of that quotient (a few
// rounding steps on values below 32768), so wherever it is not that close to
// a whole number it truncates the same way, and the division is needed only
// for the rest.
inline int32_t glyphColumn(const CrawlBox& box, double xc) {
  const double fast = (xc - box.left) * box.columnFactor;
  const double whole = double(int32_t(fast));
  const double part = fast - whole;
  const int32_t u = part > 1e-9 && part < 1 - 1e-9
                        ? int32_t(whole)
                        : int32_t(box.glyphWidth * (xc - box.left) / (box.right - box.left));
  return u < box.glyphWidth - 1 ? u : box.glyphWidth - 1;
}

// cbfDecode's answer when the state already stands in the run holding u of
// the same glyph row (its loop would stop at once); otherwise cbfDecode.
inline uint8_t decodeAt(cbf::Cbf font, CbfDecoderState& state, int32_t glyph, int32_t row,
                        int32_t u) {
  if (state.character == glyph && state.row == row && u >= state.runStart &&
      u < state.runStart + *state.cursor)
    return state.literal ? state.cursor[1 + (u - state.runStart)] : state.fillValue;
  return cbf::cbfDecode(font, state, glyph, row, u);
}

// The first index in [lo, hi) at which a predicate that never turns false
// again along the indices holds, or hi. Probed first at the guess and
// beside it, then in steps doubling away from it, then by halving: a good
// guess costs two probes, a bad one only a few more. The answer rests on
// the probes alone.
template <class Holds>
inline int32_t firstHolding(int32_t lo, int32_t hi, double guess, Holds holds) {
  if (lo >= hi) return hi;
  const int32_t g = !(guess > lo) ? lo : guess < hi - 1 ? int32_t(guess) : hi - 1;
  int32_t a = lo, b = hi;  // false below a, true at b (or b is hi)
  if (holds(g)) {
    b = g;
    for (int32_t step = 1; b - step >= a; step *= 2) {
      if (!holds(b - step)) {
        a = b - step + 1;
        break;
      }
      b -= step;
    }
  } else {
    a = g + 1;
    for (int32_t step = 1; a + step - 1 < b; step *= 2) {
      const int32_t p = a + step - 1;
      if (holds(p)) {
        b = p;
        break;
      }
      a = p + 1;
    }
  }
  while (a < b) {
    const int32_t m = a + (b - a) / 2;
    if (holds(m))
      b = m;
    else
      a = m + 1;
  }
  return a;
}

// One sample row of an image row: sample s (pixel s / t, sample column
// s % t) lies at crawl x scale * xs[s], never falling as s rises, so each
// test below holds from some sample on and the row splits into stretches
// found by search rather than sample by sample.
struct SampleRow {
  const double* xs;
  double scale;
  int32_t t;
  double samplesPerX, firstSample;  // a straight fit of s against crawl x
  double at(int32_t s) const { return scale * xs[s]; }
  // Where crawl x reaches xc, roughly: a guess for firstHolding.
  double guess(double xc) const { return xc * samplesPerX - firstSample; }
};

// The sample rows' straight fit: screen x rises by about the same step from
// each sample to the next.
SampleRow sampleRow(const double* xs, int32_t samples, int32_t t, double scale) {
  const double step = samples > 1 ? (xs[samples - 1] - xs[0]) / (samples - 1) : 1;
  return {xs, scale, t, 1 / (scale * step), xs[0] / step};
}

// Adds value to the totals of the pixels holding samples [s, e), t samples
// to a pixel (T: t when known here, else 0).
template <int32_t T>
inline void addSamples(int32_t* total, int32_t t, int32_t s, int32_t e, int32_t value) {
  if (T != 0) t = T;
  const int32_t p = s / t, q = (e - 1) / t;
  if (p == q) {
    total[p] += value * (e - s);
    return;
  }
  total[p] += value * ((p + 1) * t - s);
  for (int32_t x = p + 1; x < q; x++) total[x] += value * t;
  total[q] += value * (e - q * t);
}

// Adds the coverage bytes of one sample row's samples [lo, hi), all within
// crawl x -1..1, to the pixel totals. Each sample reads the first box of the
// range whose right edge lies beyond it; left of that box it reads 0, past
// the last box nothing more. Within a box the glyph column never falls, so
// a run of the glyph row (one column of a literal run) holds a stretch of
// samples that read one value.
template <int32_t T>
void addSampleRow(const SampleRow& row, const BoxRange& range, int32_t lo, int32_t hi,
                  CbfDecoderState& state, int32_t* total) {
  const cbf::Cbf font = CrawlFont;
  const CrawlBox* box = CrawlChar + range.first;
  const CrawlBox* const end = CrawlChar + range.end;
  const CrawlBox* measured = nullptr;
  double columnWidth = 0;  // of the box measured, for guesses only
  // Where the decoder stood before belongs to another row, maybe another
  // layout or font: the walk starts afresh at the left.
  state = CbfDecoderState();
  int32_t s = lo;
  while (s < hi) {
    const double xc = row.at(s);
    while (box < end && box->right <= xc) box++;
    if (box == end) return;
    const CrawlBox& b = *box;
    if (xc < b.left) {
      const double left = b.left;
      s = firstHolding(s + 1, hi, row.guess(left), [&](int32_t i) { return row.at(i) >= left; });
      continue;
    }
    if (measured != box) {
      measured = box;
      columnWidth = 1 / b.columnFactor;
    }
    const int32_t u = glyphColumn(b, xc);
    const uint8_t value = decodeAt(font, state, b.glyph, range.glyphRow, u);
    const int32_t runEnd = state.literal ? u + 1 : state.runStart + *state.cursor;
    const double edge = std::min(b.right, b.left + runEnd * columnWidth);
    const int32_t next = firstHolding(s + 1, hi, row.guess(edge), [&](int32_t i) {
      const double x = row.at(i);
      return x >= b.right || glyphColumn(b, x) >= runEnd;
    });
    if (value != 0) addSamples<T>(total, row.t, s, next, value);
    s = next;
  }
}

static_assert(MaxRowColumns >= MaxCrawlColumns, "a row's totals hold every sampled column");

// Sums the coverage bytes of every pixel of image row y (t x t samples each)
// into the worker's row totals. The sums are of integers, so the order in
// which the samples are visited does not matter.
void fillCrawlRow(int32_t y, int32_t n, PixelScratch& scratch) {
  CrawlRowTotals& totals = scratch.crawlRow;
  totals.row = y;
  totals.serial = CrawlRowSerial;
  totals.first = totals.end = 0;
  const int32_t pictureRow = y - frame::ImageHeiLetterBox;
  const int32_t t = crawlSampleCount(n, pictureRow);
  const BoxRange* ranges = pictureRow < CrawlHiRows ? CrawlRowHi[pictureRow] : CrawlRow[y];
  const double* const xs = pictureRow < CrawlHiRows ? CrawlSampleXHi : CrawlSampleX;
  const int32_t samples = std::min(frame::ImageWid, MaxCrawlColumns) * t;
  if (samples <= 0) return;

  // The samples within crawl x -1..1 of each sample row; the pixels they
  // fall in start at 0.
  SampleRow rows[CrawlHiSampleRows];
  int32_t lo[CrawlHiSampleRows], hi[CrawlHiSampleRows];
  int32_t first = samples, last = 0;
  for (int32_t k = 0; k < t; k++) {
    lo[k] = hi[k] = 0;
    const BoxRange& range = ranges[k];
    if (range.first >= range.end) continue;
    const SampleRow& row = rows[k] = sampleRow(xs, samples, t, range.scale);
    lo[k] = firstHolding(0, samples, row.guess(-1), [&](int32_t i) { return row.at(i) >= -1; });
    hi[k] = firstHolding(lo[k], samples, row.guess(1), [&](int32_t i) { return row.at(i) > 1; });
    if (lo[k] < hi[k]) {
      first = std::min(first, lo[k]);
      last = std::max(last, hi[k]);
    }
  }
  if (first >= last) return;
  totals.first = first / t;
  totals.end = (last - 1) / t + 1;
  std::fill(totals.total + totals.first, totals.total + totals.end, 0);
  // The sample counts in use get their pixel arithmetic by shifts.
  const auto add = t == 4 ? addSampleRow<4> : t == 16 ? addSampleRow<16> : t == 1 ? addSampleRow<1>
                                                                                  : addSampleRow<0>;
  for (int32_t k = 0; k < t; k++)
    if (lo[k] < hi[k]) add(rows[k], ranges[k], lo[k], hi[k], scratch.decoder[k], totals.total);
}

// Column x's total in a filled row; 0 outside the columns it summed.
inline int32_t totalAt(const CrawlRowTotals& totals, int32_t x) {
  return x >= totals.first && x < totals.end ? totals.total[x] : 0;
}

// The pixel's coverage bytes summed over its t x t samples; the coverage is
// that sum * (1 / (t * t)) / 255.
int32_t crawlCoverageTotal(int32_t x, int32_t y, int32_t n, PixelScratch& scratch, int32_t& t) {
  t = crawlSampleCount(n, y - frame::ImageHeiLetterBox);
  CrawlRowTotals& totals = scratch.crawlRow;
  if (totals.row != y || totals.serial != CrawlRowSerial) fillCrawlRow(y, n, scratch);
  return totalAt(totals, x);
}

}  // namespace

namespace {

// The crawl sample weight 1 / (t * t) for each sample count in use.
const std::array<double, CrawlHiSampleRows + 1> SampleWeight = [] {
  std::array<double, CrawlHiSampleRows + 1> weights{};
  for (int32_t t = 1; t <= CrawlHiSampleRows; t++) weights[size_t(t)] = 1.0 / (t * t);
  return weights;
}();

// Crawl coverage 0..1 of a pixel total of t x t samples.
inline double coverageOf(int32_t total, int32_t t) {
  if (total == 0) return 0;
  const double weight = SampleWeight[size_t(t)];
  const double sum = total * weight;
  return sum / 255;
}

// The stars (none in a preview) seen through what the title and the crawl
// leave of them, with the ink of both added.
inline void composeLayers(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                          int32_t y, const unsigned char* starBuffer, bool render, double crawl,
                          const TitleCoverage& title) {
  double stars[3] = {0, 0, 0};
  if (render) {
    const double w = 1 - title.cover * TitleOpacity - crawl * CrawlOpacity;
    if (w > 0) {
      if (starfield::AutoStarfield) {
        const double s = std::min(1.0, autoStarLevel(x, y, starBuffer) * w) * 255;
        stars[0] = stars[1] = stars[2] = s;
      } else if (starfield::customStarfieldLoaded()) {
        // One sample per pixel; the image is stretched over the picture area.
        const int32_t row = int32_t(double(y - frame::ImageHeiLetterBox) / frame::ImageHeiUsed *
                                    starfield::CustomStarfieldHei);
        const int32_t column =
            int32_t(double(x) / frame::ImageWid * starfield::CustomStarfieldWid);
        const size_t at = size_t(row) * size_t(starfield::CustomStarfieldRowBytes) + size_t(column);
        for (int c = 0; c < 3; c++)
          stars[c] = std::min(1.0, starfield::CustomStarfieldBitmapPlanes[c][at] / 255.0 * w) * 255;
      }
    }
  }

  const double ink = title.band * TitleOpacity + crawl * CrawlOpacity;
  *r = static_cast<unsigned char>(std::min(255, int32_t(stars[0] + InkRed * ink)));
  *g = static_cast<unsigned char>(std::min(255, int32_t(stars[1] + InkGreen * ink)));
  *b = static_cast<unsigned char>(std::min(255, int32_t(stars[2] + InkBlue * ink)));
}

}  // namespace

// The pixel composed in full: crawl coverage, title, stars and ink.
void drawCrawlPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x, int32_t y,
                    PixelScratch& scratch, const unsigned char* starBuffer, bool render) {
  if (y < frame::ImageHeiLetterBox || y >= frame::ImageHeiLetterBox + frame::ImageHeiUsed) {
    *r = *g = *b = 0;
    return;
  }
  double crawl = 0;
  if (CrawlChars > 0 && CrawlOpacity > 0) {
    const int32_t n = raster::RasterSubPixels;
    ensureCrawlRowArray(n);
    int32_t t = 0;
    const int32_t total = crawlCoverageTotal(x, y, n, scratch, t);
    crawl = coverageOf(total, t);
  }
  const TitleCoverage title = TitleOpacity > 0 ? titleCoverage(x, y, scratch) : TitleCoverage{};
  composeLayers(r, g, b, x, y, starBuffer, render, crawl, title);
}

double crawlCoverage(int32_t x, int32_t y, int32_t n, PixelScratch& scratch) {
  int32_t t = 0;
  const int32_t total = crawlCoverageTotal(x, y, n, scratch, t);
  return coverageOf(total, t);
}

namespace {

// The two forms the workers call, composed in full. Out of line and with
// the workers' arguments, so that drawPixel below reaches them by a plain
// jump and its own common cases need no call at all.
[[gnu::noinline]] void composeRender(unsigned char* r, unsigned char* g, unsigned char* b,
                                     int32_t x, int32_t y, PixelScratch& scratch) {
  drawCrawlPixel(r, g, b, x, y, scratch, driver::CrawlBufferStars, true);
}
[[gnu::noinline]] void composePreview(unsigned char* r, unsigned char* g, unsigned char* b,
                                      int32_t x, int32_t y, PixelScratch& scratch) {
  drawCrawlPixel(r, g, b, x, y, scratch, nullptr, false);
}

// A render's pixel with crawl ink and no title, over buffered stars, its
// row's totals at hand: drawCrawlPixel without what cannot apply.
[[gnu::noinline]] void composeCrawlOverStars(unsigned char* r, unsigned char* g, unsigned char* b,
                                             int32_t x, int32_t y, PixelScratch& scratch) {
  const int32_t t = crawlSampleCount(raster::RasterSubPixels, y - frame::ImageHeiLetterBox);
  const double crawl = coverageOf(scratch.crawlRow.total[x], t);
  composeLayers(r, g, b, x, y, driver::CrawlBufferStars, true, crawl, TitleCoverage{});
}

// What drawCrawlPixel makes of the pixels that show no title: black outside
// the picture; with the row's crawl totals at hand and no crawl ink here,
// black in a preview or the buffered stars at full weight in a render; with
// ink, the crawl over the buffered stars. Every other pixel, and the first of
// a row, is composed in full.
template <bool Render>
inline void drawPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x, int32_t y,
                      PixelScratch& scratch) {
  if (y < frame::ImageHeiLetterBox || y >= frame::ImageHeiLetterBox + frame::ImageHeiUsed) {
    *r = *g = *b = 0;
    return;
  }
  const auto compose = Render ? composeRender : composePreview;
  if (!(TitleOpacity <= 0) || !std::isfinite(TitleOpacity) || !std::isfinite(CrawlOpacity))
    return compose(r, g, b, x, y, scratch);
  if (CrawlChars > 0 && CrawlOpacity > 0) {
    const CrawlRowTotals& totals = scratch.crawlRow;
    if (CrawlRowSubPixels.load(std::memory_order_acquire) != raster::RasterSubPixels ||
        totals.row != y || totals.serial != CrawlRowSerial)
      return compose(r, g, b, x, y, scratch);
    const int32_t total = totalAt(totals, x);
    if (total != 0) {
      if (!Render || !starfield::AutoStarfield || !driver::StarsImageReady ||
          !driver::CrawlBufferStars)
        return compose(r, g, b, x, y, scratch);
      return composeCrawlOverStars(r, g, b, x, y, scratch);
    }
  }
  if (!Render) {
    *r = *g = *b = 0;
    return;
  }
  const unsigned char* const starBuffer = driver::CrawlBufferStars;
  if (!starfield::AutoStarfield || !driver::StarsImageReady || !starBuffer)
    return compose(r, g, b, x, y, scratch);
  *r = *g = *b = StarsAlone[starBuffer[size_t(y) * size_t(frame::ImageWid) + size_t(x)]];
}

}  // namespace

void drawCrawlPixelRender(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                          int32_t y, PixelScratch& scratch) {
  drawPixel<true>(r, g, b, x, y, scratch);
}

void drawCrawlPixelPreview(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                           int32_t y, PixelScratch& scratch) {
  drawPixel<false>(r, g, b, x, y, scratch);
}

}  // namespace crawl
