// The intro line: blue text on black, laid out in the intro font (see
// intro_layout.h), marked in the render raster and drawn pixel by pixel by
// supersampling the glyph bitmaps. The full render draws it once at full
// intensity and fades the copy in and out by IntroFade.
#pragma once
#include <cstdint>

#include "core/message.h"
#include "core/pixel_scratch.h"
#include "stages/intro/intro_layout.h"

namespace intro {

// The intro's fade factor, 0 to 1. Written by the render driver on the main
// thread; workers never read it (the fade is a whole-image copy).
inline double IntroFade = 0;

// Colour of full coverage.
constexpr int IntroRed = 75;
constexpr int IntroGreen = 213;
constexpr int IntroBlue = 238;

// Lays out texts::IntroText (typographic quotes, line breaks made single
// CRs and out-of-range characters replaced in place) and records the frame planes and row stride the pixel
// function draws for. Fails only when the intro font is not loaded.
Message prepareToDrawIntroImage(unsigned char** planes, int32_t rowBytes);
// Marks the bounding rectangle of the current layout, with a small margin.
void forceRasterIntro(bool low, bool high);
// The colour of pixel (x, y) at RasterSubPixels^2 samples; uses decoder
// state i of the scratch for sample row i.
void drawIntroPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x, int32_t y,
                    PixelScratch& scratch);
// The same colour found the plain way: every sample looks for its line
// among all boxes in text order and walks the line's boxes from its first.
// drawIntroPixel looks lines up by run and boxes by bisection instead, and
// must always agree with it (the tests compare the two).
void drawIntroPixelBoxByBox(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                            int32_t y, PixelScratch& scratch);

}  // namespace intro
