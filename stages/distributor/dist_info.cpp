// The layout of the information line and the raster area it covers.
#include "stages/distributor/dist_info.h"

#include "core/frame_image.h"
#include "core/raster.h"
#include "text/cbf_font.h"
#include "text/letter_case.h"
#include "text/stage_texts.h"

namespace distributor {

Message prepareDistInfoChars() {
  const cbf::Cbf font = cbf::CbfDistInfo;
  if (font == nullptr) return "prepareDistInfoChars called with nil CbfDistInfo.";
  const double h = DistInfoHeight;
  const int32_t rows = cbf::cbfHeight(font);
  const int32_t* text = texts::DistInfoText;
  double x = 0;
  int32_t count = 0;
  for (; count < text::DistInfoCapacity && text[count] != 0; ++count) {
    const int32_t c = text[count];
    int32_t code = c;  // cbfWidth may replace it; the text stays as typed
    const bool lower = text::isLowerCase(c);
    const double f = lower ? DistInfoLowerWidthFactor : 1.0;
    DistInfoChar[count].lower = lower;
    DistInfoChar[count].left = x;
    x += cbf::cbfWidth(font, code) * DistInfoWidthFactor * f / rows * h;
    DistInfoChar[count].right = x;
    if (count + 1 < text::DistInfoCapacity && text[count + 1] != 0) x += DistInfoGap * h;
  }
  DistInfoChars = count;
  const double shift = -x / 2;
  for (int32_t k = 0; k < count; ++k) {
    DistInfoChar[k].left += shift;
    DistInfoChar[k].right += shift;
  }
  DistInfoBand = DistInfoBands();
  // A line that fits keeps the bands and boxes exactly as computed above,
  // and so draws the same pixels as before any fitting existed.
  if (x <= DistInfoMaxWidth) return std::nullopt;
  const double s = DistInfoMaxWidth / x;
  for (int32_t k = 0; k < count; ++k) {
    DistInfoChar[k].left *= s;
    DistInfoChar[k].right *= s;
  }
  const double middle = (DistInfoTop + DistInfoBottom) / 2;
  DistInfoBands& band = DistInfoBand;
  band.top = middle + (DistInfoTop - middle) * s;
  band.bottom = middle + (DistInfoBottom - middle) * s;
  band.lowerTop = middle + (DistInfoLowerTop - middle) * s;
  band.lowerBottom = middle + (DistInfoLowerBottom - middle) * s;
  band.height *= s;
  band.lowerHeight *= s;
  return std::nullopt;
}

void forceRasterDistInfo(bool low, bool high) {
  // Also keeps DistInfoChars - 1 from becoming a negative index.
  if (DistInfoChars == 0) return;
  const int32_t left = int32_t(frame::screenToPixelX(DistInfoChar[0].left) - 1);
  const int32_t top = int32_t(frame::screenToPixelY(DistInfoTop) - 1);
  const int32_t right = int32_t(frame::screenToPixelX(DistInfoChar[DistInfoChars - 1].right) + 2);
  const int32_t endRow = int32_t(frame::screenToPixelY(DistInfoBottom) + 2);
  raster::forceRasterRect(low, high, left, top, right, endRow);
}

}  // namespace distributor
