/*
 * Cuts an outline into pieces and answers inside tests from them. The walk feeds a collector that
 * stores each piece with its widened rectangle; the pieces are then sorted into horizontal bands,
 * except nearly straight curves, which go on a list of their own. A test counts the crossings to
 * the left of the point, from that list and from the one band at its height, and an odd count
 * means inside.
 */
#include "geometry/outline_pieces.h"

#include <algorithm>
#include <cmath>

#include "geometry/crossings.h"
#include "geometry/outline_walk.h"

namespace geometry {

namespace {

struct PieceCollector {
  std::vector<StoredPiece>& pieces;

  void add(const SplinePiece& p, bool curve) {
    StoredPiece s;
    s.points = p;
    s.curve = curve;
    s.left = std::min(p.p0.x, p.p2.x);
    s.right = std::max(p.p0.x, p.p2.x);
    s.bottom = std::min(p.p0.y, p.p2.y);
    s.top = std::max(p.p0.y, p.p2.y);
    // A quadratic piece stays within the triangle of its three points, so taking in the control
    // point bounds the whole curve, if sometimes loosely.
    if (curve) {
      s.left = std::min(s.left, p.p1.x);
      s.right = std::max(s.right, p.p1.x);
      s.bottom = std::min(s.bottom, p.p1.y);
      s.top = std::max(s.top, p.p1.y);
      s.bendX = p.p0.x - 2 * p.p1.x + p.p2.x;
      s.bendY = p.p0.y - 2 * p.p1.y + p.p2.y;
    }
    s.left -= PieceMargin;
    s.bottom -= PieceMargin;
    s.right += PieceMargin;
    s.top += PieceMargin;
    pieces.push_back(s);
  }

  bool marker(double, int32_t) { return true; }
  void edge(const Point& a, const Point& b, int32_t) { add({a, {}, b}, false); }
  void spline(const ControlledPiece& records) { add(records.piece(), true); }
  void arc(const ArcPieces& arc) { splitArc(arc, *this); }
};

// A curve the horizontal inside test must always try: the crossing formula
// divides by 2 (y0 - 2 y1 + y2), which is then tiny but not zero.
bool alwaysTriedAcross(const StoredPiece& p) {
  if (!p.curve) return false;
  const double a2 = 2 * (p.points.p0.y - 2 * p.points.p1.y + p.points.p2.y);
  // Heights 0, 1 and 2.0004 give a2 = 0.0008, so the piece is always tried; an exact 0 goes into
  // the bands like an edge.
  return a2 != 0 && std::fabs(a2) < NearlyStraightBend;
}

}  // namespace

OutlinePieces cutOutline(const double* outline) {
  OutlinePieces out;
  PieceCollector collector{out.pieces};
  walkOutline(outline, collector);

  double low = 1e300, high = -1e300;
  for (const StoredPiece& p : out.pieces) {
    low = std::min(low, p.bottom);
    high = std::max(high, p.top);
  }
  const int32_t n = OutlinePieces::BandCount;
  out.bandLow = low;
  // Without pieces high stays below low, and the scale of 0 sends every height to band 0, which is
  // empty, so no point is inside.
  out.bandScale = high > low ? n / (high - low) : 0;
  std::vector<std::vector<int32_t>> bands(static_cast<size_t>(n));
  for (int32_t i = 0; i < int32_t(out.pieces.size()); i++) {
    const StoredPiece& p = out.pieces[size_t(i)];
    if (alwaysTriedAcross(p)) {
      out.alwaysTried.push_back(i);
      // A piece must not be in both lists: counted twice, its crossing would cancel out of the
      // parity.
      continue;
    }
    // With low 0 and high 32 the scale is 2, so a piece from 3 to 5.2 enters bands 6 to 10. The
    // clamp matters at the top, where 32 gives 64, one past the last band.
    const int32_t first = std::clamp(int32_t((p.bottom - low) * out.bandScale), 0, n - 1);
    const int32_t last = std::clamp(int32_t((p.top - low) * out.bandScale), 0, n - 1);
    for (int32_t b = first; b <= last; b++) bands[size_t(b)].push_back(i);
  }
  // Bands holding 2, 0 and 3 pieces give offsets 0, 2, 2, 5: band b runs from entry b up to entry
  // b + 1, and an empty band has equal offsets.
  out.bandStart.push_back(0);
  for (const auto& band : bands) {
    out.bandPieces.insert(out.bandPieces.end(), band.begin(), band.end());
    out.bandStart.push_back(int32_t(out.bandPieces.size()));
  }
  return out;
}

namespace {

void countCrossings(int32_t& count, const StoredPiece& s, double x, double y) {
  const SplinePiece& p = s.points;
  if (s.curve)
    handleSplinePiece(count, x, y, p.p0.x, p.p0.y, p.p1.x, p.p1.y, p.p2.x, p.p2.y);
  else if (edgeCrossesLine(y, p.p0.y, p.p2.y) &&
           x > edgeCrossingX(y, p.p0.x, p.p0.y, p.p2.x, p.p2.y))
    count++;  // handleLineSegment, without the call
}

}  // namespace

bool pointInPieces(const OutlinePieces& outline, double x, double y) {
  // The even-odd count does not depend on the order of the pieces.
  const double lifted = y + SampleLift;
  int32_t count = 0;
  for (int32_t i : outline.alwaysTried) countCrossings(count, outline.pieces[size_t(i)], x, lifted);
  const double band = (lifted - outline.bandLow) * outline.bandScale;
  // Outside the bands only the always-tried pieces can count; testing the double first also keeps
  // the cast within int32_t.
  if (band >= 0 && band < OutlinePieces::BandCount) {
    const int32_t b = int32_t(band);
    for (int32_t k = outline.bandStart[size_t(b)]; k < outline.bandStart[size_t(b) + 1]; k++) {
      const StoredPiece& s = outline.pieces[size_t(outline.bandPieces[size_t(k)])];
      // A band is usually taller than the part a piece covers, so its own rectangle decides.
      if (lifted < s.bottom || lifted > s.top) continue;
      countCrossings(count, s, x, lifted);
    }
  }
  return count % 2 == 1;
}

}  // namespace geometry
