/*
 * Prepares the film-company logo for drawing and marks the pixels it can touch.
 * prepareToDrawFilmCoImage sets the blur radii and curves from the strength, lays out both texts
 * and turns each character into a record for the workers. forceRasterFilmCo reads the largest
 * radii set there, so it must run after a prepare for the current frame size.
 */
#include "stages/filmco/film_co_stage.h"

#include <cmath>

#include "core/frame_image.h"
#include "core/raster.h"
#include "stages/filmco/base_arc.h"
#include "stages/filmco/film_co_layout.h"
#include "stages/filmco/film_co_font.h"

namespace filmco {

namespace {

FilmCoLetter letterFor(int32_t code, bool bend, bool suffix, double left, double top,
                       double right, double bottom) {
  const FilmCoGlyphRecord& g = filmCoGlyphFor(code);
  FilmCoLetter l;
  l.outline = FilmCoFont + g.start;
  l.bend = bend;
  l.overshoot = g.overshoot;
  l.suffix = suffix;
  l.left = left, l.top = top, l.right = right, l.bottom = bottom;
  l.width = g.width, l.sectionLow = g.sectionLow, l.sectionHigh = g.sectionHigh;
  l.strokeWeight = g.strokeWeight;
  return l;
}

void collectLetters() {
  FilmCoNameLetters.assign(size_t(FilmCoChars), FilmCoDrawnLetter());
  for (int32_t k = 0; k < FilmCoChars; k++) {
    FilmCoDrawnLetter& d = FilmCoNameLetters[size_t(k)];
    const FilmCoCharRecord& c = FilmCoChar[k];
    const int32_t code = c.code;
    d.draws = code != 32;
    d.letter = letterFor(code, shouldFilmCoCharArc(k), false, c.left, 0.169, c.right, c.bottom);
    d.low = c.low;
    if (d.draws) d.pieces = collectFilmCoLetterPieces(d.letter, RingReach);
  }
  FilmCoSuffixLetters.assign(size_t(FilmCoIncChars), FilmCoDrawnLetter());
  for (int32_t k = 0; k < FilmCoIncChars; k++) {
    FilmCoDrawnLetter& d = FilmCoSuffixLetters[size_t(k)];
    const FilmCoIncCharRecord& c = FilmCoIncChar[k];
    const int32_t code = c.code;
    d.draws = code != 32;
    d.letter = letterFor(code, filmCoGlyphFor(code).flatTop, true, c.left, c.top, c.right, -0.169);
  }
  FilmCoHasFrill = FilmCoIncChars > 0;
  // The frill hangs off the first suffix character, so without a suffix there is no box to read.
  FilmCoFrillX = FilmCoHasFrill ? FilmCoIncChar[0].left - 0.04167 : 0;
}

}  // namespace

void prepareToDrawFilmCoImage(double strength) {
  // The radius grows with the square root of the strength: at width 1920 it is 50 pixels for 1 and
  // about 19.4 for 0.15.
  FilmCoBellRadH = frame::ImageWid / 38.4 * std::sqrt(strength);
  buildFilmCoBellCurve(FilmCoBellH, FilmCoBellRadH);
  FilmCoBellRadV = frame::ImageHeiUsed / 16.34 * std::sqrt(strength);
  buildFilmCoBellCurve(FilmCoBellV, FilmCoBellRadV);
  // These leave out the strength, so the marked area stays wide enough for strength 1 whichever
  // strength was prepared last.
  FilmCoBellRadHmax = frame::ImageWid / 38.4;
  FilmCoBellRadVmax = frame::ImageHeiUsed / 16.34;
  if (FilmCoGlyphs == 0) return;  // the font is not processed: nothing to lay out
  layoutFilmCoTexts();
  collectLetters();
}

void forceRasterFilmCo(bool low, bool high) {
  using frame::screenToPixelX;
  using frame::screenToPixelY;
  // Screen y rises upwards while rows count downwards, so 0.173 gives the top edge and -0.169 the
  // bottom.
  raster::forceRasterRect(low, high, int32_t(screenToPixelX(-0.5765) - FilmCoBellRadHmax - 2),
                          int32_t(screenToPixelY(0.173) - FilmCoBellRadVmax - 2),
                          int32_t(screenToPixelX(0.5765) + FilmCoBellRadHmax + 3),
                          int32_t(screenToPixelY(-0.169) + FilmCoBellRadVmax + 3));
}

}  // namespace filmco
