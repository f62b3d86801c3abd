// Optical kerning of the title: two letters are pushed together until their
// outlines come closer than a fixed distance, weighing vertical offsets less
// than horizontal ones, so that round and slanted letters tuck in while
// straight sides keep an even gap. Runs on the main thread during layout.
#pragma once
#include <cstdint>

#include "stages/title/title_glyph_set.h"

namespace title {

// Every edge and spline piece of the title outline A keeps at least
// minDistance from every piece of outline B shifted right by advance, with
// all x coordinates multiplied by xScale before measuring (so the distance
// asked for is minDistance * xScale in the scaled picture). Decorations
// count like any other loop.
bool titleKerningDistanceTest(const double* outlineA, const double* outlineB, double advance,
                              double minDistance, double xScale);

// The advance in glyph units from the left side of glyph `left` to the left
// side of glyph `right` standing after it.
double titleKernPair(const TitleGlyphSet& glyphs, int32_t left, int32_t right);

// The advance from character i - 1 of text to character i (i >= 1).
double titleKern(const TitleGlyphSet& glyphs, const int32_t* text, int32_t i);

}  // namespace title
