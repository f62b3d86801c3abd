/*
 * Lays both texts out as rows of cells centred on x = 0 and stores each cell with the arc height
 * at its outer edge.
 */
#include "stages/filmco/film_co_bend_pending.h"

#include <cmath>

#include "stages/filmco/film_co_font.h"
#include "text/stage_texts.h"

namespace filmco {

void layOutFilmCoTexts() {
  auto lay = [](const int32_t* text, int32_t capacity, double span, auto put) {
    double u = 0;
    int32_t n = 0;
    // Each letter adds a 0.25 gap, the last too: two widths of 16 give u = 2.5, so a letter takes
    // 0.4 of the span.
    for (; n < capacity && text[n]; n++) u += filmCoGlyphFor(text[n]).width / 16 + 0.25;
    double x = -span / 2;
    for (int32_t i = 0; i < n; i++) {
      const double w = filmCoGlyphFor(text[i]).width / 16 / u * span;
      put(i, x, x + w);
      x += w + 0.25 / u * span;
    }
    return n;
  };
  FilmCoChars = lay(texts::FilmCoText, 45, 1.153, [](int32_t i, double l, double r) {
    // The edge farther from x = 0 has the lower arc height.
    const double b = baseArcHeight(std::fmax(std::fabs(l), std::fabs(r)));
    FilmCoChar[i] = {l, r, b < -0.169 ? -0.169 : b, b};
  });
  FilmCoIncChars = lay(texts::FilmCoIncText, 15, 0.27672, [](int32_t i, double l, double r) {
    FilmCoIncChar[i] = {l, r, baseArcIncHeight(std::fmax(std::fabs(l), std::fabs(r)))};
  });
}

}  // namespace filmco
