// The spline outline stream that the three outline fonts store their glyphs
// in, and the record navigation that the outline walkers share.
// Read-only font data; any number of workers may read a stream at once.
//
// A glyph's outline is a flat run of doubles. Coordinates never take the
// marker values below, so every value is read by comparing it with them:
//
//   x, y              plain point (on the curve)
//   -999, x, y        spline control point (off the curve, quadratic)
//   -997              automatic arc: a rounded corner from the plain point
//                     before it to the plain point after it
//   -998, cx, cy      centred arc about (cx, cy) between the plain points
//                     before and after it
//   -996              loop marker: a further loop starts after it
//   -995              section marker: a further loop that also starts a new
//                     section (a new node id)
//   -994              part marker: the loops from here on are the glyph's
//                     decoration part (may follow a loop marker, or stand at
//                     the very start)
//   -993              end marker, after the glyph's last record
//
// Every loop is closed: its last record is followed by its first again.
// Loops combine by the even-odd rule, so a loop inside another is a hole.
// Indices below are positions in the array of values; a "loop start" is the
// index of the loop's first record, past any markers that opened it.
#pragma once
#include <cstdint>

namespace geometry {

constexpr double ControlMarker = -999;
constexpr double CentredArcMarker = -998;
constexpr double AutoArcMarker = -997;
constexpr double LoopMarker = -996;
constexpr double SectionMarker = -995;
constexpr double PartMarker = -994;
constexpr double EndMarker = -993;

// True for a value that closes a loop: the record after the loop's last one
// is the loop's first one when the next value is one of these.
inline bool closesLoop(double value) {
  return value == LoopMarker || value == SectionMarker || value == PartMarker ||
         value == EndMarker;
}

// Index of the first record of the loop whose markers begin at index
// (skips any loop, section and part markers standing there).
int32_t skipLoopMarkers(const double* outline, int32_t index);

// Number of values of the record starting at index: 2 for a plain point,
// 3 for a control point or centred arc, 1 for an automatic arc.
int32_t recordLength(const double* outline, int32_t index);

// Index of the x value of the point after the record at index (a record
// start; for a control point its x value works too), wrapping round to the
// loop's first record. For a control point the index after its -999; an arc
// record that follows yields the arc marker's index.
int32_t nextPoint(const double* outline, int32_t loopStart, int32_t index);

// Index of the x value of the point before the record at index, for outlines
// without arcs; wraps round to the loop's last point.
int32_t prevPoint(const double* outline, int32_t loopStart, int32_t index);

// As prevPoint, for outlines with automatic arcs: accepts a record start or a
// control point's x value, and yields an automatic arc's marker index when an
// arc stands before the point.
int32_t prevPoint_ArcAuto(const double* outline, int32_t loopStart, int32_t index);

// The same as nextPoint.
int32_t nextPoint_ArcAuto(const double* outline, int32_t loopStart, int32_t index);

}  // namespace geometry
