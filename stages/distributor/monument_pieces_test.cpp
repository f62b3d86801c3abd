/*
 * Compares the fast lookups made from a glyph's outline with slower reference answers, sample by
 * sample and with exact equality. ReferenceRay is handed to the outline walk as its visitor and
 * keeps the nearest crossing, which referenceCloseness turns into a result comparable with
 * polyExtrusionCloseness. sampleHeights picks the rows on which both tests probe. Counters
 * gathered along the way are checked after the loops, so a run whose samples missed the letters,
 * or whose shortcuts seldom applied, fails too. The fixture has to fill the built-in font before
 * either test reads its glyphs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <vector>

#include "geometry/crossings.h"
#include "geometry/inside_grid.h"
#include "geometry/outline_pieces.h"
#include "geometry/outline_walk.h"
#include "geometry/planar.h"
#include "geometry/point_in_outline.h"
#include "stages/distributor/distributor_font.h"
#include "stages/distributor/monument_bevel.h"
#include "stages/distributor/monument_extrusion.h"
#include "stages/distributor/monument_glyphs.h"
#include "stages/distributor/monument_layout.h"

namespace distributor {
namespace {

using geometry::Point;

// The closeness search as a walk over the whole outline for every sample:
// the reference the cut pieces must agree with to the last bit.
struct ReferenceRay {
  double px, py, cosine, sine, limit;
  double best = NoExtrusion;
  double slope = 0;
  bool found = false;

  // Moves the sample to the origin and turns the direction towards (vx, vy) onto the positive x
  // axis, so every crossing test becomes one against y = 0. With dx = 3, dy = -4 the cosine is 0.6
  // and the sine 0.8, and (3, -4) lands on (5, 0).
  Point turned(const Point& p) const {
    double x = p.x - px, y = p.y - py;
    geometry::rotatePointAroundOrigin(x, y, cosine, sine);
    return {x, y};
  }
  void keep(double x, double dx, double dy) {
    // Only crossings behind the sample, away from the vanishing point, count, and the one nearest
    // to it wins. The comparison is strict, so of two equal crossings the first one visited keeps
    // its slope.
    if (!(x < 0 && x > limit && (!found || x > best))) return;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A direction of zero length has no slope; leaving before best is set keeps best and slope
    // from the same crossing.
    if (length == 0) return;
    best = x;
    // The sine of the crossed line's angle, taken as if it ran towards positive x, so the
    // direction of the loop does not matter: (3, -4) and (-3, 4) both give -0.8.
    slope = (dx < 0 ? -dy : dy) / length;
    found = true;
  }
  bool marker(double, int32_t) { return true; }
  void edge(const Point& a0, const Point& b0, int32_t) {
    const Point a = turned(a0), b = turned(b0);
    // Zero counts as above, so a line passing through a shared corner is counted once: heights -1
    // to 0 cross, the following 0 to 1 does not. Level edges never pass, which also keeps the
    // divisor from being zero.
    if ((a.y < 0 && b.y >= 0) || (b.y < 0 && a.y >= 0))
      keep(a.x + (b.x - a.x) * (0 - a.y) / (b.y - a.y), b.x - a.x, b.y - a.y);
  }
  void spline(const geometry::ControlledPiece& records) {
    const geometry::SplinePiece piece = records.piece();
    const Point p0 = turned(piece.p0), p1 = turned(piece.p1), p2 = turned(piece.p2);
    double ts[2];
    const int32_t roots = geometry::splineCrossingParameters(ts, 0, p0.y, p1.y, p2.y);
    // The order of the roots decides which slope survives when both crossings have the same x,
    // because keep takes the first of equals.
    for (int32_t k = roots - 1; k >= 0; k--) {
      double x, y, x2, y2;
      geometry::getSplinePoint(x, y, p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, ts[k]);
      // A tiny step along the curve stands in for the tangent; keep only needs its direction.
      geometry::getSplinePoint(x2, y2, p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, ts[k] + 1e-5);
      keep(x, x2 - x, y2 - y);
    }
  }
  void arc(const geometry::ArcPieces& arc) { geometry::splitArc(arc, *this); }
};

// Gives the nearest crossing as a negative multiple of the distance from the lifted sample to (vx,
// vy). Without a crossing, or with the sample on that point, it returns NoExtrusion and leaves
// slope untouched.
double referenceCloseness(const double* outline, double& slope, double gx, double gy, double vx,
                          double vy) {
  const double py = gy + geometry::SampleLift;
  const double dx = vx - gx, dy = vy - py;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return NoExtrusion;
  // The limit scales with length, so after the final division only ratios above -999.999 can come
  // back.
  ReferenceRay ray{gx, py, dx / length, -dy / length, -999 * 1.001 * length};
  geometry::walkOutline(outline, ray);
  if (!ray.found) return NoExtrusion;
  slope = ray.slope;
  return ray.best / length;
}

// Heights worth sampling for a glyph: an even spread over its rectangle and
// beyond, and every stored point's height, both as is and just below so that
// the lifted test line runs exactly through the point.
std::vector<double> sampleHeights(const double* outline, const GlyphExtent& e) {
  // The set sorts the heights and drops exact duplicates, as when many points lie on the baseline.
  std::set<double> ys;
  constexpr int32_t Steps = 48;
  for (int32_t k = 0; k <= Steps; k++)
    ys.insert(e.bottom - 0.3 + (e.top - e.bottom + 0.6) * k / Steps);
  for (int32_t i = 0; outline[i] != geometry::EndMarker;) {
    const double v = outline[i];
    if (v == geometry::LoopMarker || v == geometry::SectionMarker || v == geometry::PartMarker) {
      i++;
      continue;
    }
    // A control marker comes before its point's two coordinates, so stepping over it puts i on x
    // and i + 1 on y for both kinds of point.
    if (v == geometry::ControlMarker) i++;
    ys.insert(outline[i + 1]);
    ys.insert(outline[i + 1] - geometry::SampleLift);
    i += 2;
  }
  return {ys.begin(), ys.end()};
}

class MonumentPiecesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The glyph table is shared by the whole process, so it is filled only if nothing has done so
    // yet.
    if (DistributorGlyph.empty()) {
      Message failure = processDistributorFont();
      ASSERT_FALSE(failure.has_value()) << *failure;
    }
  }
};

TEST_F(MonumentPiecesTest, CutPiecesAnswerAsTheWholeWalkForEveryBuiltInGlyph) {
  const MonumentGlyphSet glyphs = builtInMonumentGlyphs();
  ASSERT_GT(glyphs.glyphs, 0);
  // Vanishing points in glyph units as the layout puts them, below and right
  // of the glyphs, from near to far.
  const Point vanishing[] = {{4.5, -3.5}, {12, -9}, {40, -30}};
  std::set<int32_t> starts;
  int64_t inside = 0, sides = 0, inBands = 0, bucketed = 0, piecesTried = 0, piecesAll = 0;
  for (int32_t code = 0; code < glyphs.glyphs; code++) {
    if (!starts.insert(glyphs.record(code).start).second) continue;  // shared outline
    const double* outline = glyphs.outline(code);
    const geometry::OutlinePieces pieces = geometry::cutOutline(outline);
    const GlyphExtent e = glyphExtent(outline);
    // Written as a negation so that a NaN bound is skipped as well.
    if (!(e.left <= e.right)) continue;  // no points
    // Bevel bands at a row's scale, wide enough for the grid to fall in them.
    std::vector<BevelBand> bands(size_t(bevelBandCount(outline, 8, 6)));
    // Writes through a bare pointer, so the vector must have been sized by bevelBandCount with the
    // same two numbers.
    buildBevelBands(outline, 8, 6, bands.data());
    const BevelBandIndex bandIndex = indexBevelBands(bands.data(), int(bands.size()));
    std::vector<ExtrusionCandidates> candidates;
    for (const Point& v : vanishing) candidates.push_back(findExtrusionCandidates(pieces, v.x, v.y));
    constexpr int32_t Columns = 48;
    for (const double y : sampleHeights(outline, e)) {
      for (int32_t k = 0; k <= Columns; k++) {
        const double x = e.left - 0.3 + (e.right - e.left + 0.6) * k / Columns;
        const bool expected = geometry::pointInSplinePoly(outline, x, y);
        ASSERT_EQ(geometry::pointInPieces(pieces, x, y), expected)
            << "code " << code << " at (" << x << ", " << y << ")";
        inside += expected;
        for (const BevelBand& band : bands) {
          double ax, ay, bx, by;
          const bool inBounds =
              x >= band.left && x <= band.right && y >= band.bottom && y <= band.top;
          // The band's box is part of the expected answer: a point outside it must be refused
          // whatever the crossing count says.
          ASSERT_EQ(bevelBandContains(band, ax, ay, bx, by, x, y),
                    inBounds && geometry::pointInSplinePoly(band.outline, x, y))
              << "code " << code << " band at (" << x << ", " << y << ")";
          inBands += inBounds && geometry::pointInSplinePoly(band.outline, x, y);
        }
        // The first band that holds the point, found through the index.
        double ax = 0, ay = 0, bx = 0, by = 0, ex = 0, ey = 0, fx = 0, fy = 0;
        bool expectedInBand = false;
        // Stops at the first hit, so ex to fy hold that band's values for the comparison below.
        for (const BevelBand& band : bands)
          if ((expectedInBand = bevelBandContains(band, ex, ey, fx, fy, x, y))) break;
        ASSERT_EQ(firstBevelBandContaining(bands.data(), int(bands.size()), bandIndex, ax, ay, bx,
                                           by, x, y),
                  expectedInBand)
            << "code " << code << " first band at (" << x << ", " << y << ")";
        if (expectedInBand) {
          ASSERT_EQ(ax, ex);
          ASSERT_EQ(ay, ey);
          ASSERT_EQ(bx, fx);
          ASSERT_EQ(by, fy);
        }
        for (size_t k = 0; k < std::size(vanishing); k++) {
          const Point& v = vanishing[k];
          // A slope is a sine within -1 to 1, so 7 cannot be a real result. On a miss the
          // reference leaves it at 7, and the equalities below then require both fast versions to
          // do the same.
          double slope = 7, bucketSlope = 7, expectedSlope = 7;
          const double closeness = polyExtrusionCloseness(pieces, slope, x, y, v.x, v.y);
          const double bucketCloseness =
              polyExtrusionCloseness(pieces, candidates[k], bucketSlope, x, y);
          const double expectedCloseness = referenceCloseness(outline, expectedSlope, x, y, v.x, v.y);
          ASSERT_EQ(closeness, expectedCloseness)
              << "code " << code << " at (" << x << ", " << y << ") towards " << v.x;
          ASSERT_EQ(slope, expectedSlope) << "code " << code << " at (" << x << ", " << y << ")";
          ASSERT_EQ(bucketCloseness, expectedCloseness)
              << "code " << code << " at (" << x << ", " << y << ") by slope towards " << v.x;
          ASSERT_EQ(bucketSlope, expectedSlope)
              << "code " << code << " at (" << x << ", " << y << ") by slope";
          const ExtrusionCandidates& c = candidates[k];
          const double t = (y + geometry::SampleLift - c.vy) / (c.vx - x);
          const double bucket = (t - c.slopeLow) * c.slopeScale;
          // The first and last buckets are left out of the statistics, which also keeps b + 1
          // within the bucket range. A sample straight above or below the vanishing point divides
          // by zero, and the infinity or NaN fails these comparisons before the cast.
          if (c.slopeScale > 0 && bucket >= 1 && bucket < ExtrusionCandidates::BucketCount - 1) {
            const size_t b = size_t(bucket);
            bucketed++;
            piecesTried += c.bucketStart[b + 1] - c.bucketStart[b];
            piecesAll += int64_t(pieces.pieces.size());
          }
          sides += closeness != NoExtrusion && closeness > ExtrusionReach;
        }
      }
    }
  }
  // The grid did reach the letters and their sides.
  EXPECT_GT(inside, 10000);
  EXPECT_GT(sides, 10000);
  EXPECT_GT(inBands, 10000);
  // Most samples were answered from their slope's bucket, which held a
  // small part of the glyph's pieces.
  EXPECT_GT(bucketed, 100000);
  // Bucketed samples together must try less than a third of the pieces: with 30 pieces in a glyph,
  // fewer than 10 on average.
  EXPECT_LT(piecesTried * 3, piecesAll);
}

// The inside grid the layout keeps for each glyph answers as the crossing
// count, at heights through every stored point and across the character's
// box and beyond, and answers most of them itself.
TEST_F(MonumentPiecesTest, InsideGridsAnswerAsTheCrossingCountForEveryBuiltInGlyph) {
  const MonumentGlyphSet glyphs = builtInMonumentGlyphs();
  std::set<int32_t> starts;
  int64_t probes = 0, decided = 0;
  for (int32_t code = 0; code < glyphs.glyphs; code++) {
    if (!starts.insert(glyphs.record(code).start).second) continue;  // shared outline
    const double* outline = glyphs.outline(code);
    const GlyphExtent e = glyphExtent(outline);
    if (!(e.left <= e.right)) continue;  // no points
    const geometry::OutlinePieces pieces = geometry::cutOutline(outline);
    // Built by the layout's own function, so the grid size under test is the one the monument
    // uses.
    const geometry::InsideGrid grid = monumentInsideGrid(pieces, e);
    constexpr int32_t Columns = 96;
    for (const double y : sampleHeights(outline, e))
      for (int32_t k = 0; k <= Columns; k++) {
        const double x = e.left - 0.3 + (e.right - e.left + 0.6) * k / Columns;
        ASSERT_EQ(geometry::pointInPiecesGridded(grid, pieces, x, y),
                  geometry::pointInPieces(pieces, x, y))
            << "code " << code << " at (" << x << ", " << y << ")";
        const double cx = (x - grid.left) * grid.scaleX, cy = (y - grid.bottom) * grid.scaleY;
        probes++;
        // The range checks must come before the index, since a negative or too large value cannot
        // be cast to a cell. Samples off the grid count as undecided, as do cells marked Counted.
        decided += cx >= 0 && cx < grid.columns && cy >= 0 && cy < grid.rows &&
                   grid.cells[size_t(cy) * size_t(grid.columns) + size_t(cx)] !=
                       geometry::InsideGrid::Counted;
      }
  }
  EXPECT_GT(probes, 100000);
  // More than half of all probes, including those beyond the glyph, must be settled by a cell
  // alone.
  EXPECT_GT(decided * 2, probes);
}

}  // namespace
}  // namespace distributor
