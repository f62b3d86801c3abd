// The black core of a title glyph: the same outline with every point moved
// 2.3 glyph units inwards, so that the letter shows as a yellow band of that
// width around a black inside. The core keeps the outline's record layout,
// so the glyph's edge offsets name the same edges in it.
// Pure functions over the caller's buffers; safe on any thread.
#pragma once
#include <cstdint>

#include "stages/title/title_font.h"

namespace title {

constexpr double CoreInset = 2.3;       // glyph units

// Moves the point (x, y) by inset into the outline, given the points before
// (a) and after (c) it; an automatic arc neighbour is passed as isArc and
// replaced by the mirror of the other neighbour. Outer loops run clockwise,
// so "inwards" is to the right of the direction of travel. A point whose
// neighbours coincide with it, or whose two offset lines are parallel, stays.
void findBevelInsetPoint(double& x, double& y, double ax, double ay, bool aIsArc, double cx,
                         double cy, bool cIsArc, double inset);

// Writes the core of outline into buffer (room for TitleOutlineMaxValues values):
// markers and automatic arcs as they are, every point (control points too)
// inset by CoreInset from its neighbours in the original outline. Returns
// the number of values written, the end marker included. An outline longer
// than the buffer is cut and ended early rather than overrun it.
int32_t constructTitleGlyphBlackCore(const double* outline, double* buffer);

}  // namespace title
