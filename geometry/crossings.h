// Where a horizontal line crosses a straight edge or a quadratic spline
// piece, in the two forms the renderers need: counting crossings left of a
// point (inside tests) and appending crossings to a node row (filling).
// Pure functions over the caller's data; safe on any thread.
//
// The callers lift the line of a sample at height y to y + SampleLift, so
// that a sample row never runs exactly through a vertex of a font outline.
#pragma once
#include <cstdint>

#include "core/pixel_scratch.h"

namespace geometry {

constexpr double SampleLift = 0.000001;

// The edge from (x0, y0) to (x1, y1) crosses the line at y when y lies above
// one end and at or below the other; so a horizontal edge never crosses and
// a vertex shared by two edges is counted once.
inline bool edgeCrossesLine(double y, double y0, double y1) {
  return (y0 < y && y <= y1) || (y1 < y && y <= y0);
}

// x where the edge crosses the line at y (only meaningful when it does).
inline double edgeCrossingX(double y, double x0, double y0, double x1, double y1) {
  return (y - y0) / (y1 - y0) * (x1 - x0) + x0;
}

// Adds 1 to counter if the edge crosses the line at y strictly left of x.
void handleLineSegment(int32_t& counter, double x, double y, double x0, double y0, double x1,
                       double y1);

// Appends the edge's crossing with the line at y to the row, with the id.
void handleLineSegmentForNodesRow(NodeRow& row, int32_t id, double y, double x0, double y0,
                                  double x1, double y1);

// The crossings of the piece (x0, y0), (x1, y1), (x2, y2) with the line at y,
// solved in closed form: writes 0, 1 or 2 x values into xs, the root with the
// plus sign first, and returns how many. Both ends of the parameter range
// count, so a line through the joint of two pieces crosses both. A piece
// whose control lies exactly halfway in height between its ends is nudged
// (control raised by 0.0001) so that the quadratic never degenerates.
int32_t splineCrossings(double xs[2], double y, double x0, double y0, double x1, double y1,
                        double x2, double y2);

// The parameters in 0..1 of those crossings, in the same order and found
// with the same nudge.
int32_t splineCrossingParameters(double ts[2], double y, double y0, double y1, double y2);

// Adds 1 to counter for each crossing of the piece strictly left of x.
void handleSplinePiece(int32_t& counter, double x, double y, double x0, double y0, double x1,
                       double y1, double x2, double y2);

// Appends each crossing of the piece to the row, with the id.
void handleSplinePieceForNodesRow(NodeRow& row, int32_t id, double y, double x0, double y0,
                                  double x1, double y1, double x2, double y2);

}  // namespace geometry
