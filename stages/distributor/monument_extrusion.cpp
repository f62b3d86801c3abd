#include "stages/distributor/monument_extrusion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/crossings.h"
#include "geometry/outline_pieces.h"
#include "geometry/outline_walk.h"
#include "geometry/planar.h"

namespace distributor {

namespace {

using geometry::Point;

// Crossings of the outline, turned so that the vanishing point lies on the
// positive x axis, with the negative x axis; keeps the nearest, and of equally
// near ones the first in stored order, whatever order the pieces come in.
struct BackwardRay {
  double px, py;        // the sample
  double cosine, sine;  // the turn
  double limit;         // crossings further back are ignored
  double best = NoExtrusion;
  double slope = 0;
  bool found = false;
  int32_t piece = 0;      // the stored place of the piece being followed
  int32_t bestPiece = 0;  // and of the one best came from

  // rotatePointAroundOrigin's arithmetic, written out so that the hot loop
  // makes no call.
  Point turned(const Point& p) const {
    const double x = p.x - px, y = p.y - py;
    return {x * cosine - y * sine, x * sine + y * cosine};
  }

  void keep(double x, double dx, double dy) {
    if (!(x < 0 && x > limit && (!found || x > best || (x == best && piece < bestPiece))))
      return;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    best = x;
    bestPiece = piece;
    slope = (dx < 0 ? -dy : dy) / length;
    found = true;
  }

  bool marker(double, int32_t) { return true; }
  void edge(const Point& a0, const Point& b0, int32_t) {
    const Point a = turned(a0), b = turned(b0);
    if ((a.y < 0 && b.y >= 0) || (b.y < 0 && a.y >= 0))
      keep(a.x + (b.x - a.x) * (0 - a.y) / (b.y - a.y), b.x - a.x, b.y - a.y);
  }
  void spline(const geometry::ControlledPiece& records) {
    const geometry::SplinePiece piece = records.piece();
    const Point p0 = turned(piece.p0), p1 = turned(piece.p1), p2 = turned(piece.p2);
    double ts[2];
    const int32_t roots = geometry::splineCrossingParameters(ts, 0, p0.y, p1.y, p2.y);
    for (int32_t k = roots - 1; k >= 0; k--) {  // the root with the minus sign first
      double x, y, x2, y2;
      geometry::getSplinePoint(x, y, p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, ts[k]);
      geometry::getSplinePoint(x2, y2, p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, ts[k] + 1e-5);
      keep(x, x2 - x, y2 - y);
    }
  }
  void arc(const geometry::ArcPieces& arc) { geometry::splitArc(arc, *this); }
};

// Follows the line back from glyph point (gx, gy) lifted, away from (vx, vy),
// through the pieces the given visitor hands out, with their stored places;
// the visitor sees the ray and the distance to the vanishing point, so that
// it may stop once no piece left can hold a nearer crossing.
template <typename Pieces>
double closenessOver(Pieces forEachPiece, double& slope, double gx, double gy, double vx,
                     double vy) {
  const double py = gy + geometry::SampleLift;
  const double dx = vx - gx, dy = vy - py;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return NoExtrusion;
  BackwardRay ray{gx, py, dx / length, -dy / length, -999 * 1.001 * length};
  const double cosine = ray.cosine, sine = ray.sine;
  const double absCosine = std::fabs(cosine), absSine = std::fabs(sine);
  auto tryPiece = [&](const geometry::StoredPiece& s, int32_t place) {
    ray.piece = place;
    // Turned, a piece whose widened rectangle lies wholly above or below
    // the line, or wholly towards the vanishing point, has no crossing
    // behind the sample; unless it is a curve running almost along the
    // line, where the crossing formula is too coarse to trust that.
    const bool nearlyAlong =
        s.curve && std::fabs(2 * (s.bendX * sine + s.bendY * cosine)) < 2 * geometry::NearlyStraightBend;
    if (!nearlyAlong) {
      const double cx = (s.left + s.right) / 2 - gx, cy = (s.bottom + s.top) / 2 - py;
      const double hx = (s.right - s.left) / 2, hy = (s.top - s.bottom) / 2;
      const double across = cx * sine + cy * cosine, acrossReach = hx * absSine + hy * absCosine;
      if (across - acrossReach > 0 || across + acrossReach < 0) return;
      const double along = cx * cosine - cy * sine, alongReach = hx * absCosine + hy * absSine;
      if (along - alongReach > 0) return;
    }
    const geometry::SplinePiece& p = s.points;
    if (s.curve) {
      geometry::ControlledPiece piece;
      piece.start = p.p0;
      piece.control = p.p1;
      piece.end = p.p2;
      ray.spline(piece);
    } else {
      ray.edge(p.p0, p.p2, 0);
    }
  };
  forEachPiece(tryPiece, ray, length);
  if (!ray.found) return NoExtrusion;
  slope = ray.slope;
  return ray.best / length;
}

// The slope from (vx, vy) of the lines through a rectangle's corners:
// false when the rectangle comes near enough to the vanishing point for
// slopes to be no guide.
bool slopeRange(double left, double bottom, double right, double top, double vx, double vy,
                double& low, double& high) {
  constexpr double Clearance = 0.5;  // glyph units
  if (!(right < vx - Clearance)) return false;
  low = 1e300, high = -1e300;
  for (const double x : {left, right})
    for (const double y : {bottom, top}) {
      const double t = (y - vy) / (vx - x);
      low = std::min(low, t);
      high = std::max(high, t);
    }
  // Far wider than any rounding of the slope or of the closeness search's
  // own rectangle test.
  low -= 1e-9 * (1 + low * low);
  high += 1e-9 * (1 + high * high);
  return true;
}

// Whether the closeness search could count a curve with bend (bx, by) as
// running almost along a line of some slope in [low, high]: it does when
// |bx t + by| / sqrt(1 + t^2) falls below NearlyStraightBend.
bool mayRunAlong(double bx, double by, double low, double high) {
  const double a = bx * low + by, b = bx * high + by;
  const double nearest = (a <= 0) != (b <= 0) ? 0 : std::min(std::fabs(a), std::fabs(b));
  const double steepest = std::max(low * low, high * high);
  return nearest <= 1.01 * geometry::NearlyStraightBend * std::sqrt(1 + steepest);
}

// How close to the vanishing point the piece's rectangle comes along any
// line of slope in [from, to] through it: the least (v - c) . d over its
// corners c and the two end directions d = (1, -t) / sqrt(1 + t^2). Seen
// from within the narrow fan of those lines each (v - c) . d is a cosine
// arc, smallest at an end of it while positive at both; elsewhere no bound.
double reachOf(const geometry::StoredPiece& s, double vx, double vy, double from, double to) {
  double reach = 1e300;
  for (const double t : {from, to}) {
    const double norm = std::sqrt(1 + t * t);
    for (const double x : {s.left, s.right})
      for (const double y : {s.bottom, s.top})
        reach = std::min(reach, ((vx - x) - (vy - y) * t) / norm);
  }
  return reach > 0 ? reach : -1e300;
}

}  // namespace

double polyExtrusionCloseness(const geometry::OutlinePieces& outline, double& slope, double gx,
                              double gy, double vx, double vy) {
  auto all = [&](auto&& tryPiece, const BackwardRay&, double) {
    for (size_t i = 0; i < outline.pieces.size(); i++) tryPiece(outline.pieces[i], int32_t(i));
  };
  return closenessOver(all, slope, gx, gy, vx, vy);
}

ExtrusionCandidates findExtrusionCandidates(const geometry::OutlinePieces& outline, double vx,
                                            double vy) {
  ExtrusionCandidates out;
  out.vx = vx, out.vy = vy;
  const int32_t n = ExtrusionCandidates::BucketCount;
  const size_t count = outline.pieces.size();
  std::vector<double> lows(count), highs(count);
  std::vector<bool> ranged(count);
  double low = 1e300, high = -1e300;
  for (size_t i = 0; i < count; i++) {
    const geometry::StoredPiece& s = outline.pieces[i];
    ranged[i] = slopeRange(s.left, s.bottom, s.right, s.top, vx, vy, lows[i], highs[i]);
    if (!ranged[i]) continue;
    low = std::min(low, lows[i]);
    high = std::max(high, highs[i]);
  }
  out.bucketStart.push_back(0);
  if (!(high > low)) return out;  // no buckets: every sample tries every piece
  out.slopeLow = low;
  out.slopeScale = n / (high - low);
  const double width = (high - low) / n;
  for (int32_t b = 0; b < n; b++) {
    // Widened so that a slope rounded into the next bucket still finds its pieces.
    const double from = low + b * width - 1e-3 * width, to = low + (b + 1) * width + 1e-3 * width;
    std::vector<std::pair<double, int32_t>> bucket;
    for (size_t i = 0; i < count; i++) {
      const geometry::StoredPiece& s = outline.pieces[i];
      const bool meets = !ranged[i] || (lows[i] <= to && highs[i] >= from);
      if (meets || (s.curve && mayRunAlong(s.bendX, s.bendY, from, to)))
        bucket.push_back({ranged[i] ? reachOf(s, vx, vy, from, to) : -1e300, int32_t(i)});
    }
    std::sort(bucket.begin(), bucket.end());
    for (const auto& [reach, place] : bucket) {
      out.bucketReach.push_back(reach);
      out.bucketPieces.push_back(place);
    }
    out.bucketStart.push_back(int32_t(out.bucketPieces.size()));
  }
  return out;
}

double polyExtrusionCloseness(const geometry::OutlinePieces& outline,
                              const ExtrusionCandidates& candidates, double& slope, double gx,
                              double gy) {
  const double vx = candidates.vx, vy = candidates.vy;
  const double t = (gy + geometry::SampleLift - vy) / (vx - gx);
  const double bucket = (t - candidates.slopeLow) * candidates.slopeScale;
  if (!(candidates.slopeScale > 0 && vx > gx && bucket >= 0 &&
        bucket < ExtrusionCandidates::BucketCount))
    return polyExtrusionCloseness(outline, slope, gx, gy, vx, vy);
  const int32_t b = int32_t(bucket);
  auto inBucket = [&](auto&& tryPiece, const BackwardRay& ray, double length) {
    // Every crossing of a piece lies at most length - reach ahead of the
    // sample; past the best found, by far more than rounding, no piece from
    // here on can hold a nearer one.
    constexpr double Margin = 1e-7;
    for (int32_t k = candidates.bucketStart[size_t(b)]; k < candidates.bucketStart[size_t(b) + 1];
         k++) {
      if (ray.found && length - candidates.bucketReach[size_t(k)] < ray.best - Margin) break;
      const int32_t place = candidates.bucketPieces[size_t(k)];
      tryPiece(outline.pieces[size_t(place)], place);
    }
  };
  return closenessOver(inBucket, slope, gx, gy, vx, vy);
}

double polyExtrusionCloseness(const double* outline, double& slope, double gx, double gy, double vx,
                              double vy) {
  return polyExtrusionCloseness(geometry::cutOutline(outline), slope, gx, gy, vx, vy);
}

}  // namespace distributor
