#include "stages/distributor/monument_bevel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "geometry/crossings.h"
#include "geometry/distance.h"
#include "geometry/outline_stream.h"
#include "geometry/planar.h"
#include "geometry/point_in_outline.h"
#include "geometry/spline_piece.h"
#include "stages/distributor/monument_view.h"

namespace distributor {

namespace {

using geometry::Point;

// The inner corners are drawn up and left by two thirds of the band width,
// in glyph units.
constexpr double CornerShiftX = -0.005336;
constexpr double CornerShiftY = 0.005336;

// The band's offset for an edge from a to b, in glyph units: the unit normal
// to the right of the edge, scaled by the band width in each direction.
struct Offset {
  double x = 0;
  double y = 0;
};

Offset inwardOffset(const Point& a, const Point& b, double sx, double sy) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return {};
  return {dy / length * BevelDepth * sx, -dx / length * BevelDepth * sy};
}

Point moved(const Point& p, const Offset& o) { return {p.x + o.x, p.y + o.y}; }

// Where the offset line of a -> b meets the offset line of c -> d; fallback
// when they are parallel.
Point offsetMeeting(const Point& a, const Point& b, const Offset& ab, const Point& c,
                    const Point& d, const Offset& cd, const Point& fallback) {
  const Point a1 = moved(a, ab), b1 = moved(b, ab), c1 = moved(c, cd), d1 = moved(d, cd);
  Point m;
  if (!geometry::linesIntersect(m.x, m.y, a1.x, a1.y, b1.x, b1.y, c1.x, c1.y, d1.x, d1.y))
    return fallback;
  return m;
}

Point shifted(const Point& p) { return {p.x + CornerShiftX, p.y + CornerShiftY}; }

// Record navigation within one loop: record starts, wrapping round.
struct Loop {
  const double* outline;
  int32_t start;

  bool isControl(int32_t r) const { return outline[r] == geometry::ControlMarker; }
  Point point(int32_t r) const {
    const int32_t i = isControl(r) ? r + 1 : r;
    return {outline[i], outline[i + 1]};
  }
  int32_t next(int32_t r) const {
    const int32_t n = r + geometry::recordLength(outline, r);
    return geometry::closesLoop(outline[n]) ? start : n;
  }
  int32_t previous(int32_t r) const {
    if (r == start) {
      int32_t last = start;
      for (int32_t n = start; !geometry::closesLoop(outline[n]);
           n += geometry::recordLength(outline, n))
        last = n;
      return last;
    }
    // No coordinate equals a marker, so a control marker three values back
    // within the loop starts the record before.
    return r - 3 >= start && outline[r - 3] == geometry::ControlMarker ? r - 3 : r - 2;
  }
};

// Bounds of a band's points, control points included (a curve stays within
// them), widened past the crossing rules' nudges.
void setBounds(BevelBand& band, int values) {
  constexpr double Margin = 1e-3;
  band.left = band.bottom = 1e300;
  band.right = band.top = -1e300;
  for (int i = 0; i < values;) {
    if (band.outline[i] == geometry::EndMarker) break;
    if (band.outline[i] == geometry::ControlMarker) i++;
    band.left = std::min(band.left, band.outline[i]);
    band.right = std::max(band.right, band.outline[i]);
    band.bottom = std::min(band.bottom, band.outline[i + 1]);
    band.top = std::max(band.top, band.outline[i + 1]);
    i += 2;
  }
  band.left -= Margin;
  band.bottom -= Margin;
  band.right += Margin;
  band.top += Margin;
}

bool straightBand(const Loop& loop, int32_t r, double sx, double sy, BevelBand& band) {
  const int32_t e = loop.next(r);
  const Point p = loop.point(r), end = loop.point(e);
  if (p.x == end.x && p.y == end.y) return false;  // no direction, no band
  const Point before = loop.point(loop.previous(r)), after = loop.point(loop.next(e));
  const Offset pe = inwardOffset(p, end, sx, sy);
  const Point e1 = shifted(
      offsetMeeting(p, end, pe, end, after, inwardOffset(end, after, sx, sy), moved(end, pe)));
  const Point p1 =
      shifted(offsetMeeting(p, end, pe, before, p, inwardOffset(before, p, sx, sy), moved(p, pe)));
  const double quad[] = {p.x, p.y, end.x, end.y, e1.x, e1.y, p1.x, p1.y, geometry::EndMarker};
  std::copy(std::begin(quad), std::end(quad), band.outline);
  band.curved = false;
  band.p0x = p.x, band.p0y = p.y, band.p2x = end.x, band.p2y = end.y;
  band.qx = band.qy = 0;
  setBounds(band, 9);
  return true;
}

bool curvedBand(const Loop& loop, int32_t r, double sx, double sy, BevelBand& band) {
  const int32_t before = loop.previous(r), after = loop.next(r);
  const Point q = loop.point(r);
  const bool startStored = !loop.isControl(before), endStored = !loop.isControl(after);
  const Point p0 = startStored ? loop.point(before) : geometry::midpoint(loop.point(before), q);
  const Point p2 = endStored ? loop.point(after) : geometry::midpoint(q, loop.point(after));

  const Offset o0 = inwardOffset(p0, q, sx, sy), o2 = inwardOffset(q, p2, sx, sy);
  Point q1;
  {
    const Point a = moved(p0, o0), b = moved(q, o0), c = moved(q, o2), d = moved(p2, o2);
    if (!geometry::linesIntersect(q1.x, q1.y, a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y))
      return false;  // a straight piece has no band of its own
  }
  Point p01 = moved(p0, o0);
  if (startStored) {
    const Point prior = loop.point(loop.previous(before));
    p01 = offsetMeeting(p0, q, o0, prior, p0, inwardOffset(prior, p0, sx, sy), p01);
  }
  Point p21 = moved(p2, o2);
  if (endStored) {
    const Point beyond = loop.point(loop.next(after));
    p21 = offsetMeeting(q, p2, o2, p2, beyond, inwardOffset(p2, beyond, sx, sy), p21);
  }
  p01 = shifted(p01);
  p21 = shifted(p21);
  q1 = shifted(q1);
  const double outline[] = {p0.x,
                            p0.y,
                            geometry::ControlMarker,
                            q.x,
                            q.y,
                            p2.x,
                            p2.y,
                            p21.x,
                            p21.y,
                            geometry::ControlMarker,
                            q1.x,
                            q1.y,
                            p01.x,
                            p01.y,
                            geometry::EndMarker};
  std::copy(std::begin(outline), std::end(outline), band.outline);
  band.curved = true;
  band.p0x = p0.x, band.p0y = p0.y, band.qx = q.x, band.qy = q.y, band.p2x = p2.x, band.p2y = p2.y;
  setBounds(band, BevelBand::MaxValues);
  return true;
}

// Hands every band of the outline, in stored order, to visit until it
// returns true; true when one did.
template <typename Visit>
bool walkBands(const double* outline, double sx, double sy, Visit&& visit) {
  int32_t i = 0;
  for (;;) {
    const Loop loop{outline, geometry::skipLoopMarkers(outline, i)};
    if (outline[loop.start] == geometry::EndMarker) return false;
    int32_t r = loop.start;
    for (; !geometry::closesLoop(outline[r]); r += geometry::recordLength(outline, r)) {
      BevelBand band;
      bool made = false;
      if (loop.isControl(r))
        made = curvedBand(loop, r, sx, sy, band);
      else if (!loop.isControl(loop.next(r)))
        made = straightBand(loop, r, sx, sy, band);
      if (made && visit(band)) return true;
    }
    if (outline[r] == geometry::EndMarker) return false;
    i = r;
  }
}

// The inside test of the band's own outline, piece by piece in the fixed
// layout the builders above give it: a quadrilateral, or curve, end, curve,
// end.
bool bandOutlineContains(const BevelBand& band, double gx, double gy) {
  const double* o = band.outline;
  if (!band.curved) return geometry::pointInQuad(o, gx, gy);
  const double y = gy + geometry::SampleLift;
  int32_t count = 0;
  geometry::handleSplinePiece(count, gx, y, o[0], o[1], o[3], o[4], o[5], o[6]);
  geometry::handleLineSegment(count, gx, y, o[5], o[6], o[7], o[8]);
  geometry::handleSplinePiece(count, gx, y, o[7], o[8], o[10], o[11], o[12], o[13]);
  geometry::handleLineSegment(count, gx, y, o[12], o[13], o[0], o[1]);
  return count % 2 == 1;
}

}  // namespace

bool bevelBandContains(const BevelBand& band, double& ax, double& ay, double& bx, double& by,
                       double gx, double gy) {
  if (gx < band.left || gx > band.right || gy < band.bottom || gy > band.top) return false;
  if (!bandOutlineContains(band, gx, gy)) return false;
  if (!band.curved) {
    ax = band.p0x, ay = band.p0y, bx = band.p2x, by = band.p2y;
    return true;
  }
  geometry::splineSlopeNearPoint(ax, ay, bx, by, gx, gy, band.p0x, band.p0y, band.qx, band.qy,
                                 band.p2x, band.p2y);
  if (ax == bx && ay == by) {
    // A turning point of the curve gives no chord: take the piece's own.
    ax = band.p0x, ay = band.p0y;
    const bool chord = band.p2x != band.p0x || band.p2y != band.p0y;
    bx = chord ? band.p2x : band.qx;
    by = chord ? band.p2y : band.qy;
  }
  return true;
}

int bevelBandCount(const double* outline, double sx, double sy) {
  int count = 0;
  walkBands(outline, sx, sy, [&](const BevelBand&) {
    count++;
    return false;
  });
  return count;
}

void buildBevelBands(const double* outline, double sx, double sy, BevelBand* bands) {
  int count = 0;
  walkBands(outline, sx, sy, [&](const BevelBand& band) {
    bands[count++] = band;
    return false;
  });
}

bool pointInSplinePolyBevel(const double* outline, double& ax, double& ay, double& bx, double& by,
                            double gx, double gy, double sx, double sy) {
  return walkBands(outline, sx, sy, [&](const BevelBand& band) {
    return bevelBandContains(band, ax, ay, bx, by, gx, gy);
  });
}

BevelBandIndex indexBevelBands(const BevelBand* bands, int count) {
  BevelBandIndex index;
  index.bucketStart.push_back(0);
  double low = 1e300, high = -1e300;
  for (int k = 0; k < count; k++) {
    low = std::min(low, bands[k].bottom);
    high = std::max(high, bands[k].top);
  }
  if (!(high > low)) return index;  // no buckets: every band is tried
  const int32_t n = BevelBandIndex::BucketCount;
  index.low = low;
  index.scale = n / (high - low);
  const double width = (high - low) / n;
  for (int32_t b = 0; b < n; b++) {
    // Widened so that a height rounded into the next bucket still finds its bands.
    const double from = low + b * width - 1e-3 * width, to = low + (b + 1) * width + 1e-3 * width;
    for (int k = 0; k < count; k++)
      if (bands[k].bottom <= to && bands[k].top >= from) index.bucketBands.push_back(k);
    index.bucketStart.push_back(int32_t(index.bucketBands.size()));
  }
  return index;
}

bool firstBevelBandContaining(const BevelBand* bands, int count, const BevelBandIndex& index,
                              double& ax, double& ay, double& bx, double& by, double gx,
                              double gy) {
  const double bucket = (gy - index.low) * index.scale;
  if (!(index.scale > 0 && bucket >= 0 && bucket < BevelBandIndex::BucketCount)) {
    for (int k = 0; k < count; k++)
      if (bevelBandContains(bands[k], ax, ay, bx, by, gx, gy)) return true;
    return false;
  }
  const size_t b = size_t(bucket);
  for (int32_t k = index.bucketStart[b]; k < index.bucketStart[b + 1]; k++)
    if (bevelBandContains(bands[index.bucketBands[size_t(k)]], ax, ay, bx, by, gx, gy))
      return true;
  return false;
}

void accumulateBevelColor(double& r, double& g, double& b, double x, double y, double ax, double ay,
                          double bx, double by, double weight) {
  const double m = computeShadows(x, y, 0.5, 1);
  // The angle from the positive x axis, 0..pi whichever way the edge turns.
  const double f = std::atan2(std::fabs(by - ay), bx - ax) / M_PI;
  const double o = 0.95 * f * f + 0.05;
  r += weight * std::min(255.0, 3.5 * m * o * 255);
  g += weight * std::min(255.0, 3.5 * m * o * 170);
  b += weight * std::min(255.0, 3.5 * m * o * 50);
}

}  // namespace distributor
