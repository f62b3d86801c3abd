#include "stages/crawl/crawl_pixel.h"

#include <algorithm>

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

}  // namespace

double crawlCoverage(int32_t x, int32_t y, int32_t n, PixelScratch& scratch) {
  const cbf::Cbf font = cbf::CbfCrawl;
  const int32_t pictureRow = y - frame::ImageHeiLetterBox;
  const int32_t t = crawlSampleCount(n, pictureRow);
  const double weight = 1.0 / (t * t);
  const BoxRange* ranges = pictureRow < CrawlHiRows ? CrawlRowHi[pictureRow] : CrawlRow[y];
  const int32_t glyphHeight = cbf::cbfHeight(font);

  // Every sample row of the pixel meets the same sample columns.
  double xs[CrawlHiSampleRows];
  bool anyRow = false;
  for (int32_t k = 0; k < t; k++) anyRow |= ranges[k].first < ranges[k].end;
  if (!anyRow) return 0;
  for (int32_t j = 0; j < t; j++) xs[j] = frame::pixelToScreenX(x + (j + 0.5) / t);

  double sum = 0;
  for (int32_t k = 0; k < t; k++) {
    // The row ranges hold only sample rows on the text (0 >= yc >= the
    // bottom of the last box), with their crawl height and scale.
    const BoxRange range = ranges[k];
    if (range.first >= range.end) continue;
    const double yc = range.height, scale = range.scale;
    // The range is one text row, its boxes side by side from left to right,
    // and the samples move rightwards: one cursor serves the whole row, and
    // a sample in the same glyph column as the one before reads the same
    // coverage.
    int32_t box = range.first, measuredBox = -1, lastBox = -1, lastColumn = -1;
    int32_t code = 0, glyphWidth = 0, glyphRow = 0;
    uint8_t lastValue = 0;
    for (int32_t j = 0; j < t; j++) {
      const double xc = scale * xs[j];
      if (xc < -1 || xc > 1) continue;
      while (box < range.end && CrawlChar[box].right <= xc) box++;
      if (box == range.end) break;
      const CrawlBox& hit = CrawlChar[box];
      if (xc < hit.left || yc < hit.bottom || yc >= hit.top) continue;
      if (box != measuredBox) {
        measuredBox = box;
        code = hit.code;
        glyphWidth = cbf::cbfWidth(font, code);
        // A sample exactly on the lower edge reads the last glyph row.
        glyphRow = std::min(int32_t(glyphHeight * (hit.top - yc) / (hit.top - hit.bottom)),
                            glyphHeight - 1);
      }
      const int32_t u = std::min(int32_t(glyphWidth * (xc - hit.left) / (hit.right - hit.left)),
                                 glyphWidth - 1);
      if (box != lastBox || u != lastColumn) {
        lastValue = cbf::cbfDecode(font, scratch.decoder[k], code, glyphRow, u);
        lastBox = box;
        lastColumn = u;
      }
      sum += lastValue * weight;
    }
  }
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
  if (CrawlChars > 0 && CrawlOpacity > 0 && cbf::CbfCrawl) {
    ensureCrawlRowArray(n);
    crawl = crawlCoverage(x, y, n, scratch);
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
