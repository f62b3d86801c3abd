// The intro line: laid out in the intro font, drawn once per render into a
// buffer and faded in and out by whole-image copies.
#pragma once
#include <cstdint>

#include "core/message.h"
#include "core/pixel_scratch.h"

namespace intro {

inline double IntroFade = 0;

Message prepareToDrawIntroImage(unsigned char** planes, int32_t rowBytes);
void forceRasterIntro(bool low, bool high);
void drawIntroPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x, int32_t y,
                    PixelScratch& scratch);

}  // namespace intro
