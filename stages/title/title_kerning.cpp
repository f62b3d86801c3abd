#include "stages/title/title_kerning.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/distance.h"
#include "geometry/outline_walk.h"

namespace title {

namespace {

constexpr double KernGap = 3.44;          // glyph units between two letters
constexpr double VerticalWeight = 8;      // x scale: vertical offsets count 1/8
constexpr double BarPullIn = 17.83;       // a T's bar reaches over its neighbour's
constexpr double SearchEnd = 0.108;       // the search stops at this step
constexpr int32_t Space = 32;

// The letters drawn as T, whose bar stands out over both neighbours: Latin
// T, Greek Tau and Cyrillic Te.
bool isLetterT(int32_t c) { return c == 'T' || c == 0x3A4 || c == 0x422; }

// A straight edge (p0 to p2) or a quadratic spline piece, with the box
// around its points, which holds the piece itself.
struct KernPiece {
  bool curve = false;
  geometry::Point p0, p1, p2;
  double left = 0, right = 0, bottom = 0, top = 0;
};

KernPiece makePiece(bool curve, geometry::Point p0, geometry::Point p1, geometry::Point p2,
                    double shift, double xScale) {
  KernPiece piece;
  piece.curve = curve;
  piece.p0 = {(p0.x + shift) * xScale, p0.y};
  piece.p1 = {(p1.x + shift) * xScale, p1.y};
  piece.p2 = {(p2.x + shift) * xScale, p2.y};
  piece.left = std::min({piece.p0.x, piece.p1.x, piece.p2.x});
  piece.right = std::max({piece.p0.x, piece.p1.x, piece.p2.x});
  piece.bottom = std::min({piece.p0.y, piece.p1.y, piece.p2.y});
  piece.top = std::max({piece.p0.y, piece.p1.y, piece.p2.y});
  return piece;
}

// Cuts an outline into its pieces, shifted and scaled in x as the test asks.
struct PieceCutter {
  double shift, xScale;
  std::vector<KernPiece>& pieces;

  bool marker(double, int32_t) { return true; }
  void edge(const geometry::Point& a, const geometry::Point& b, int32_t) {
    pieces.push_back(makePiece(false, a, a, b, shift, xScale));
  }
  void spline(const geometry::ControlledPiece& controlled) {
    const geometry::SplinePiece p = controlled.piece();
    pieces.push_back(makePiece(true, p.p0, p.p1, p.p2, shift, xScale));
  }
  void arc(const geometry::ArcPieces& arc) { geometry::splitArc(arc, *this); }
};

void cutOutline(const double* outline, double shift, double xScale,
                std::vector<KernPiece>& pieces) {
  PieceCutter cutter{shift, xScale, pieces};
  geometry::walkOutline(outline, cutter);
}

// No point of one box is nearer than this to any point of the other.
double boxGap(const KernPiece& a, const KernPiece& b) {
  const double dx = std::max({0.0, b.left - a.right, a.left - b.right});
  const double dy = std::max({0.0, b.bottom - a.top, a.bottom - b.top});
  return std::sqrt(dx * dx + dy * dy);
}

double pieceDistance(const KernPiece& a, const KernPiece& b) {
  using namespace geometry;
  if (!a.curve && !b.curve)
    return distSegToSeg(a.p0.x, a.p0.y, a.p2.x, a.p2.y, b.p0.x, b.p0.y, b.p2.x, b.p2.y);
  if (!a.curve)
    return distSegToSpline(a.p0.x, a.p0.y, a.p2.x, a.p2.y, b.p0.x, b.p0.y, b.p1.x, b.p1.y,
                           b.p2.x, b.p2.y);
  if (!b.curve)
    return distSegToSpline(b.p0.x, b.p0.y, b.p2.x, b.p2.y, a.p0.x, a.p0.y, a.p1.x, a.p1.y,
                           a.p2.x, a.p2.y);
  return distSplineToSpline(a.p0.x, a.p0.y, a.p1.x, a.p1.y, a.p2.x, a.p2.y, b.p0.x, b.p0.y,
                            b.p1.x, b.p1.y, b.p2.x, b.p2.y);
}

}  // namespace

bool titleKerningDistanceTest(const double* outlineA, const double* outlineB, double advance,
                              double minDistance, double xScale) {
  std::vector<KernPiece> a, b;
  cutOutline(outlineA, 0, xScale, a);
  cutOutline(outlineB, advance, xScale, b);
  const double limit = minDistance * xScale;
  // Every measured distance is at least the gap between the pieces' boxes,
  // so pairs whose boxes lie clearly apart cannot fail and are not measured.
  const double clearlyApart = limit + 1e-9 * (1 + std::fabs(limit));
  for (const KernPiece& pa : a)
    for (const KernPiece& pb : b) {
      if (boxGap(pa, pb) >= clearlyApart) continue;
      if (pieceDistance(pa, pb) < limit) return false;
    }
  return true;
}

double titleKernPair(const TitleGlyphSet& glyphs, int32_t left, int32_t right) {
  const TitleGlyphRecord& l = glyphs.record(left);
  const TitleGlyphRecord& r = glyphs.record(right);
  double advance = l.width + KernGap;
  if (left == Space || right == Space) return advance;
  const double xScale = isLetterT(left) || isLetterT(right) ? 1 : VerticalWeight;
  const double* outlineL = glyphs.outline(left);
  const double* outlineR = glyphs.outline(right);
  // Halving search from the plain advance towards the nearest one that still
  // keeps the gap; the plain advance itself is never tested.
  double step = 0.5 * std::min(l.width, r.width) + 3.225;
  while (step > SearchEnd) {
    step /= 2;
    advance -= step;
    if (!titleKerningDistanceTest(outlineL, outlineR, advance, KernGap, xScale)) advance += step;
  }
  if ((isLetterT(right) && l.topRightEdge >= 0) || (isLetterT(left) && r.topLeftEdge >= 0))
    advance -= BarPullIn;
  return advance;
}

double titleKern(const TitleGlyphSet& glyphs, const int32_t* text, int32_t i) {
  return titleKernPair(glyphs, text[i - 1], text[i]);
}

}  // namespace title
