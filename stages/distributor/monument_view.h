// How the distributor monument is seen: the fixed perspective between the
// flat monument space and the screen, its vanishing point, and the two
// screen-space lights (the flood from below and the soft-edged shadow).
//
// Monument space: rows centred on x = 0 within x -1..1, the first row's top
// at y = 1 and the last row's bottom near y = -1. Screen coordinates as the
// frame image defines them. Pure functions and constants; any thread.
#pragma once

namespace distributor {

// The vanishing point in monument space, and its image on the screen.
constexpr double VanX = 4.11732926534014;
constexpr double VanY = -2.9011329957741867;
constexpr double ScreenVanX = 1.89;
constexpr double ScreenVanY = -0.82;

// The steepest screen slope, seen from the screen vanishing point, at which
// extruded sides can appear.
constexpr double DistributorMovieScreenSlopeMax = 0.7846422590630077;

// Monument point to screen point, in place.
inline void distributorFwdPerspective(double& x, double& y) {
  y += 2.6;
  x *= 4.3;
  y *= 4.3;
  const double b = 5 - 0.11 * x;
  x /= b;
  y /= b;
  x /= 3;
  y /= 3.03;
  x -= 0.043333;
  y -= 0.68;
}

// Screen point to monument point, in two steps so that a pixel can work out
// once per sample column what depends on screen x alone: the monument x, and
// the factor the monument y takes from it.
struct RevPerspectiveColumn {
  double mx;
  double factor;
};

inline RevPerspectiveColumn revPerspectiveColumn(double x) {
  x = 3 * (x + 0.043333);
  x = 5 * x / (0.11 * x + 1);
  return {x / 4.3, 5 - 0.11 * x};
}

// The monument y of screen y in that column.
inline double revPerspectiveY(const RevPerspectiveColumn& column, double y) {
  return column.factor * (3.03 * (y + 0.68)) / 4.3 - 2.6;
}

// Screen point to monument point, in place: the exact inverse.
inline void distributorRevPerspective(double& x, double& y) {
  const RevPerspectiveColumn column = revPerspectiveColumn(x);
  y = revPerspectiveY(column, y);
  x = column.mx;
}

// The flood-light factor 0..1 at screen height y: brighter towards the
// monument's foot.
inline double computeFlood(double y) {
  const double c = 0.65 - 1.5 * y;
  return c < 0 ? 0 : c > 1 ? 1 : c;
}

inline double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Blends from the value in shadow to the value in light at screen (x, y):
// the lit area lies between two soft-edged lines.
inline double computeShadows(double x, double y, double dark, double lit) {
  const double s1 = 9 * (3 * x + 0.75 * y + 1.05);
  if (s1 < 0) return dark;
  if (s1 < 1) return lerp(dark, lit, s1);
  const double s2 = 6.5 * (-3 * x + 2.1 * y + 0.4);
  if (s2 > 1) return lit;
  if (s2 < 0) return dark;
  return lerp(dark, lit, s2);
}

}  // namespace distributor
