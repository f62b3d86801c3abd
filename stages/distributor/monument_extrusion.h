// The extruded sides of the monument's letters: every glyph is swept from
// its face towards the vanishing point, a fraction 1 - 1 / 1.45 of the way,
// the same depth as the slabs. Glyph units; pure; any thread.
#pragma once

namespace geometry {
struct OutlinePieces;
}

namespace distributor {

// Returned when the line back from the point, away from the vanishing point,
// meets no edge of the glyph.
constexpr double NoExtrusion = -999;

// A point lies on the glyph's extruded side when its closeness is above this.
constexpr double ExtrusionReach = -0.45;

// The closeness of glyph point (gx, gy) to the glyph along the line from the
// vanishing point (vx, vy) through it: minus the distance back to the nearest
// edge behind the point, over the distance to the vanishing point; or
// NoExtrusion. slope receives the sine of the angle between that edge and
// the line, which the side's shading uses.
double polyExtrusionCloseness(const geometry::OutlinePieces& outline, double& slope, double gx,
                              double gy, double vx, double vy);

// The same for an outline not yet cut into pieces; it cuts it first, which
// allocates, so the pixel path keeps the pieces of its glyphs instead.
double polyExtrusionCloseness(const double* outline, double& slope, double gx, double gy, double vx,
                              double vy);

}  // namespace distributor
