#include "stages/filmco/film_co_stage.h"

namespace filmco {

void prepareToDrawFilmCoImage(double) {}
void forceRasterFilmCo(bool, bool) {}
void setFilmCoProgressByMovieTime(double) {}
void blurFilmCoPixels(unsigned char*, unsigned char*, unsigned char*, int32_t, int32_t) {}

}  // namespace filmco
