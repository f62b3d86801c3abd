// The information line under the distributor monument: one horizontal
// extent per character of texts::DistInfoText, in screen units, set in the
// bitmap font "Font (DistInfo)" (cbf::CbfDistInfo) and centred on x = 0.
// Laid out on the main thread while no worker runs; the workers read the
// extents without locks while they draw.
#pragma once
#include <cstdint>

#include "core/message.h"
#include "text/long_string.h"

namespace distributor {

// Where the line stands (screen units, y up). Capitals fill the band from
// DistInfoBottom to DistInfoTop; lower-case letters the narrower band below.
constexpr double DistInfoTop = -0.36667;
constexpr double DistInfoBottom = -0.42;
constexpr double DistInfoLowerTop = -0.37296000684999997;
constexpr double DistInfoLowerBottom = -0.41829050684999997;
constexpr double DistInfoHeight = 0.42 - 0.36667;  // the line height
// The font's glyphs are drawn this much narrower than their bitmaps, and
// lower-case letters narrower again.
constexpr double DistInfoWidthFactor = 0.85;
constexpr double DistInfoLowerWidthFactor = 0.85;
// Between neighbouring characters, in line heights.
constexpr double DistInfoGap = 0.0425;

// A line wider than this is narrowed to it: the frame's width, 2.35 screen
// units, less a margin of 2.5% of it on either side.
constexpr double DistInfoSideMargin = 2.35 * 0.025;
constexpr double DistInfoMaxWidth = 2.35 - 2 * DistInfoSideMargin;

struct DistInfoBox {
  double left = 0;
  double right = 0;
  bool lower = false;  // drawn in the lower band, as a small letter
};

// The bands the glyphs fill, as laid out (screen units, y up): the constants
// above for a line that fits, and for one narrowed to fit the same bands
// scaled by the same factor about their common middle, so that the glyphs
// keep their shape. Written by prepareDistInfoChars only.
struct DistInfoBands {
  double top = DistInfoTop, bottom = DistInfoBottom;
  double lowerTop = DistInfoLowerTop, lowerBottom = DistInfoLowerBottom;
  double height = DistInfoHeight, lowerHeight = DistInfoLowerTop - DistInfoLowerBottom;
};
inline DistInfoBands DistInfoBand;

// Box k belongs to character k of DistInfoText. Written by
// prepareDistInfoChars only.
inline DistInfoBox DistInfoChar[text::DistInfoCapacity];
inline int32_t DistInfoChars = 0;

// Lays out texts::DistInfoText, narrowed to DistInfoMaxWidth when wider, and
// centred on x = 0 and on the bands' middle either way. Fails (fatally, for the caller) when the
// information font is not loaded. Call after the text changes and at
// start-up after cbf::loadCbfDistInfo.
Message prepareDistInfoChars();

// Marks the line's area in the render raster with the caller's layer flags;
// nothing when the line is empty. Call with the old layout before the text
// changes and with the new one after.
void forceRasterDistInfo(bool low, bool high);

}  // namespace distributor
