// Crossings of one title character's outline, or of its black core, with a
// horizontal sample line, appended to a node row in title units. Facing bars
// of neighbouring letters are joined by leaving out both of their facing
// edges, and the outer bars of the first and last row are stretched to the
// block's sides. Runs on the workers; allocates nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "core/pixel_scratch.h"
#include "stages/title/title_glyph_set.h"
#include "stages/title/title_stage.h"

namespace title {

// Node ids of the title's node rows.
constexpr int32_t OutlineNode = 0;  // crossing of a letter's outline
constexpr int32_t CoreNode = 1;     // crossing of a letter's black core

// What the crossings of one character need besides its outline.
struct TitleCrossingContext {
  const TitleCharRecord* character = nullptr;
  const TitleGlyphRecord* glyph = nullptr;     // its width and edge offsets
  const TitleGlyphRecord* previous = nullptr;  // glyph of the record before, for joins
  const TitleGlyphRecord* next = nullptr;      // glyph of the record after
  double blockWidth = 0;  // TitleMovieScreenWidth
  double ratio = 0;       // TitleGlyphToMovieScreenRatio
};

// The context of TitleChar[c] in the current layout.
TitleCrossingContext titleCrossingContext(int32_t c);

// Appends the crossings of the spline piece P0, P1, P2 (title units) with
// the line at y; a piece whose control lies halfway in height between its
// ends is nudged so that it never degenerates.
void handleSplineCurveForNodesRow_Title(NodeRow& row, int32_t id, double y, double x0,
                                        double y0, double x1, double y1, double x2, double y2);

// Appends to row the crossings of outline (the glyph's own, id OutlineNode,
// or its core, id CoreNode) with the line at title y, lifted by a millionth
// so that it never runs through a vertex. In core mode the walk ends at the
// decoration part, which has no core and so shows solid ink.
void addNodesFromSplineArcPoly_Title(const double* outline, NodeRow& row, int32_t id, double y,
                                     const TitleCrossingContext& context);

// One piece of a character's outline or core in title units, as its
// crossings see it: joins left out and stretches made. Lines cross it only
// between low and high (a straight edge: its ends' heights, which the
// crossing rule tests anyway).
struct TitlePiece {
  double x0, y0, x1, y1, x2, y2;  // a spline piece P0, P1, P2; an edge from P0 to P1
  double low, high;
  bool spline;
};

// Appends the pieces of outline, in the order addNodesFromSplineArcPoly_Title
// crosses them; they do not depend on the line, so a layout cuts each
// character once (main thread).
void cutTitlePieces(const double* outline, int32_t id, const TitleCrossingContext& context,
                    std::vector<TitlePiece>& pieces);

// Appends the crossings of the pieces with the line at title y, lifted as
// addNodesFromSplineArcPoly_Title lifts it: the same crossings in the same
// order, without walking or mapping the outline again.
void addNodesFromTitlePieces(const TitlePiece* pieces, int32_t count, NodeRow& row, int32_t id,
                             double y);

}  // namespace title
