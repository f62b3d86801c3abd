// An outline cut once into its straight edges and spline pieces (arcs as
// their two pieces), each with the rectangle it lies in, so that a test at
// one height need only look at the pieces that reach it. Built off the
// pixel path; read-only afterwards, so any thread may test against it.
#pragma once
#include <cstdint>
#include <vector>

#include "geometry/spline_piece.h"

namespace geometry {

struct StoredPiece {
  SplinePiece points;  // an edge keeps its ends in p0 and p2, p1 unused
  bool curve = false;
  // The rectangle of the piece's points widened by PieceMargin: the piece
  // cannot cross a line that misses it.
  double left = 0, bottom = 0, right = 0, top = 0;
  // p0 - 2 p1 + p2 of a curve: when a test line runs almost along it the
  // crossing formula loses its accuracy, and the piece is always tried.
  double bendX = 0, bendY = 0;
};

// Wider than the rounding of the crossing formula at the bend below which
// pieces are always tried, and than its nudge of a degenerate control.
constexpr double PieceMargin = 0.01;
constexpr double NearlyStraightBend = 0.001;

struct OutlinePieces {
  std::vector<StoredPiece> pieces;  // in the order the outline stores them
  // Horizontal bands over [bandLow, bandLow + BandCount / bandScale]: the
  // pieces a line in each band may cross, as indices into pieces.
  static constexpr int32_t BandCount = 64;
  double bandLow = 0, bandScale = 0;
  std::vector<int32_t> bandStart;  // BandCount + 1 offsets into bandPieces
  std::vector<int32_t> bandPieces;
  std::vector<int32_t> alwaysTried;  // nearly straight curves
};

// Cuts the outline (geometry/outline_stream.h) into pieces.
OutlinePieces cutOutline(const double* outline);

// The same answer as pointInSplinePoly on the outline the pieces come from.
bool pointInPieces(const OutlinePieces& outline, double x, double y);

}  // namespace geometry
