// The film-company logo as the render driver sees it: the sub-pass counter
// of stage 5's first frame, the fade, the blur line counters, and the
// prepare, marking and pixel operations of the stage.
//
// Written by the main thread while no worker runs; BlurRow and BlurCol are
// taken by the workers under RenderLock.
#pragma once
#include <cstdint>

#include "core/message.h"
#include "stages/filmco/film_co_glow.h"
#include "stages/filmco/film_co_sparkles.h"

namespace filmco {

inline double FilmCoFade = 0;
inline int32_t FilmCoRenderMode = 0;  // sub-pass of stage 5, 0..14
inline int32_t BlurRow = 0;           // under RenderLock while workers run
inline int32_t BlurCol = 0;

void prepareToDrawFilmCoImage(double strength);
void forceRasterFilmCo(bool low, bool high);

}  // namespace filmco
