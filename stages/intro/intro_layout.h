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

// Lays `text` out in `font` into IntroChar and IntroChars. Code points the
// font does not reach are replaced in `text` by the placeholder 1. A line
// break (CR) starts a new line; a glyph wider than a whole line is set alone
// on its own line.
void layOutIntroText(cbf::Cbf font, int32_t* text);

}  // namespace intro
