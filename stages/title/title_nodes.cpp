#include "stages/title/title_nodes.h"

#include <algorithm>
#include <cmath>

#include "geometry/crossings.h"
#include "geometry/outline_walk.h"
#include "stages/title/title_core.h"

namespace title {

namespace {

const TitleGlyphRecord NoGlyph{};  // no edges: the neighbour beyond either end

bool has(int32_t edge) { return edge >= 0; }

// Walks one outline, mapping glyph units to title units, and hands its
// pieces to the sink as they are to be crossed: joined edges left out,
// stretched edges stretched. The sink's curve(a, b, c) takes a spline piece,
// its edge(a, b) a straight edge, both in title units.
template <typename Sink>
struct PieceVisitor {
  Sink& sink;
  int32_t id;
  const TitleCrossingContext& context;
  double left, base, sx, sy;

  geometry::Point map(const geometry::Point& p) const { return {left + p.x * sx, base + p.y * sy}; }

  bool marker(double value, int32_t) { return !(id == CoreNode && value == geometry::PartMarker); }

  void curve(const geometry::Point& p0, const geometry::Point& p1, const geometry::Point& p2) {
    sink.curve(map(p0), map(p1), map(p2));
  }

  void spline(const geometry::ControlledPiece& controlled) {
    const geometry::SplinePiece p = controlled.piece();
    curve(p.p0, p.p1, p.p2);
  }

  void arc(const geometry::ArcPieces& arc) {
    curve(arc.p1, arc.q1, arc.m);
    curve(arc.m, arc.q2, arc.p2);
  }

  void edge(const geometry::Point& from, const geometry::Point& to, int32_t index) {
    const TitleCharRecord& c = *context.character;
    const TitleGlyphRecord& g = *context.glyph;
    const bool topLeft = index == g.topLeftEdge, topRight = index == g.topRightEdge;
    const bool bottomLeft = index == g.bottomLeftEdge, bottomRight = index == g.bottomRightEdge;
    // Facing bars of two neighbours in one row: both facing edges go, and
    // the bars read as one bar across the gap.
    if (topLeft && !c.firstInRow && has(context.previous->topRightEdge)) return;
    if (bottomLeft && !c.firstInRow && has(context.previous->bottomRightEdge)) return;
    if (topRight && !c.lastInRow && has(context.next->topLeftEdge)) return;
    if (bottomRight && !c.lastInRow && has(context.next->bottomLeftEdge)) return;

    geometry::Point a = map(from), b = map(to);
    // The outer bars of the first row (bottom band) and of the last row (top
    // band) slide out to the block's sides; the core stops short of them, so
    // the band closes the bar's end.
    const bool lastRowChar = c.inLastRow && !c.inFirstRow;
    const double coreShort = id == CoreNode ? CoreInset * context.ratio : 0;
    if (c.firstInRow && ((topLeft && lastRowChar) || (bottomLeft && c.inFirstRow)))
      a.x = b.x = -context.blockWidth / 2 + coreShort;
    if (c.lastInRow && ((topRight && lastRowChar) || (bottomRight && c.inFirstRow)))
      a.x = b.x = context.blockWidth / 2 - coreShort;
    sink.edge(a, b);
  }
};

template <typename Sink>
void walkTitleOutline(const double* outline, int32_t id, const TitleCrossingContext& context,
                      Sink& sink) {
  const TitleCharRecord& c = *context.character;
  const double width = context.glyph->width;
  const double sx = width > 0 ? (c.right - c.left) / width : context.ratio;
  const double sy = (c.capY - c.baseY) / 54;
  PieceVisitor<Sink> visitor{sink, id, context, c.left, c.baseY, sx, sy};
  geometry::walkOutline(outline, visitor);
}

// Crosses each piece with the line as it comes.
struct CrossingSink {
  NodeRow& row;
  int32_t id;
  double y;  // the lifted line

  void curve(const geometry::Point& a, const geometry::Point& b, const geometry::Point& c) {
    handleSplineCurveForNodesRow_Title(row, id, y, a.x, a.y, b.x, b.y, c.x, c.y);
  }
  void edge(const geometry::Point& a, const geometry::Point& b) {
    geometry::handleLineSegmentForNodesRow(row, id, y, a.x, a.y, b.x, b.y);
  }
};

// A line this far outside the heights of a spline piece's control points
// cannot cross it, rounding included: rounding reaches a few units in the
// last place, and only for well-bent pieces are the heights a bound at all.
constexpr double PieceHeightMargin = 1e-6;

// Keeps the pieces for later lines.
struct PieceSink {
  std::vector<TitlePiece>& pieces;

  void curve(const geometry::Point& a, const geometry::Point& b, const geometry::Point& c) {
    TitlePiece piece{a.x, a.y, b.x, b.y, c.x, c.y, -INFINITY, INFINITY, true};
    // A piece whose height barely bends (but is not exactly straight, which
    // the crossing nudges) has roots too ill-conditioned to bound: it is
    // always crossed in full.
    const double bend = 2 * (a.y - 2 * b.y + c.y);
    const double scale = 1 + std::fabs(a.y) + std::fabs(b.y) + std::fabs(c.y);
    if (bend == 0 || std::fabs(bend) >= 1e-6 * scale) {
      // The nudged control of a straight piece counts too.
      const double control = bend == 0 ? b.y + 0.0001 : b.y;
      piece.low = std::min({a.y, b.y, control, c.y}) - PieceHeightMargin;
      piece.high = std::max({a.y, b.y, control, c.y}) + PieceHeightMargin;
    }
    pieces.push_back(piece);
  }
  void edge(const geometry::Point& a, const geometry::Point& b) {
    pieces.push_back({a.x, a.y, b.x, b.y, 0, 0, std::min(a.y, b.y), std::max(a.y, b.y), false});
  }
};

}  // namespace

TitleCrossingContext titleCrossingContext(int32_t c) {
  const TitleGlyphSet& glyphs = TitleGlyphsInUse;
  TitleCrossingContext context;
  context.character = &TitleChar[c];
  context.glyph = &glyphs.record(TitleChar[c].glyph);
  context.previous = c > 0 ? &glyphs.record(TitleChar[c - 1].glyph) : &NoGlyph;
  context.next = c + 1 < TitleChars ? &glyphs.record(TitleChar[c + 1].glyph) : &NoGlyph;
  context.blockWidth = TitleMovieScreenWidth;
  context.ratio = TitleGlyphToMovieScreenRatio;
  return context;
}

void handleSplineCurveForNodesRow_Title(NodeRow& row, int32_t id, double y, double x0,
                                        double y0, double x1, double y1, double x2, double y2) {
  geometry::handleSplinePieceForNodesRow(row, id, y, x0, y0, x1, y1, x2, y2);
}

void addNodesFromSplineArcPoly_Title(const double* outline, NodeRow& row, int32_t id, double y,
                                     const TitleCrossingContext& context) {
  CrossingSink sink{row, id, y + geometry::SampleLift};
  walkTitleOutline(outline, id, context, sink);
}

void cutTitlePieces(const double* outline, int32_t id, const TitleCrossingContext& context,
                    std::vector<TitlePiece>& pieces) {
  PieceSink sink{pieces};
  walkTitleOutline(outline, id, context, sink);
}

void addNodesFromTitlePieces(const TitlePiece* pieces, int32_t count, NodeRow& row, int32_t id,
                             double y) {
  const double lifted = y + geometry::SampleLift;
  for (int32_t k = 0; k < count; k++) {
    const TitlePiece& p = pieces[k];
    if (lifted < p.low || lifted > p.high) continue;
    if (p.spline)
      geometry::handleSplinePieceForNodesRow(row, id, lifted, p.x0, p.y0, p.x1, p.y1, p.x2, p.y2);
    else
      geometry::handleLineSegmentForNodesRow(row, id, lifted, p.x0, p.y0, p.x1, p.y1);
  }
}

}  // namespace title
