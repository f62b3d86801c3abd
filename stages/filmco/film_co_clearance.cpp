// The clearance walk: the letter's pieces mapped into its cell and
// compressed, then sampled against the arc.
#include "stages/filmco/film_co_clearance.h"

#include <algorithm>
#include <cmath>

#include "geometry/outline_walk.h"
#include "stages/filmco/base_arc.h"

namespace filmco {

namespace {

// The visitor handed to geometry::walkOutline: it maps points into the cell, samples each piece
// and keeps the running minimum in clearance.
struct ClearanceWalk {
  bool suffix;
  double left, top, right, bottom;
  double width, sectionLow, sectionHigh, strokeWeight;
  double sx, sy;
  double clearance = FilmCoNoClearance;

  // Glyph coordinates start at -16, hence the shift by 16: y = 0 in a cell from -0.05 to 0.169
  // lands at 0.0595 before compression adjusts it.
  geometry::Point place(const geometry::Point& p) const {
    geometry::Point s = {left + (p.x + 16) * sx, bottom + (p.y + 16) * sy};
    compressFilmCoGlyphSections(s.y, left, top, right, bottom, width, sectionLow, sectionHigh,
                                strokeWeight);
    return s;
  }

  // An x outside the arc's circle is skipped because the root would be NaN. A negative result
  // means that the outline crosses the arc.
  void sample(double x, double y) {
    if (suffix) {
      if (BaseArcIncRad2 - x * x >= 0) clearance = std::min(clearance, innerArcY(x) - y);
    } else if (BaseArcRad2 - x * x >= 0) {
      clearance = std::min(clearance, y - outerArcY(x));
    }
  }

  void samplePiece(const geometry::SplinePiece& p) {
    // Ten additions of 0.1 end just below 1 in double arithmetic, so there is an eleventh sample
    // close to the end point.
    for (double t = 0; t < 1; t += 0.1) {
      const geometry::Point b = geometry::splinePoint(p, t);
      sample(b.x, b.y);
    }
  }

  bool marker(double, int32_t) { return true; }

  void edge(const geometry::Point& a, const geometry::Point& b, int32_t) {
    const geometry::Point s = place(a), e = place(b);
    // Compression acts on the ends alone; the samples lie on the straight line between them.
    for (double t = 0; t < 1; t += 0.1) sample(s.x + t * (e.x - s.x), s.y + t * (e.y - s.y));
  }

  void spline(const geometry::ControlledPiece& piece) {
    // Map the records first, then form any midpoints between them.
    geometry::ControlledPiece placed = piece;
    placed.start = place(piece.start);
    placed.control = place(piece.control);
    placed.end = place(piece.end);
    samplePiece(placed.piece());
  }

  // The arc is sampled as two spline pieces that share m.
  void arc(const geometry::ArcPieces& arc) {
    const geometry::Point p1 = place(arc.p1), q1 = place(arc.q1), m = place(arc.m),
                          q2 = place(arc.q2), p2 = place(arc.p2);
    samplePiece({p1, q1, m});
    samplePiece({m, q2, p2});
  }
};

}  // namespace

double filmCoArcClearance(const double* outline, const FilmCoGlyphRecord& glyph, bool suffix,
                          double left, double top, double right, double bottom) {
  const bool overshoot = glyph.overshoot != 0;
  const double width = glyph.width, sectionLow = glyph.sectionLow, sectionHigh = glyph.sectionHigh,
               strokeWeight = glyph.strokeWeight;
  // A round letter reaching from -0.169 to 0.169 is stretched up to 0.173.
  if (overshoot) top = bottom + (top - bottom) * 0.342 / 0.338;
  // The initialisers are positional and must keep the field order; clearance takes its default.
  // The stretched top feeds both sy and the compression, and width must not be 0.
  ClearanceWalk walk{suffix,
                     left,
                     top,
                     right,
                     bottom,
                     width,
                     sectionLow,
                     sectionHigh,
                     strokeWeight,
                     (right - left) / width,
                     (top - bottom) / 32};
  geometry::walkOutline(outline, walk);
  return walk.clearance;
}

}  // namespace filmco
