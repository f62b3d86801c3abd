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
// Several rows (of one glyph or of several) may share one run data sequence.
//
// A loaded font is one buffer owned for the program's run; after loading its
// header, offsets and widths are native integers in place and the handle
// points at its first byte. Fonts are read-only once loaded, so all workers
// share them without locks; decoder states are per worker.
#pragma once
#include <cstdint>
#include <vector>

#include "core/message.h"
#include "core/pixel_scratch.h"

namespace cbf {

using Cbf = const unsigned char*;

// The loaded files and their handles. Written once by the main thread at
// start-up, before any worker exists; read-only (and lock-free) afterwards.
inline std::vector<unsigned char> CrawlFontData;
inline std::vector<unsigned char> IntroFontData;
inline std::vector<unsigned char> DistInfoFontData;
inline Cbf CbfCrawl = nullptr;
inline Cbf CbfIntro = nullptr;
inline Cbf CbfDistInfo = nullptr;

// Each reads its resource file, checks, converts and repairs it and sets its
// handle. On failure the handle is left as it was and the fatal message is
// returned for the caller to hand to the fatal path.
Message loadCbfCrawl();
Message loadCbfIntro();
Message loadCbfDistInfo();

// Checks the header, the slot table and the glyph records, converting the
// integers it checks to native order in place. Glyph records must start past
// the slot table, end inside the file and not overlap one another, so that
// converting one record (or repairing a slot) never changes another checked
// field. Fails on the first damaged field, leaving the ones converted so far.
bool correctBitmapFontEndianness(unsigned char* bytes, int64_t size);

// The checks that keep the decoder inside the buffer, made on a converted
// and repaired font, as the decoder will see it: every slot holds a glyph,
// slot 1 (the placeholder character) exists, the records are placed as
// above, every width is 0 or more, and every row of a glyph with columns
// starts past the slot table and covers W columns without leaving the file.
// The work grows with the file's size, however the rows are shared.
bool checkBitmapFontRows(const unsigned char* font, int64_t size);

// Gives every empty slot the glyph of its capital, or else the first glyph
// in slot order. Needs the case tables converted (text model start-up).
void correctBitmapFontMissingGlyphs(unsigned char* font);

// The whole load of one file's bytes: conversion, repair, then the row
// checks. False when the font must be rejected.
bool prepareBitmapFont(std::vector<unsigned char>& bytes);

int32_t cbfHeight(Cbf font);
int32_t cbfSlotCount(Cbf font);
// Width of the character's glyph; a code point of N or more (or below 0) is
// first replaced by the placeholder 1 in the caller's variable.
int32_t cbfWidth(Cbf font, int32_t& codePoint);
// Whether the font draws the character with a glyph meant for it: false
// outside the slot table and for a slot that was empty in the file and got
// the fallback glyph (the first in slot order); true for one that got its
// capital's glyph and for the placeholder 1. Exact for fonts whose slot 1
// holds a glyph in the file, as the baker writes them.
bool cbfHasGlyph(Cbf font, int32_t codePoint);
// Coverage 0..255 at glyph row r (0..H-1), column u (0..W-1), continuing
// from the state where possible. The code point has been through cbfWidth.
uint8_t cbfDecode(Cbf font, CbfDecoderState& state, int32_t codePoint, int32_t r, int32_t u);

}  // namespace cbf
