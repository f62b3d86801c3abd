// The layout of the film-company texts around the base arcs: one character
// box per character of the name (standing on the outer arc) and of the
// suffix (hanging under the inner arc), in screen units (base_arc.h).
//
// Name letters are laid out in three passes: side by side in glyph widths
// and centred; then widened where they stand lower on the arc; then given
// their final bottoms. Letters with a flat bottom are bent onto the arc by
// the renderer; round and pointed ones are fitted instead, lowered until
// they rest on it. Suffix letters hang with their tops on the inner arc.
//
// The renderer draws name letter i in the cell (left, 0.169, right, bottom),
// bent when shouldFilmCoCharArc(i), and suffix letter i in (left, top, right,
// -0.169), bent when its glyph has a flat top; spaces get cells like any
// letter but are not drawn.
//
// Written by layoutFilmCoTexts on the main thread while no worker renders
// the logo; read by the workers without locks afterwards.
#pragma once
#include <cmath>
#include <cstdint>

#include "stages/filmco/base_arc.h"
#include "text/long_string.h"

namespace filmco {

struct FilmCoCharRecord {
  int32_t code = 0;   // the character laid out (always a valid FilmCoGlyph index)
  double left = 0;    // screen x of the cell's left edge
  double right = 0;   // and its right edge
  double bottom = 0;  // screen y onto which the glyph's bottom (y = -16) is placed
  double low = 0;     // outer arc height at the cell's end farther from x = 0;
                      // for letters fitted to the arc, their final bottom
};

struct FilmCoIncCharRecord {
  int32_t code = 0;
  double left = 0;
  double right = 0;
  double top = 0;  // screen y onto which the glyph's top (y = 16) is placed
};

inline FilmCoCharRecord FilmCoChar[text::FilmCoCapacity];
inline int32_t FilmCoChars = 0;
inline FilmCoIncCharRecord FilmCoIncChar[text::FilmCoIncCapacity];
inline int32_t FilmCoIncChars = 0;

// A fitting loop that has not settled after this many steps keeps where it
// got to.
constexpr int32_t FilmCoFitStepsMax = 64;
// A fitted letter rests on its arc when its clearance lies within this.
constexpr double FilmCoFitTolerance = 0.001;

// Lowers a name letter from bottom until it rests on the outer arc:
// clearanceAt(bottom) measures the letter standing at bottom; each step moves
// it by half the clearance. Stops within the tolerance, at the band's floor, on a non-finite
// clearance (keeping the last position) or after FilmCoFitStepsMax steps. Returns the final bottom.
template <typename Measure>
double fitBottomToArc(double bottom, Measure clearanceAt) {
  for (int32_t step = 0; step < FilmCoFitStepsMax; step++) {
    const double clearance = clearanceAt(bottom);
    if (!std::isfinite(clearance)) break;
    bottom = bottom - clearance / 2;
    if (bottom < -FilmCoTextBand) return -FilmCoTextBand;
    if (clearance >= -FilmCoFitTolerance && clearance <= FilmCoFitTolerance) break;
  }
  return bottom;
}

// Raises or lowers a suffix letter's top until it meets the inner arc; the
// same steps without a floor.
template <typename Measure>
double fitTopToArc(double top, Measure clearanceAt) {
  for (int32_t step = 0; step < FilmCoFitStepsMax; step++) {
    const double clearance = clearanceAt(top);
    if (!std::isfinite(clearance)) break;
    top = top + clearance / 2;
    if (clearance >= -FilmCoFitTolerance && clearance <= FilmCoFitTolerance) break;
  }
  return top;
}

// Sets the arc constants and lays out texts::FilmCoText and
// texts::FilmCoIncText (the font must be processed). Codes the font cannot
// index (negative, or FilmCoGlyphs and up) are first replaced by the
// placeholder, which draws as the box. A text whose widths add up to nothing
// or less is laid out as empty.
void layoutFilmCoTexts();

// The two halves on any text of at most the texts' capacities (replacing
// codes in place as above).
void layoutFilmCoName(int32_t* text);
void layoutFilmCoSuffix(int32_t* text);

// True when more than half of name character i lies left of BaseArcLimitL,
// where the arc has sunk below the name's band.
bool charMoreThanHalfOffLeftSideOfArc(int32_t i);

// Whether the renderer bends name character i onto the arc: its glyph has a
// flat bottom and it is not more than half off the left side.
bool shouldFilmCoCharArc(int32_t i);

}  // namespace filmco
