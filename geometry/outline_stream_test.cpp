#include "geometry/outline_stream.h"

#include <gtest/gtest.h>

namespace geometry {
namespace {

// A square whose top-right corner is a control point, and a second loop.
//   0:(0,0) 2:(10,0) 4:-999 5:(10,10) 7:(0,10) 9:loop 10:(2,2) 12:(4,2) 14:(4,4) 16:end
const double SquareAndTriangle[] = {0, 0, 10, 0, -999, 10, 10, 0, 10, -996,
                                    2, 2, 4,  2, 4,    4,  -993};

// A loop that begins and ends with control points.
//   0:-999 1:(1,1) 3:(5,0) 5:-999 6:(9,1) 8:end
const double ControlEnds[] = {-999, 1, 1, 5, 0, -999, 9, 1, -993};

// Automatic arcs: one inside the loop, one closing the loop.
//   0:(0,0) 2:(0,10) 4:(5,10) 6:arc 7:(10,5) 9:(10,0) 11:end
const double ArcInside[] = {0, 0, 0, 10, 5, 10, -997, 10, 5, 10, 0, -993};
//   0:(10,0) 2:(0,0) 4:(0,10) 6:(5,10) 8:arc 9:end
const double ArcClosing[] = {10, 0, 0, 0, 0, 10, 5, 10, -997, -993};

struct Step {
  const double* outline;
  int loopStart;
  int index;
  int expected;
};

TEST(OutlineStream, NextPointStepsOverRecordsAndWraps) {
  const Step steps[] = {
      {SquareAndTriangle, 0, 0, 2},    // plain to plain
      {SquareAndTriangle, 0, 2, 5},    // to a control point: its x value
      {SquareAndTriangle, 0, 4, 7},    // from a control point's start
      {SquareAndTriangle, 0, 5, 7},    // from a control point's x value
      {SquareAndTriangle, 0, 7, 0},    // loop marker: back to the loop start
      {SquareAndTriangle, 10, 14, 10}, // end marker: back to the second loop's start
      {ControlEnds, 0, 5, 1},          // wraps onto a control point: its x value
      {ArcInside, 0, 4, 6},            // an arc that follows is the next record
      {ArcInside, 0, 9, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(nextPoint(s.outline, s.loopStart, s.index), s.expected) << "index " << s.index;
    EXPECT_EQ(nextPoint_ArcAuto(s.outline, s.loopStart, s.index), s.expected);
  }
}

TEST(OutlineStream, PrevPointStepsBackAndWrapsToTheLastPoint) {
  const Step steps[] = {
      {SquareAndTriangle, 0, 2, 0},
      {SquareAndTriangle, 0, 7, 5},     // a control point before: its x value
      {SquareAndTriangle, 0, 0, 7},     // loop start: the point before the loop marker
      {SquareAndTriangle, 10, 10, 14},  // loop start: the point before the end marker
      {ControlEnds, 0, 0, 6},           // the last record is a control point
  };
  for (const Step& s : steps)
    EXPECT_EQ(prevPoint(s.outline, s.loopStart, s.index), s.expected) << "index " << s.index;
}

TEST(OutlineStream, PrevPointArcAutoSeesArcsAndControlPoints) {
  const Step steps[] = {
      {ArcInside, 0, 7, 6},    // the point after an arc has the arc before it
      {ArcInside, 0, 4, 2},
      {ArcInside, 0, 0, 9},    // loop start wraps to the last point
      {ArcClosing, 0, 0, 8},   // loop start wraps to the closing arc
      {ControlEnds, 0, 6, 3},  // a control point's x value: the record before its -999
      {ControlEnds, 0, 1, 6},  // the first control point's x value wraps as well
      {ControlEnds, 0, 0, 6},
  };
  for (const Step& s : steps)
    EXPECT_EQ(prevPoint_ArcAuto(s.outline, s.loopStart, s.index), s.expected)
        << "index " << s.index;
}

TEST(OutlineStream, RecordLengthsAndLoopMarkers) {
  const double records[] = {1, 2, -999, 3, 4, -997, -998, 0, 0, -996, -994, 5, 6, -993};
  EXPECT_EQ(recordLength(records, 0), 2);
  EXPECT_EQ(recordLength(records, 2), 3);
  EXPECT_EQ(recordLength(records, 5), 1);
  EXPECT_EQ(recordLength(records, 6), 3);
  EXPECT_EQ(skipLoopMarkers(records, 9), 11);
  EXPECT_EQ(skipLoopMarkers(records, 11), 11);
  EXPECT_TRUE(closesLoop(-995));
  EXPECT_FALSE(closesLoop(-997));
}

}  // namespace
}  // namespace geometry
