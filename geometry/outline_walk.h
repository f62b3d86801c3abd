// Cuts a spline outline (geometry/outline_stream.h) into its straight edges,
// quadratic spline pieces and arcs, in stored order, and hands each to a
// visitor. The font walkers (inside tests, node rows, kerning, distances)
// share this cut and differ only in what they do with the pieces.
// Allocates nothing; read-only on the outline, so any thread may walk.
#pragma once
#include <cstdint>

#include "geometry/outline_arcs.h"
#include "geometry/outline_stream.h"
#include "geometry/spline_piece.h"

namespace geometry {

// The piece of one control point as stored: its neighbouring records may be
// control points too, in which case the piece starts or ends at the midpoint
// between them and the control. Callers that bend points must bend the
// records first and form the midpoints afterwards; piece() forms them as is.
struct ControlledPiece {
  Point start;             // the record before the control point
  Point control;
  Point end;               // the record after the control point
  bool startIsMidpoint = false;
  bool endIsMidpoint = false;

  SplinePiece piece() const {
    return {startIsMidpoint ? midpoint(start, control) : start, control,
            endIsMidpoint ? midpoint(control, end) : end};
  }
};

// The point of the record at index (a control point's x follows its -999).
inline Point recordPoint(const double* outline, int32_t index) {
  if (outline[index] == ControlMarker) index++;
  return {outline[index], outline[index + 1]};
}

// A record index, or the loop's first record if the value there closes the loop.
inline int32_t wrapRecord(const double* outline, int32_t loopStart, int32_t index) {
  return closesLoop(outline[index]) ? loopStart : index;
}

// Walks the outline. The visitor provides:
//   bool marker(double marker, int32_t index)  a loop, section or part marker
//       at index, before the loop it opens (a part marker may come first of
//       all); returning false ends the walk there.
//   void edge(const Point& a, const Point& b, int32_t index)  a straight edge
//       from the plain point whose record starts at index.
//   void spline(const ControlledPiece& piece)  the piece of a control point.
//   void arc(const ArcPieces& arc)  an automatic or centred arc, built in the
//       outline's units; the walk then goes on with the point that ends it.
template <typename Visitor>
void walkOutline(const double* outline, Visitor& visitor) {
  int32_t i = 0;
  int32_t loopStart = 0;
  bool atLoopStart = true;
  for (;;) {
    if (atLoopStart) {
      while (outline[i] == LoopMarker || outline[i] == SectionMarker ||
             outline[i] == PartMarker) {
        if (!visitor.marker(outline[i], i)) return;
        i++;
      }
      loopStart = i;
      atLoopStart = false;
    }
    if (outline[i] == EndMarker) return;

    const bool currentIsControl = outline[i] == ControlMarker;
    const Point current = recordPoint(outline, i);
    const int32_t next = i + (currentIsControl ? 3 : 2);
    int32_t after;

    if (outline[next] == AutoArcMarker) {
      // The arc's start needs the point before it for its tangent; on a
      // loop's first record that is the loop's last point.
      const int32_t before = i == loopStart ? prevPoint(outline, loopStart, i) : i - 2;
      const int32_t endIndex = wrapRecord(outline, loopStart, next + 1);
      const int32_t beyondIndex =
          wrapRecord(outline, loopStart, endIndex + recordLength(outline, endIndex));
      visitor.arc(makeArcAuto(recordPoint(outline, before), current,
                              recordPoint(outline, endIndex), recordPoint(outline, beyondIndex)));
      after = next + 1;
    } else if (outline[next] == CentredArcMarker) {
      const Point centre = {outline[next + 1], outline[next + 2]};
      const int32_t endIndex = wrapRecord(outline, loopStart, next + 3);
      visitor.arc(makeArcCentred(current, centre, recordPoint(outline, endIndex)));
      after = next + 3;
    } else {
      const int32_t nextRecord = wrapRecord(outline, loopStart, next);
      if (outline[nextRecord] == ControlMarker) {
        const int32_t endIndex = wrapRecord(outline, loopStart, nextRecord + 3);
        ControlledPiece piece;
        piece.start = current;
        piece.startIsMidpoint = currentIsControl;
        piece.control = recordPoint(outline, nextRecord);
        piece.end = recordPoint(outline, endIndex);
        piece.endIsMidpoint = outline[endIndex] == ControlMarker;
        visitor.spline(piece);
      } else if (!currentIsControl) {
        visitor.edge(current, recordPoint(outline, nextRecord), i);
      }
      // A control point followed by a plain point: its piece was handed on
      // when the control point was the next record.
      after = next;
    }

    i = after;
    if (closesLoop(outline[i])) atLoopStart = true;
  }
}

// Hands an arc on as its two spline pieces, for visitors that treat every
// curve alike.
template <typename Visitor>
void splitArc(const ArcPieces& arc, Visitor& visitor) {
  ControlledPiece piece;
  piece.start = arc.p1;
  piece.control = arc.q1;
  piece.end = arc.m;
  visitor.spline(piece);
  piece.start = arc.m;
  piece.control = arc.q2;
  piece.end = arc.p2;
  visitor.spline(piece);
}

}  // namespace geometry
