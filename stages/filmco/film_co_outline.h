// Film-company letters as the renderers see them: a glyph's spline outline
// mapped into its character cell on the screen, its horizontal strokes
// thinned when the cell is narrow, bent onto its arc, and then filled (node
// rows), tested (even-odd inside test), measured (clearance above the arc)
// or used for distances (the outline rings). One walk feeds all four.
//
// Pure functions over read-only font data and the caller's node rows, so
// every worker calls them on its own rows. A FilmCoLetterPieces cache is
// built on the main thread and read by the workers.
#pragma once
#include <cstdint>
#include <vector>

#include "core/pixel_scratch.h"
#include "geometry/spline_piece.h"

namespace filmco {

// One letter to draw: its outline in FilmCoFont, whether it is bent and how,
// its cell on the screen and its glyph's fields.
struct FilmCoLetter {
  const double* outline = nullptr;  // the glyph's first outline value
  bool bend = false;
  bool overshoot = false;
  bool suffix = false;  // bent under the inner arc instead of onto the outer one
  double left = 0, top = 0, right = 0, bottom = 0;
  double width = 0, sectionLow = 0, sectionHigh = 0, strokeWeight = 1;
};

// Appends the letter's crossings with the sample line at y (lifted by
// geometry::SampleLift) to the row, a section at a time with the id counter's
// value; each section marker raises the counter. A section whose crossings do
// not all fit is left out whole, so no crossing is ever left unpaired.
void addNodesFromSplineArcPoly_FilmCo(const FilmCoLetter& letter, int32_t& nodeId, double y,
                                      NodeRow& row);

// Without clearance: whether (x, y) lies inside the letter (even-odd). With
// clearance: lowers *clearance to the letter's smallest height above the
// outer arc (name) or below the inner arc (suffix), sampled along every edge
// and piece; the letter must then be unbent. The result is then false.
bool pointInSplineArcPoly(double* clearance, const FilmCoLetter& letter, double x, double y);

// Distance from (x, y) to the letter's outline, 9999999 if it has no edges.
double distToFilmCoChar(const FilmCoLetter& letter, double x, double y);

// The letter's edges and pieces after all transforms, in screen units, with
// their bounding boxes, so that distances to many samples skip far pieces.
struct FilmCoPiece {
  geometry::Point p0, p1, p2;  // a straight edge has p1 == p0 and isEdge set
  bool isEdge = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};
struct FilmCoLetterPieces {
  std::vector<FilmCoPiece> pieces;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;  // of all pieces
  // Bands of height `reach` from binBase up: the pieces whose box comes
  // within `reach` of each band, for searches that stop at that distance.
  double reach = 0, binBase = 0;
  std::vector<std::vector<int32_t>> bins;
};
// With reach > 0 the pieces are also sorted into bands for distToFilmCoPiecesNear.
FilmCoLetterPieces collectFilmCoLetterPieces(const FilmCoLetter& letter, double reach = 0);
// The same distance as distToFilmCoChar from the cached pieces, when it is
// below limit; limit otherwise (pieces that cannot come nearer are skipped).
double distToFilmCoPieces(const FilmCoLetterPieces& letter, double x, double y,
                          double limit = 9999999);
// The same for a limit of at most the pieces' reach, looking only at the
// pieces of the sample's band.
double distToFilmCoPiecesNear(const FilmCoLetterPieces& letter, double x, double y,
                              double limit);

}  // namespace filmco
