// The intro is not drawn yet: stages 12 to 14 stay black.
#include "stages/intro/intro_stage.h"

namespace intro {

Message prepareToDrawIntroImage(unsigned char**, int32_t) { return std::nullopt; }
void forceRasterIntro(bool, bool) {}
void drawIntroPixel(unsigned char*, unsigned char*, unsigned char*, int32_t, int32_t,
                    PixelScratch&) {}

}  // namespace intro
