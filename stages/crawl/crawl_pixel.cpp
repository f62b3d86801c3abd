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

// Where each sample row of this worker's previous pixel found its first box:
// the next pixel of the row starts looking there. Only a hint, checked
// before use, so it may be stale.
thread_local const CrawlBox* BoxHint[CrawlHiSampleRows] = {};

// Brightness 0..1 of the automatic starfield at the pixel.
double autoStarLevel(int32_t x, int32_t y, const unsigned char* starBuffer) {
  if (driver::StarsImageReady && starBuffer)
    return starBuffer[size_t(y) * size_t(frame::ImageWid) + size_t(x)] / 255.0;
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

// A stretch of one glyph row of one box, in crawl x, that reads a single
// coverage value: every xc in [lo, hi] lies in the box, inside [-1, 1], and
// its glyph column lies in one run of that value. A sample's glyph column
// never falls as xc rises, so checking the two ends proves the whole
// stretch. Noted per sample row for the layout it was found in.
struct ValueSpan {
  const CrawlBox* box = nullptr;
  uint32_t layout = 0;
  int32_t glyphRow = -1;
  double lo = 0, hi = -1;
  uint8_t value = 0;
};
thread_local ValueSpan Span[CrawlHiSampleRows];

// cbfDecode's answer when the state already stands in the run holding u of
// the same glyph row (its loop would stop at once); otherwise cbfDecode.
inline uint8_t decodeAt(cbf::Cbf font, CbfDecoderState& state, int32_t glyph, int32_t row,
                        int32_t u) {
  if (state.character == glyph && state.row == row && u >= state.runStart &&
      u < state.runStart + *state.cursor)
    return state.literal ? state.cursor[1 + (u - state.runStart)] : state.fillValue;
  return cbf::cbfDecode(font, state, glyph, row, u);
}

// The pixel's coverage bytes summed over its t x t samples; the coverage is
// that sum * (1 / (t * t)) / 255.
int32_t crawlCoverageTotal(int32_t x, int32_t y, int32_t n, PixelScratch& scratch, int32_t& t) {
  const cbf::Cbf font = CrawlFont;
  const int32_t pictureRow = y - frame::ImageHeiLetterBox;
  t = crawlSampleCount(n, pictureRow);
  const BoxRange* ranges = pictureRow < CrawlHiRows ? CrawlRowHi[pictureRow] : CrawlRow[y];

  // Every sample row of the pixel meets the same sample columns.
  bool anyRow = false;
  for (int32_t k = 0; k < t; k++) anyRow |= ranges[k].first < ranges[k].end;
  if (!anyRow) return 0;
  const double* const xs = pictureRow < CrawlHiRows ? CrawlSampleXHi[x] : CrawlSampleX[x];

  // Coverage bytes are summed as integers; with t a power of two, as in
  // use, that is exactly the sum of the weighted samples.
  int32_t total = 0;
  for (int32_t k = 0; k < t; k++) {
    // The row ranges hold only sample rows on the text, each with its crawl
    // height, scale and glyph row; every box of a range holds that height.
    const BoxRange range = ranges[k];
    if (range.first >= range.end) continue;
    const double firstXc = range.scale * xs[0], lastXc = range.scale * xs[t - 1];
    if (lastXc < -1 || firstXc > 1) continue;
    // The boxes of the range stand side by side from left to right and the
    // samples move rightwards: the box is found once, then followed.
    const CrawlBox* const begin = CrawlChar + range.first;
    const CrawlBox* const end = CrawlChar + range.end;
    const CrawlBox*& hint = BoxHint[k];
    const CrawlBox* box;
    if (hint >= begin && hint < end && (hint == begin || hint[-1].right <= firstXc)) {
      box = hint;
      while (box < end && box->right <= firstXc) box++;
    } else {
      box = std::partition_point(begin, end,
                                 [firstXc](const CrawlBox& b) { return b.right <= firstXc; });
    }
    hint = box;
    if (box == end || lastXc < box->left) continue;  // all samples between boxes
    CbfDecoderState& state = scratch.decoder[k];
    if (firstXc >= -1 && lastXc <= 1 && box->left <= firstXc && lastXc < box->right) {
      // All samples in one glyph: if they stay within one run of a single
      // value, one decode serves them all.
      ValueSpan& span = Span[k];
      if (span.box == box && span.glyphRow == range.glyphRow && span.layout == CrawlLayoutSerial &&
          firstXc >= span.lo && lastXc <= span.hi) {
        total += t * span.value;
        continue;
      }
      const int32_t u = glyphColumn(*box, firstXc), lastU = glyphColumn(*box, lastXc);
      const uint8_t value = decodeAt(font, state, box->glyph, range.glyphRow, u);
      if (u == lastU || (!state.literal && lastU < state.runStart + *state.cursor)) {
        total += t * value;
        // Stretch the span towards the end of the run (column u alone in a
        // literal run), proving the far end before use.
        const int32_t runEnd = state.literal ? u + 1 : state.runStart + *state.cursor;
        double hi = lastXc;
        const double c = box->left + (runEnd - 0.001) / box->columnFactor;
        if (c > lastXc && c < box->right && c <= 1 && glyphColumn(*box, c) < runEnd) hi = c;
        span = {box, CrawlLayoutSerial, range.glyphRow, firstXc, hi, value};
        continue;
      }
    }
    // A sample in the same glyph column as the one before reads the same
    // coverage.
    const CrawlBox* decoded = nullptr;
    int32_t lastColumn = -1;
    uint8_t value = 0;
    for (int32_t j = 0; j < t; j++) {
      const double xc = range.scale * xs[j];
      if (xc < -1 || xc > 1) continue;
      while (box < end && box->right <= xc) box++;
      if (box == end) break;
      if (xc < box->left) continue;
      const int32_t u = glyphColumn(*box, xc);
      if (box != decoded || u != lastColumn) {
        value = decodeAt(font, state, box->glyph, range.glyphRow, u);
        decoded = box;
        lastColumn = u;
      }
      total += value;
    }
  }
  return total;
}

}  // namespace

double crawlCoverage(int32_t x, int32_t y, int32_t n, PixelScratch& scratch) {
  int32_t t = 0;
  const int32_t total = crawlCoverageTotal(x, y, n, scratch, t);
  if (total == 0) return 0;
  const double weight = 1.0 / (t * t);
  const double sum = total * weight;
  return sum / 255;
}

void drawCrawlPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x, int32_t y,
                    PixelScratch& scratch, const unsigned char* starBuffer, bool render) {
  if (y < frame::ImageHeiLetterBox || y >= frame::ImageHeiLetterBox + frame::ImageHeiUsed) {
    *r = *g = *b = 0;
    return;
  }
  const int32_t n = raster::RasterSubPixels;

  double crawl = 0;
  int32_t total = 0;
  if (CrawlChars > 0 && CrawlOpacity > 0) {
    ensureCrawlRowArray(n);
    int32_t t = 0;
    total = crawlCoverageTotal(x, y, n, scratch, t);
    if (total != 0) {
      const double weight = 1.0 / (t * t);
      const double sum = total * weight;
      crawl = sum / 255;
    }
  }
  // No crawl ink and no title: the full weight of the stars, or black.
  if (total == 0 && TitleOpacity <= 0 && std::isfinite(TitleOpacity) &&
      std::isfinite(CrawlOpacity)) {
    if (!render) {
      *r = *g = *b = 0;
      return;
    }
    if (starfield::AutoStarfield && driver::StarsImageReady && starBuffer) {
      *r = *g = *b = StarsAlone[starBuffer[size_t(y) * size_t(frame::ImageWid) + size_t(x)]];
      return;
    }
  }
  const TitleCoverage title = TitleOpacity > 0 ? titleCoverage(x, y, scratch) : TitleCoverage{};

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

void drawCrawlPixelRender(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                          int32_t y, PixelScratch& scratch) {
  drawCrawlPixel(r, g, b, x, y, scratch, driver::CrawlBufferStars, true);
}

void drawCrawlPixelPreview(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                           int32_t y, PixelScratch& scratch) {
  drawCrawlPixel(r, g, b, x, y, scratch, nullptr, false);
}

}  // namespace crawl
