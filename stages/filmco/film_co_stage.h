// The film-company logo as the render driver sees it. The logo is not drawn
// yet: these operations mark and draw nothing, so stages 5 to 10 show black
// frames until its renderer is built; the glow sub-passes still run.
#pragma once
#include <cstdint>

#include "core/message.h"

namespace filmco {

inline double FilmCoFade = 0;
inline int32_t FilmCoRenderMode = 0;  // sub-pass of stage 5, 0..14
inline int32_t BlurRow = 0;           // under RenderLock while workers run
inline int32_t BlurCol = 0;

void prepareToDrawFilmCoImage(double strength);
void forceRasterFilmCo(bool low, bool high);
void setFilmCoProgressByMovieTime(double movieTime);
// Blurs one row or column of samples in place (mode 1, 4, 7 rows; 2, 5, 8 columns).
void blurFilmCoPixels(unsigned char* red, unsigned char* green, unsigned char* blue,
                      int32_t count, int32_t mode);

}  // namespace filmco
