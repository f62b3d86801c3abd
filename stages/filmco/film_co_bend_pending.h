// Stand-ins for the base-arc layout until it lands: letters side by side on
// flat lines, no bending, no bow and no frill.
#pragma once
#include <cmath>
#include <cstdint>

#include "core/pixel_scratch.h"

namespace filmco {
inline double BaseArcRad2 = 0.6582563689, BaseArcIncRad2 = 0.5796233689;
// The arc's circle is centred at y = -0.8333; x past the radius gives NaN.
inline double baseArcHeight(double x) { return std::sqrt(BaseArcRad2 - x * x) - 0.8333; }
inline double baseArcIncHeight(double x) { return std::sqrt(BaseArcIncRad2 - x * x) - 0.8333; }
inline void wrapSplineAroundBaseArc(double[3], const double[3], double, double) {}
inline void wrapSplineAroundBaseArcInc(double[3], const double[3], double, double, double) {}
// False means no split, and none of the references is written.
inline bool wrapLineAroundBaseArc(double&, double&, double&, double&, double&, double&, double,
                                  double, double, double, double&, double&) {
  return false;
}
inline bool wrapLineAroundBaseArcInc(double&, double&, double&, double&, double&, double&, double,
                                     double, double, double, double, double&, double&) {
  return false;
}
// bottom is the arc height clamped at -0.169; low keeps the unclamped one.
struct FilmCoCharRecord {
  double left = 0, right = 0, bottom = 0, low = 0;
};
struct FilmCoIncCharRecord {
  double left = 0, right = 0, top = 0;
};
// The sizes 45 and 15 must match the capacities layOutFilmCoTexts passes, which bound its writes.
inline FilmCoCharRecord FilmCoChar[45];
inline int32_t FilmCoChars = 0;
inline FilmCoIncCharRecord FilmCoIncChar[15];
inline int32_t FilmCoIncChars = 0;
inline bool shouldFilmCoCharArc(int32_t) { return false; }
// Adds nothing, so the row's node count stays as it was.
inline void addNodesForBow(int32_t, int32_t, double, NodeRow&) {}
inline void addNodesForCurlyFrill(int32_t, int32_t, double, double, NodeRow&) {}
// Both counts are 0 until this has run.
void layOutFilmCoTexts();
}  // namespace filmco
