// The extruded sides of the monument's letters: every glyph is swept from
// its face towards the vanishing point, a fraction 1 - 1 / 1.45 of the way,
// the same depth as the slabs. Glyph units; pure; any thread.
#pragma once
#include <cstdint>
#include <vector>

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

// The pieces of one glyph that a line through a fixed vanishing point may
// meet, by the line's slope t = (y - vy) / (vx - x) seen from it: each
// piece's rectangle spans a range of slopes, so a sample need only try the
// pieces whose range holds its own, nearest the vanishing point first. Curves that may run almost along some
// line of a bucket stay in it, as do pieces close to the vanishing point.
// Built with the layout; read-only while workers run.
struct ExtrusionCandidates {
  static constexpr int32_t BucketCount = 32;
  double vx = 0, vy = 0;  // the vanishing point, glyph units
  // Bucket of slope t: int32_t((t - slopeLow) * slopeScale); none (0) when
  // no piece could be bucketed.
  double slopeLow = 0, slopeScale = 0;
  std::vector<int32_t> bucketStart;   // BucketCount + 1 offsets into bucketPieces
  // Piece indices, in each bucket by how close to the vanishing point the
  // piece comes along the bucket's lines (its reach, glyph units): a sample
  // can stop at the first piece whose every crossing lies behind the
  // nearest found. Pieces without a bound come first.
  std::vector<int32_t> bucketPieces;
  std::vector<double> bucketReach;
};

ExtrusionCandidates findExtrusionCandidates(const geometry::OutlinePieces& outline, double vx,
                                            double vy);

// The same answer as polyExtrusionCloseness(outline, slope, gx, gy,
// candidates.vx, candidates.vy), trying only the sample's bucket.
double polyExtrusionCloseness(const geometry::OutlinePieces& outline,
                              const ExtrusionCandidates& candidates, double& slope, double gx,
                              double gy);

// The same for an outline not yet cut into pieces; it cuts it first, which
// allocates, so the pixel path keeps the pieces of its glyphs instead.
double polyExtrusionCloseness(const double* outline, double& slope, double gx, double gy, double vx,
                              double vy);

}  // namespace distributor
