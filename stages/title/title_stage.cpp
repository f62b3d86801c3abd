#include "stages/title/title_stage.h"

#include <cmath>

#include "core/frame_image.h"
#include "core/raster.h"
#include "stages/crawl/crawl_state.h"
#include "stages/title/title_layout.h"
#include "text/stage_texts.h"
#include "text/typographic_quotes.h"

namespace title {

namespace {

// Truncation of a pixel coordinate that may lie far off the frame (a title
// seen from very near), kept inside the range an int can hold.
int32_t pixelBound(double value) {
  if (!(value > -1e6)) return -1000000;
  if (value > 1e6) return 1000000;
  return int32_t(value);
}

}  // namespace

void prepareToDrawTitleImage(unsigned char** planes, int32_t rowBytes) {
  frame::PreviewRgb = planes;
  frame::PreviewRowBytes = rowBytes;
  const TitleGlyphSet glyphs = builtInTitleGlyphs();
  int32_t* text = texts::TitleText;
  text::straightQuotesToDirectional(text);
  // Characters the font has no record for are drawn as the box glyph.
  for (int32_t k = 0; text[k] != 0; k++)
    if (text[k] < 0 || text[k] >= glyphs.glyphs) text[k] = 1;
  layoutTitle(glyphs, text);
}

double firstTitleCharHeight() {
  return TitleChars > 0 ? TitleChar[0].capY - TitleChar[0].baseY : 0;
}

void forceRasterTitlePreview(bool low, bool high) {
  const double dist = crawl::TitleDist;
  const int32_t x0 = pixelBound(frame::screenToPixelX(-1.175 / dist));
  const int32_t x1 = pixelBound(frame::screenToPixelX(1.175 / dist));
  const int32_t y0 = pixelBound(frame::screenToPixelY(0.5 / dist));
  const int32_t y1 = pixelBound(frame::screenToPixelY(-0.5 / dist));
  raster::forceRasterRect(low, high, x0 - 2, y0 - 2, x1 + 3, y1 + 3);
}

}  // namespace title
