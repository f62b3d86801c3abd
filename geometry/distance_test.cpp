#include "geometry/distance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/spline_piece.h"

namespace geometry {
namespace {

// The arch y = 4t(1 - t), x = 2t: from (0, 0) over (1, 1) to (2, 0).
constexpr double X0 = 0, Y0 = 0, X1 = 1, Y1 = 2, X2 = 2, Y2 = 0;

TEST(Distance, PointToSegment) {
  struct Case {
    const char* what;
    double px, py;
    double expected;
  };
  // The segment from (1, 1) to (5, 1).
  const Case cases[] = {
      {"beyond B", 8, 5, 5},
      {"before A", -2, -3, 5},
      {"on the segment's line between A and B", 3, 1, 0},
      {"beside it, above", 2, 4, 3},
      {"beside it, below", 4, -1, 2},
      {"at A", 1, 1, 0},
      {"on the line beyond B", 7, 1, 2},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(distPointToSeg(c.px, c.py, 1, 1, 5, 1), c.expected, 1e-12) << c.what;
}

TEST(Distance, PointToZeroLengthSegmentIsTheDistanceToItsPoint) {
  EXPECT_DOUBLE_EQ(distPointToSeg(4, 5, 1, 1, 1, 1), 5);
  EXPECT_EQ(distPointToSeg(1, 1, 1, 1, 1, 1), 0);
  EXPECT_DOUBLE_EQ(distSegToSeg(4, 5, 4, 5, 1, 1, 1, 1), 5);  // two points
  EXPECT_DOUBLE_EQ(distSegToSeg(2, 3, 2, 3, 0, 0, 4, 0), 3);  // a point and a segment
  EXPECT_DOUBLE_EQ(distSegToSpline(1, 3, 1, 3, X0, Y0, X1, Y1, X2, Y2), 2);
}

TEST(Distance, SegmentToSegment) {
  EXPECT_EQ(distSegToSeg(0, 0, 4, 4, 0, 4, 4, 0), 0);          // crossing: exactly 0
  EXPECT_DOUBLE_EQ(distSegToSeg(0, 0, 4, 0, 1, 2.5, 3, 2.5), 2.5);  // parallel, side by side
  EXPECT_DOUBLE_EQ(distSegToSeg(0, 0, 4, 0, 6, 0, 9, 0), 2);   // in line, apart
  EXPECT_DOUBLE_EQ(distSegToSeg(0, 0, 4, 0, 2, 1, 2, 7), 1);   // a T with a gap
  EXPECT_DOUBLE_EQ(distSegToSeg(2, 1, 2, 7, 0, 0, 4, 0), 1);   // the same, swapped
}

TEST(Distance, PointToSplineBySamples) {
  EXPECT_DOUBLE_EQ(distPointToSpline(1, 3, X0, Y0, X1, Y1, X2, Y2), 2);  // above the apex
  EXPECT_EQ(distPointToSpline(2, 0, X0, Y0, X1, Y1, X2, Y2), 0);         // at the end
  // Halfway between two samples a point of the piece is missed by up to half a
  // sample step times the piece's speed there (at most 2 |P1 - P0| = 4.47).
  double x, y;
  getSplinePoint(x, y, X0, Y0, X1, Y1, X2, Y2, 0.025);
  const double sampled = distPointToSpline(x, y, X0, Y0, X1, Y1, X2, Y2);
  EXPECT_GT(sampled, 0.05);
  EXPECT_LT(sampled, 0.025 * 4.48);
}

TEST(Distance, HoningFindsThePointOnThePiece) {
  for (double t : {0.0, 0.37, 0.5, 0.813, 1.0}) {
    double x, y;
    getSplinePoint(x, y, X0, Y0, X1, Y1, X2, Y2, t);
    EXPECT_LT(distPointToSpline_HoningMethod(x, y, X0, Y0, X1, Y1, X2, Y2), 0.004) << t;
    EXPECT_NEAR(honeSplineParameter(x, y, X0, Y0, X1, Y1, X2, Y2), t, 0.001) << t;
  }
  EXPECT_NEAR(distPointToSpline_HoningMethod(1, 3, X0, Y0, X1, Y1, X2, Y2), 2, 1e-12);
}

TEST(Distance, HoningAtThePieceStartIsExactlyZero) {
  EXPECT_EQ(honeSplineParameter(X0, Y0, X0, Y0, X1, Y1, X2, Y2), 0);
  EXPECT_EQ(distPointToSpline_HoningMethod(X0, Y0, X0, Y0, X1, Y1, X2, Y2), 0);
}

TEST(Distance, HoningKeepsTheSmallerOfTwoEqualCoarseSamples) {
  // x(t) = 2t - 4t^2 on the x axis passes through the origin at t = 0 and t = 0.5.
  EXPECT_EQ(honeSplineParameter(0, 0, 0, 0, 1, 0, -2, 0), 0);
}

TEST(Distance, SegmentToSplineAndSplineToSpline) {
  EXPECT_DOUBLE_EQ(distSegToSpline(-5, -1, 5, -1, X0, Y0, X1, Y1, X2, Y2), 1);
  EXPECT_DOUBLE_EQ(distSegToSpline(-5, 2.5, 5, 2.5, X0, Y0, X1, Y1, X2, Y2), 1.5);
  // The arch and the same arch 5 to the right: end (2, 0) to start (5, 0).
  EXPECT_DOUBLE_EQ(distSplineToSpline(X0, Y0, X1, Y1, X2, Y2, X0 + 5, Y0, X1 + 5, Y1, X2 + 5, Y2),
                   3);
  // Two arches touching end to start.
  EXPECT_EQ(distSplineToSpline(X0, Y0, X1, Y1, X2, Y2, 2, 0, 3, 2, 4, 0), 0);
}

TEST(Distance, SlopeNearTheApexIsLevel) {
  double x1, y1, x2, y2;
  splineSlopeNearPoint(x1, y1, x2, y2, 1, 3, X0, Y0, X1, Y1, X2, Y2);
  EXPECT_LT(x1, x2);
  EXPECT_NEAR(y1, y2, 1e-12);
  EXPECT_NEAR(x2 - x1, 4 * FinestHoningStep, 1e-12);  // x(t) = 2t
}

TEST(Distance, SlopeNearTheEndReachesJustBeyondIt) {
  double x1, y1, x2, y2;
  splineSlopeNearPoint(x1, y1, x2, y2, 2.5, -0.5, X0, Y0, X1, Y1, X2, Y2);
  EXPECT_GT(x2, X2);  // evaluated at t* + 0.00078125 > 1
  EXPECT_LT(y2, 0);
  EXPECT_NEAR(x2, 2 * (1 + FinestHoningStep), 1e-12);
  EXPECT_NEAR(x1, 2 * (1 - FinestHoningStep), 1e-12);
}

TEST(Distance, MinDoubleTakesTheSmaller) {
  EXPECT_EQ(minDouble(2, 3), 2);
  EXPECT_EQ(minDouble(3, -2), -2);
  EXPECT_EQ(minDouble(NoDistance, 1), 1);
}

}  // namespace
}  // namespace geometry
