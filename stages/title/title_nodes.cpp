#include "stages/title/title_nodes.h"

#include "geometry/crossings.h"
#include "geometry/outline_walk.h"
#include "stages/title/title_core.h"

namespace title {

namespace {

const TitleGlyphRecord NoGlyph{};  // no edges: the neighbour beyond either end

bool has(int32_t edge) { return edge >= 0; }

// Walks one outline, mapping glyph units to title units.
struct CrossingVisitor {
  NodeRow& row;
  int32_t id;
  double y;  // the lifted line
  const TitleCrossingContext& context;
  double left, base, sx, sy;

  geometry::Point map(const geometry::Point& p) const { return {left + p.x * sx, base + p.y * sy}; }

  bool marker(double value, int32_t) { return !(id == CoreNode && value == geometry::PartMarker); }

  void curve(const geometry::Point& p0, const geometry::Point& p1, const geometry::Point& p2) {
    const geometry::Point a = map(p0), b = map(p1), c = map(p2);
    handleSplineCurveForNodesRow_Title(row, id, y, a.x, a.y, b.x, b.y, c.x, c.y);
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
    geometry::handleLineSegmentForNodesRow(row, id, y, a.x, a.y, b.x, b.y);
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
  const TitleCharRecord& c = *context.character;
  const double width = context.glyph->width;
  const double sx = width > 0 ? (c.right - c.left) / width : context.ratio;
  const double sy = (c.capY - c.baseY) / 54;
  CrossingVisitor visitor{row, id, y + geometry::SampleLift, context, c.left, c.baseY, sx, sy};
  geometry::walkOutline(outline, visitor);
}

}  // namespace title
