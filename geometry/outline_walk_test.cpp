/*
 * Runs the outline walk over small hand-written outlines with a visitor that turns each callback
 * into a line of text, so one comparison checks the order, the coordinates and the record indices
 * together. The visitor also keeps the pieces and arcs themselves, for values the text leaves out,
 * such as a piece's ends as stored and an arc's control points.
 */
#include "geometry/outline_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace geometry {
namespace {

// Records what the walk hands on, one line per piece.
struct Recorder {
  std::vector<std::string> seen;
  std::vector<ControlledPiece> pieces;
  std::vector<ArcPieces> arcs;
  // The default 0 equals no marker value, so the walk then runs to the end marker.
  double stopAt = 0;  // a marker value that ends the walk

  static std::string pt(const Point& p) {
    char text[64];
    snprintf(text, sizeof text, "(%g,%g)", p.x, p.y);
    return text;
  }
  bool marker(double marker, int32_t index) {
    seen.push_back("marker " + std::to_string(int(marker)) + " @" + std::to_string(index));
    // The line is recorded before the answer is given, so the marker that ends the walk is still
    // the last one seen.
    return marker != stopAt;
  }
  void edge(const Point& a, const Point& b, int32_t index) {
    seen.push_back("edge " + pt(a) + pt(b) + " @" + std::to_string(index));
  }
  void spline(const ControlledPiece& piece) {
    pieces.push_back(piece);
    // The text shows the ends with midpoints formed, while pieces keeps the neighbouring records
    // as stored.
    const SplinePiece p = piece.piece();
    seen.push_back("spline " + pt(p.p0) + pt(p.p1) + pt(p.p2));
  }
  void arc(const ArcPieces& arc) {
    arcs.push_back(arc);
    seen.push_back("arc " + pt(arc.p1) + pt(arc.p2));
  }
};

std::vector<std::string> walk(const double* outline, double stopAt = 0) {
  Recorder recorder;
  recorder.stopAt = stopAt;
  walkOutline(outline, recorder);
  return recorder.seen;
}

using Lines = std::vector<std::string>;

TEST(OutlineWalk, SquareWithHoleClosesEachLoop) {
  const double ring[] = {0, 0, 0, 10, 10, 10, 10, 0, -996, 3, 3, 7, 3, 7, 7, 3, 7, -993};
  // Each loop closes onto its own first record: the edge from index 6 meets the marker at 8 and
  // wraps to 0, the one from 15 meets the end marker and wraps to 9.
  EXPECT_EQ(walk(ring), (Lines{
                            "edge (0,0)(0,10) @0",
                            "edge (0,10)(10,10) @2",
                            "edge (10,10)(10,0) @4",
                            "edge (10,0)(0,0) @6",
                            "marker -996 @8",
                            "edge (3,3)(7,3) @9",
                            "edge (7,3)(7,7) @11",
                            "edge (7,7)(3,7) @13",
                            "edge (3,7)(3,3) @15",
                        }));
}

TEST(OutlineWalk, ControlPointsGivePiecesWithImpliedMidpoints) {
  // plain, control, control, plain: two pieces meeting halfway between the controls.
  const double outline[] = {0, 0, -999, 0, 4, -999, 4, 4, 4, 0, -993};
  // Four records give three lines. The controls (0,4) and (4,4) share the midpoint (2,4), and the
  // record at 5 hands on nothing itself, because its piece was already given from the record at 2.
  EXPECT_EQ(walk(outline), (Lines{
                               "spline (0,0)(0,4)(2,4)",
                               "spline (2,4)(4,4)(4,0)",
                               "edge (4,0)(0,0) @8",
                           }));
}

TEST(OutlineWalk, LoopOfControlPointsWrapsThroughTheMidpointOfLastAndFirst) {
  const double diamond[] = {-999, 0, 2, -999, 2, 4, -999, 4, 2, -999, 2, 0, -993};
  Recorder recorder;
  walkOutline(diamond, recorder);
  // A control's piece is handed on from the record before it, so the walk begins with the second
  // control's piece. The last record (2,0) wraps to the first control (0,2), and their midpoint is
  // (1,1).
  EXPECT_EQ(recorder.seen, (Lines{
                               "spline (1,3)(2,4)(3,3)",
                               "spline (3,3)(4,2)(3,1)",
                               "spline (3,1)(2,0)(1,1)",
                               "spline (1,1)(0,2)(1,3)",  // the first control's piece, found last
                           }));
  EXPECT_TRUE(recorder.pieces[3].startIsMidpoint);
  EXPECT_TRUE(recorder.pieces[3].endIsMidpoint);
  EXPECT_EQ(recorder.pieces[3].start.x, 2);  // as stored: the last control point
  EXPECT_EQ(recorder.pieces[3].start.y, 0);
}

TEST(OutlineWalk, AutomaticArcsAreBuiltFromTheirNeighbours) {
  // A square whose top-right corner is rounded; the arc's end point starts the next edge.
  const double rounded[] = {0, 0, 0, 10, 6, 10, -997, 10, 6, 10, 0, -993};
  Recorder recorder;
  walkOutline(rounded, recorder);
  EXPECT_EQ(recorder.seen, (Lines{
                               "edge (0,0)(0,10) @0",
                               "edge (0,10)(6,10) @2",
                               "arc (6,10)(10,6)",
                               "edge (10,6)(10,0) @7",
                               "edge (10,0)(0,0) @9",
                           }));
  // The four points are the one before the arc, the arc's start, its end and the one after it.
  const ArcPieces expected = makeArcAuto({0, 10}, {6, 10}, {10, 6}, {10, 0});
  EXPECT_EQ(recorder.arcs[0].q1.x, expected.q1.x);
  EXPECT_EQ(recorder.arcs[0].q2.y, expected.q2.y);
}

TEST(OutlineWalk, ArcNeighboursWrapRoundTheLoopWhereverItStarts) {
  // The same rounded square stored from four different points.
  const double rotations[][12] = {
      {10, 6, 10, 0, 0, 0, 0, 10, 6, 10, -997, -993},  // the arc closes the loop
      {0, 10, 6, 10, -997, 10, 6, 10, 0, 0, 0, -993},
      {6, 10, -997, 10, 6, 10, 0, 0, 0, 0, 10, -993},  // the arc's start opens the loop
      {10, 0, 0, 0, 0, 10, 6, 10, -997, 10, 6, -993},  // the arc's end closes the loop
  };
  // The arc has the same four neighbours in every rotation, so one expected arc serves all. In the
  // third, the arc starts at index 0 and the point before it is found at the loop's end, index 9;
  // in the first, the arc's end wraps to index 0.
  const ArcPieces expected = makeArcAuto({0, 10}, {6, 10}, {10, 6}, {10, 0});
  for (const auto& outline : rotations) {
    Recorder recorder;
    walkOutline(outline, recorder);
    // Stops the test here if no arc came, since arcs[0] is read below.
    ASSERT_EQ(recorder.arcs.size(), 1u);
    EXPECT_EQ(recorder.seen.size(), 5u);  // four edges and the arc
    EXPECT_EQ(recorder.arcs[0].q1.x, expected.q1.x);
    EXPECT_EQ(recorder.arcs[0].q1.y, expected.q1.y);
    EXPECT_EQ(recorder.arcs[0].q2.x, expected.q2.x);
    EXPECT_EQ(recorder.arcs[0].q2.y, expected.q2.y);
  }
}

TEST(OutlineWalk, CentredArcGoesAroundItsCentre) {
  const double quarter[] = {0, 0, 5, 0, -998, 0, 0, 0, 5, -993};
  Recorder recorder;
  walkOutline(quarter, recorder);
  // The arc marker at 4 and its centre take three values, so the arc's end point is the record at
  // 7, and the closing edge starts there.
  EXPECT_EQ(recorder.seen, (Lines{"edge (0,0)(5,0) @0", "arc (5,0)(0,5)", "edge (0,5)(0,0) @7"}));
  // The arc starts at (5,0) with radius 5, so its first control point stands ArcFactor times 5
  // above the start.
  EXPECT_NEAR(recorder.arcs[0].q1.y, ArcFactor * 5, 1e-12);
}

TEST(OutlineWalk, MarkersAreReportedAndCanEndTheWalk) {
  // A part marker at the very start, then a section and a part after a loop marker.
  const double marked[] = {-994, 0, 0, 1, 0, 1, 1, -995, 5, 5, 6, 5, 6, 6,
                           -996, -994, 8, 8, 9, 8, 9, 9, -993};
  const Lines all = walk(marked);
  EXPECT_EQ(all.front(), "marker -994 @0");
  EXPECT_EQ(all[4], "marker -995 @7");
  EXPECT_EQ(all[8], "marker -996 @14");
  EXPECT_EQ(all[9], "marker -994 @15");
  EXPECT_EQ(all.back(), "edge (9,9)(8,8) @20");
  // Four markers and three loops of three edges each make 13 lines.
  EXPECT_EQ(all.size(), 13u);

  const Lines stopped = walk(marked, -995);
  // The first marker, three edges and the marker that stopped the walk; the loop after it is not
  // handed on.
  EXPECT_EQ(stopped.size(), 5u);
  EXPECT_EQ(stopped.back(), "marker -995 @7");
}

TEST(OutlineWalk, EmptyOutlineHandsOnNothing) {
  const double empty[] = {-993};
  // The end marker is tested before any point is read, so the visitor is not called at all.
  EXPECT_TRUE(walk(empty).empty());
}

}  // namespace
}  // namespace geometry
