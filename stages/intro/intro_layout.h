// The intro's layout: one glyph box per character of the intro text, in
// screen units, lines left-aligned with each other and the block centred in
// the frame. Laid out on the main thread while no worker runs; the workers
// read the boxes without locks while they draw.
#pragma once
#include <cstdint>

#include "text/cbf_font.h"
#include "text/long_string.h"

namespace intro {

// Screen units (one unit is the used frame height).
constexpr double IntroLineHeight = 0.1429;  // also the glyph box height
constexpr double IntroLineGap = 0.025;
constexpr double IntroCharGap = 0.005;
constexpr double IntroLeftLimit = -0.525;
constexpr double IntroRightLimit = 0.525;
// Each break moves the lines above up by half a line pitch while the new
// line goes one pitch down, so the block stays centred on IntroCentreY.
constexpr double IntroCentreY = -0.02;
constexpr double IntroBreakShift = (IntroLineHeight + IntroLineGap) / 2;
constexpr double IntroFirstTop = IntroCentreY + IntroLineHeight / 2;
constexpr double IntroFirstBottom = IntroCentreY - IntroLineHeight / 2;

constexpr int32_t MaxIntroChars = text::IntroCapacity;

// A glyph box; top > bottom. A sample (x, y) is inside when
// left <= x < right and bottom <= y < top.
struct IntroBox {
  double left, top, right, bottom;
};

// The last layout: box k belongs to character k of the intro text; spaces
// have boxes too. Written by layOutIntroText only.
inline IntroBox IntroChar[MaxIntroChars];
inline int32_t IntroChars = 0;

// The lines of the last layout: runs of consecutive boxes with the same top,
// in text order, [first, end) each, with their shared top and bottom.
// Written by layOutIntroText with the boxes. The pixel function looks a
// sample's line and box up through them; IntroLinesOrdered says whether it
// may (every box of a run has the run's bottom too, and the rights of a run
// never decrease), which any layout of layOutIntroText gives.
struct IntroLineRun {
  int32_t first, end;
  double top, bottom;
};
inline IntroLineRun IntroLine[MaxIntroChars];
inline int32_t IntroLines = 0;
inline bool IntroLinesOrdered = false;
// The least left and the greatest right edge of all boxes: no sample
// outside them lies in a box.
inline double IntroBlockLeft = 0;
inline double IntroBlockRight = 0;

// Finds the runs of the boxes as they stand (layOutIntroText calls it).
void findIntroLines();

// Lays `text` out in `font` into IntroChar and IntroChars. Code points the
// font does not reach are replaced in `text` by the placeholder 1. A line
// break (CR) starts a new line; a glyph wider than a whole line is set alone
// on its own line.
void layOutIntroText(cbf::Cbf font, int32_t* text);

}  // namespace intro
