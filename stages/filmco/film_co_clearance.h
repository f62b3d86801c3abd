// How high a film-company letter stands above its arc: the smallest height
// of the letter's outline over the outer arc (name letters) or under the
// inner arc (suffix letters), with the letter drawn in its cell as the
// renderer draws it (section compression and overshoot, no bending). The
// layout fits round and pointed letters to the arcs with it.
// Pure; reads the processed font only.
#pragma once

#include "stages/filmco/film_co_font.h"

namespace filmco {

// What the clearance returns for an outline that yields no sample over the
// arc: far above any real clearance.
constexpr double FilmCoNoClearance = 9999999;

// The letter's cell on the screen: name letters span (left, 0.169, right,
// bottom), suffix letters (left, top, right, -0.169). Every straight edge and
// every spline piece is sampled at 11 points, t = 0, 0.1, ... up to just
// below 1; each sample over the arc's span gives its height above the outer
// arc (name) or below the inner arc (suffix). Returns the smallest, or
// FilmCoNoClearance. The glyph's record gives its width, section lines,
// stroke weight and overshoot.
double filmCoArcClearance(const double* outline, const FilmCoGlyphRecord& glyph, bool suffix,
                          double left, double top, double right, double bottom);

}  // namespace filmco
