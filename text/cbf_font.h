// Cbf, the compressed bitmap font of the crawl, the intro line and the
// distributor information line.
//
// File layout (signed 32-bit little-endian integers, byte offsets from the
// start of the file):
//   0        height H (> 0): rows of every glyph
//   4        slot count N (> 0): code points 0..N-1 have a slot
//   8        N glyph offsets; 0 = no glyph for that code point
// Glyph record at offset G: width W (low 16 bits, signed), then H row
// offsets, row 0 on top. A row's run data alternates fill runs and literal
// runs, starting with a fill run of value 0:
//   fill run:    count F; F columns of the fill value; 255 means 255 columns
//                and the fill run goes on with the next count byte.
//   literal run: count L, then L coverage bytes. Afterwards the fill value is
//                255 if the last byte was >= 128, else 0; L = 0 inverts it.
// Example: 0,0,0,10,200,255,255,255,255,255 is written 3, 2,10,200, 5.
//
// A loaded font is one buffer owned for the program's run; after loading its
// header, offsets and widths are native integers in place and the handle
// points at its first byte. Fonts are read-only once loaded, so all workers
// share them without locks; decoder states are per worker.
#pragma once
#include <cstdint>

#include "core/pixel_scratch.h"

namespace cbf {

using Cbf = const unsigned char*;

// Set once at start-up, then unchanged.
inline Cbf CbfCrawl = nullptr;
inline Cbf CbfIntro = nullptr;
inline Cbf CbfDistInfo = nullptr;

int32_t cbfHeight(Cbf font);
// Width of the character's glyph; a code point of N or more is first
// replaced by the placeholder 1 in the caller's variable.
int32_t cbfWidth(Cbf font, int32_t& codePoint);
// Coverage 0..255 at glyph row r (0..H-1), column u (0..W-1), continuing
// from the state where possible.
uint8_t cbfDecode(Cbf font, CbfDecoderState& state, int32_t codePoint, int32_t r, int32_t u);

}  // namespace cbf
