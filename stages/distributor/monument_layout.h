// The monument's layout: the distributor text broken into up to ten rows of
// letters in monument space (see monument_view.h), and the thin slabs the
// rows stand on, as screen quadrilaterals.
//
// Glyph units: baseline -1, cap line 1, left side -1. Glyph point (gx, gy) of
// a character whose box starts at monument x xL lies at
//   (xL + (gx + 1) * scale, topY - (top - gy) * height / (top - bottom)).
// The globals are written by layOutMonument on the main thread while no
// worker runs; the pixel function reads them without locks.
#pragma once
#include <cstdint>
#include <vector>

#include "geometry/inside_grid.h"
#include "geometry/outline_pieces.h"
#include "stages/distributor/monument_bevel.h"
#include "stages/distributor/monument_extrusion.h"
#include "stages/distributor/monument_glyphs.h"
#include "text/long_string.h"

namespace distributor {

constexpr int32_t MaxDistributorRows = 10;
constexpr int32_t MaxStackSlabs = 10;
constexpr int32_t StackPlateValues = 9;  // four corners and an end marker

struct DistributorRowRecord {
  double width = 0;    // sum of (glyph width + 0.125), glyph units
  double height = 0;   // band height, monument units
  double topY = 0;     // monument y of the band's top
  double scale = 0;    // monument units per glyph unit horizontally
  double top = 1;      // greatest glyph top in the row, glyph units
  double bottom = -1;  // smallest glyph bottom in the row
  int32_t start = 0;   // index of the row's first character in the text
  int32_t end = 0;     // one past its last

  double left() const { return -width * scale / 2; }
  double bottomY() const { return topY - height; }
  // Glyph units per monument unit, horizontally and vertically.
  double glyphPerMonumentX() const { return 1 / scale; }
  double glyphPerMonumentY() const { return (top - bottom) / height; }
};

// The rectangle of a glyph's points in glyph units.
struct GlyphExtent {
  double left, bottom, right, top;
};

// One character's box on its row, monument x, with its glyph.
struct MonumentChar {
  double left = 0;
  double right = 0;
  int32_t code = 1;  // the glyph drawn
  // Slopes, seen from the vanishing point, of the box's bottom-left and
  // top-right corners: a sample between them may lie on its extruded side.
  double wedgeLow = 0;
  double wedgeHigh = 0;
  GlyphExtent extent = {-1, -1, 1, 1};  // of its glyph
  // Monument x a little left of the extent's left edge: the line back from
  // a sample left of it, away from the vanishing point, misses the glyph.
  double sideLeft = -1e300;
  // Its glyph's bevel bands at its row's scale, in MonumentBevelBands.
  int32_t bandStart = 0;
  int32_t bandCount = 0;
};

// Monument point (mx, my) in the glyph units of character c on row.
struct GlyphPoint {
  double gx, gy;
};

inline GlyphPoint glyphPoint(const DistributorRowRecord& row, const MonumentChar& c, double mx,
                             double my) {
  return {(mx - c.left) / row.scale - 1,
          row.top - (row.topY - my) * (row.top - row.bottom) / row.height};
}

// The monument's layout copy of the name (makeDistributorLayoutText): the
// case rule applied and codes without a glyph replaced by 1, the box glyph;
// the stage text keeps what was typed.
inline int32_t DistributorLayoutText[text::DistributorCapacity + 1] = {};
inline DistributorRowRecord DistributorRow[MaxDistributorRows];
inline int32_t DistributorRows = 0;
inline MonumentChar DistributorChar[text::DistributorCapacity];
// Three screen quadrilaterals per slab, each an outline of four points and an
// end marker: underside (3k), front (3k + 1), right side (3k + 2).
inline double StackPlate[3 * MaxStackSlabs][StackPlateValues];
inline int32_t StackSlabs = 0;
// Screen bounds of each slab's three plates (left, bottom, right, top), a
// little wider than the plates.
inline double StackSlabBounds[MaxStackSlabs][4];
// Screen bounds of each plate (left, bottom, right, top), a little wider
// than its corners: a point outside them is outside the plate.
inline double StackPlateBounds[3 * MaxStackSlabs][4];
// The bevel bands of every laid-out character, built with the layout.
inline std::vector<BevelBand> MonumentBevelBands;
// For each laid-out character (as DistributorChar), the cells of its glyph's
// inside grid that none of its bevel bands' bounds reach, one bit a cell: a
// sample there inside the glyph lies on the face.
inline std::vector<std::vector<uint64_t>> MonumentBevelClear;
// Each laid-out character's bands by height (as DistributorChar).
inline std::vector<BevelBandIndex> MonumentBevelBandIndex;
// Counts the layouts made, so that what a worker works out from one is not
// taken for the next.
inline uint64_t MonumentLayoutGeneration = 0;
// The glyphs the layout was made with, which the shading reads.
inline MonumentGlyphSet MonumentGlyphsInUse;
// Their outlines cut into pieces, by code; only the codes laid out are cut.
inline std::vector<geometry::OutlinePieces> MonumentGlyphPieces;
// Their inside grids, by code, over each glyph's extent with a margin. A
// grid depends on its glyph's pieces alone, so later layouts keep those
// built for the same pieces (which they keep beside them).
inline std::vector<geometry::InsideGrid> MonumentGlyphGrids;
inline std::vector<std::vector<geometry::StoredPiece>> MonumentGlyphGridPieces;
// For each laid-out character (as DistributorChar), its glyph's pieces by
// slope from the vanishing point, which that character's sides come from.
inline std::vector<ExtrusionCandidates> MonumentExtrusionCandidates;

// Where in monument space a sample may meet a letter or an extruded side:
// a grid whose set cells meet some character's box or the region its side
// can reach, which lies within its glyph's pieces' rectangles drawn towards
// the vanishing point by the side's depth. A sample in a clear cell,
// or off the grid, meets neither. Built with the layout; read-only while
// workers run. Without cells (columns 0) no sample is known to be clear.
struct MonumentReachGrid {
  double left = 0, bottom = 0, scaleX = 0, scaleY = 0;  // cells per unit
  int32_t columns = 0, rows = 0;
  std::vector<uint64_t> reached;  // one bit a cell, row after row from the bottom
};
inline MonumentReachGrid MonumentReach;

// Whether monument point (mx, my) is known to meet no letter and no side.
inline bool monumentClearAt(const MonumentReachGrid& grid, double mx, double my) {
  if (grid.columns <= 0) return false;
  const double cx = (mx - grid.left) * grid.scaleX, cy = (my - grid.bottom) * grid.scaleY;
  if (!(cx >= 0 && cx < grid.columns && cy >= 0 && cy < grid.rows)) return true;
  const size_t cell = size_t(int32_t(cy)) * size_t(grid.columns) + size_t(int32_t(cx));
  return !((grid.reached[cell / 64] >> (cell % 64)) & 1);
}

// The grid of the laid-out rows and characters (with their glyphs' pieces).
MonumentReachGrid findMonumentReach(const DistributorRowRecord rows[], int32_t count);

// Breaks text into rows (start and end only) and returns their number.
int32_t breakDistributorRows(const int32_t* text, DistributorRowRecord rows[MaxDistributorRows]);

// Widths, scales, heights, band tops and glyph extents of the rows.
void sizeDistributorRows(const MonumentGlyphSet& glyphs, const int32_t* text,
                         DistributorRowRecord rows[], int32_t count);

// The slab quadrilaterals under the rows; returns the slab count.
int32_t buildStackPlates(const DistributorRowRecord rows[], int32_t count,
                         double plates[3 * MaxStackSlabs][StackPlateValues]);

// The bounds of each slab's plates.
void boundStackSlabs(const double plates[3 * MaxStackSlabs][StackPlateValues], int32_t slabs,
                     double bounds[MaxStackSlabs][4]);

// The bounds of each plate of the slabs.
void boundStackPlates(const double plates[3 * MaxStackSlabs][StackPlateValues], int32_t slabs,
                      double bounds[3 * MaxStackSlabs][4]);

// The rectangle of a glyph's points, control points included: the outline
// lies within it. Glyph units.
GlyphExtent glyphExtent(const double* outline);

// A glyph's inside grid: over its extent and a margin (the letter test
// tries samples in the character's box, which reaches a little beyond),
// fine enough that most samples of a letter's face or of the space around
// it find their answer there.
geometry::InsideGrid monumentInsideGrid(const geometry::OutlinePieces& pieces,
                                        const GlyphExtent& e);

// The whole layout of text (the monument's layout copy of the name) with
// the given glyphs, into the globals above. Codes without a record are drawn
// with the box glyph; without glyphs nothing is laid out.
void layOutMonument(const MonumentGlyphSet& glyphs, const int32_t* text);

}  // namespace distributor
