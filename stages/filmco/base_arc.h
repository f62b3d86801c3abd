// The base arcs of the film-company logo: three concentric circles about
// (0, -0.8333) below the letters, in screen units (x from -1.175 to 1.175,
// y up, the picture from -0.5 to 0.5). The name stands on the outer arc, the
// suffix hangs under the inner one, and the bow runs between them.
//
// This file holds the arc constants, the point and edge transforms that bend
// a letter's outline onto an arc, and the two decorations (the bow and the
// curly frill) as generators of node-row crossings.
//
// The constants are written by setBaseArcConstants on the main thread while
// no worker runs (the logo's preparation); the transforms and generators are
// pure and run on the workers.
#pragma once
#include <cstdint>

#include "core/pixel_scratch.h"

namespace filmco {

constexpr double BaseArcCentreY = -0.8333;
// The name's letters reach up to this height, the suffix's down to its negative.
constexpr double FilmCoTextBand = 0.169;

inline double BaseArcRad = 0.81133;  // outer arc; its top is y = -0.02197
inline double BaseArcRad2 = 0.6582563689;
inline double BaseArcIncRad = 0.76133;  // inner arc
inline double BaseArcIncRad2 = 0.5796233689;
inline double BaseArcFrillRad = 0.78633;  // the bow's centre line
inline double BaseArcFrillRad2 = 0.6183148689;
inline double BaseArcLimitR = 0.4657916689894745;  // x where the outer arc sinks to -0.169
inline double BaseArcLimitL = -0.4657916689894745;
inline double BaseArcFrillCapY = -0.15233;  // the bow's end points
inline double BaseArcFrillCapX = -0.3931853608668563;
// The bow spans the angles from the centre whose tangent (horizontal over
// vertical) is below this.
inline double BaseArcFrillInvSlope = 0.5773901359338242;

// Sets the constants above (every preparation of the logo does).
void setBaseArcConstants();

// Heights of the arcs at x: the outer arc A(x), its form clamped at the
// bottom of the name's band, and the inner arc I(x).
double outerArcY(double x);
double outerArcClampedY(double x);
double innerArcY(double x);

// Bends the three points of one spline piece of a name letter whose glyph
// bottom sits at bottom: every point below the bend line (given by the
// glyph's section low) moves down by the arc's drop at its x, so the letter's
// bottom lands on the clamped outer arc.
void wrapSplineAroundBaseArc(double& y0, double& y1, double& y2, double x0, double x1, double x2,
                             double bottom, double sectionLow);

// The same for a suffix letter whose glyph top sits at top and bottom at
// bottom: points above the bend line (from section high) follow the inner arc.
void wrapSplineAroundBaseArcInc(double& y0, double& y1, double& y2, double x0, double x1, double x2,
                                double top, double bottom, double sectionHigh);

// Bends one straight edge (start -> end, both moved in place) of a name
// letter. A horizontal bottom edge cannot follow the arc: it is split into
// two very short edges at its ends, start -> a and b -> end, with an
// automatic arc from a to b whose corner is where the lines start-a and
// b-end meet. Returns true when the edge was split (a and b written).
bool wrapLineAroundBaseArc(double& startX, double& startY, double& aX, double& aY, double& bX,
                           double& bY, double bottom, double sectionLow, double& endX,
                           double& endY);

// The same under the inner arc for a suffix letter (no clipping there).
bool wrapLineAroundBaseArcInc(double& startX, double& startY, double& aX, double& aY, double& bX,
                              double& bY, double top, double bottom, double sectionHigh,
                              double& endX, double& endY);

// Appends to row the crossings of the bow with the sample line at y: a band
// of half-width 0.00167 + 0.00334 n along the bow circle, with round caps at
// both ends. n = 0, 1 and 2 under one id draw, by the even-odd rule, the
// core band and a ring around it with a gap between.
void addNodesForBow(int32_t id, int32_t n, double y, NodeRow& row);

// Appends the crossings of the curly frill at both ends of the suffix line,
// widened by n steps as the bow; frillX is the suffix's first left edge
// minus 0.04167.
void addNodesForCurlyFrill(int32_t id, int32_t n, double y, double frillX, NodeRow& row);

}  // namespace filmco
