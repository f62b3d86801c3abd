// The distributor name as typed and as the monument lays it out. The stage
// copy (texts::DistributorText) keeps the typed case; the monument builds
// its rows from a layout copy that has the case rule applied, so that a
// preview refresh, comparing the prepared field with the stage copy, never
// sees a change that the user did not make.
#pragma once
#include <cstdint>

#include "text/long_string.h"

namespace distributor {

// Normalises a typed distributor name in place: typographic quotes, single
// spaces with none at either end, and the placeholder 1 (drawn as the box
// glyph) for a text left empty. The case is left as typed.
void prepDistributorText(int32_t* text);

// The monument's case rule, in place. Letters are upper-cased, except the
// ordinal suffix letters d e h n r s t after a digit (1st, 2nd, 3rd, 4th,
// 2e; the digit's effect lasts across a run of them, as in 4ths) and a small
// c typed right after a capital M (the prefix Mc).
void fixDistributorCase(int32_t* text);

// The text the monument lays out, written into layout (room for the
// distributor capacity and its terminator): a copy of text with the case
// rule applied and every code without a record in the processed distributor
// font (negative, or at or above DistributorGlyphs) replaced by the
// placeholder 1, which draws the box glyph.
void makeDistributorLayoutText(const int32_t* text, int32_t* layout);

// Normalises a typed information line in place: typographic quotes and
// single spaces. An empty line stays empty, and the case is left alone.
void prepDistInfoText(int32_t* text);

}  // namespace distributor
