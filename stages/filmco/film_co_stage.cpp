#include "stages/filmco/film_co_stage.h"

#include <cmath>

#include "core/frame_image.h"

namespace filmco {

void prepareToDrawFilmCoImage(double strength) {
  FilmCoBellRadH = frame::ImageWid / 38.4 * std::sqrt(strength);
  buildFilmCoBellCurve(FilmCoBellH, FilmCoBellRadH);
  FilmCoBellRadV = frame::ImageHeiUsed / 16.34 * std::sqrt(strength);
  buildFilmCoBellCurve(FilmCoBellV, FilmCoBellRadV);
  FilmCoBellRadHmax = frame::ImageWid / 38.4;
  FilmCoBellRadVmax = frame::ImageHeiUsed / 16.34;
}

void forceRasterFilmCo(bool, bool) {}

}  // namespace filmco
