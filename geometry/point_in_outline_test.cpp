#include "geometry/point_in_outline.h"

#include <gtest/gtest.h>

#include "geometry/crossings.h"

namespace geometry {
namespace {

struct Probe {
  double x, y;
  bool inside;
};

void expectProbes(const double* outline, std::initializer_list<Probe> probes) {
  for (const Probe& p : probes)
    EXPECT_EQ(pointInSplinePoly(outline, p.x, p.y), p.inside) << "(" << p.x << ", " << p.y << ")";
}

const double Square[] = {0, 0, 0, 10, 10, 10, 10, 0, -993};

TEST(PointInOutline, SquareCountsItsBottomEdgeHeightAsInsideAndItsTopAsOutside) {
  expectProbes(Square, {
                           {5, 5, true},
                           {5, 0, true},    // the test line is lifted off the bottom edge
                           {5, 10, false},  // and off the top edge
                           {5, -0.5, false},
                           {-1, 5, false},
                           {11, 5, false},
                           {0, 5, false},   // a crossing exactly at x is not left of it
                           {10, 5, true},
                       });
}

TEST(PointInOutline, InnerLoopIsAHoleWhateverItsDirection) {
  const double ringSameWay[] = {0, 0, 0, 10, 10, 10, 10, 0, -996, 3, 3, 3, 7, 7, 7, 7, 3, -993};
  const double ringOtherWay[] = {0, 0, 0, 10, 10, 10, 10, 0, -996, 3, 3, 7, 3, 7, 7, 3, 7, -993};
  for (const double* ring : {ringSameWay, ringOtherWay}) {
    expectProbes(ring, {{1.5, 5, true}, {5, 1.5, true}, {5, 5, false}, {8.5, 8.5, true},
                        {12, 5, false}});
  }
}

TEST(PointInOutline, LoopOfControlPointsIsFilledRound) {
  // The circular dot of radius 3.5 about (3.5, 3.5), made only of control points.
  const double dot[] = {-999, 4.94974746, 7, -999, 7, 4.94974746, -999, 7, 2.05025254,
                        -999, 4.94974746, 0, -999, 2.05025254, 0, -999, 0, 2.05025254,
                        -999, 0, 4.94974746, -999, 2.05025254, 7, -993};
  expectProbes(dot, {
                        {3.5, 3.5, true},
                        {3.5, 6.9, true},   // near the top, inside the circle
                        {6.9, 3.5, true},
                        {0.5, 0.5, false},  // the square's corner is outside the circle
                        {6.5, 6.5, false},
                        {3.5, 7.2, false},
                    });
}

TEST(PointInOutline, QuadraticPieceBulgesTheEdge) {
  // The top edge is a piece with its control at (5, 20): it peaks at y = 15.
  const double bulge[] = {0, 0, 0, 10, -999, 5, 20, 10, 10, 10, 0, -993};
  expectProbes(bulge, {{5, 14.9, true}, {5, 15.1, false}, {1, 11, true}, {0.5, 11.5, false}});
}

TEST(PointInOutline, AutomaticArcRoundsTheCorner) {
  // The top-right corner of a 10 x 10 square rounded with radius 4.
  const double rounded[] = {0, 0, 0, 10, 6, 10, -997, 10, 6, 10, 0, -993};
  expectProbes(rounded, {
                            {9.5, 9.5, false},  // cut away by the arc
                            {8.5, 8.5, true},   // 3.5 from the arc's centre (6, 6)
                            {9.9, 5, true},
                            {5, 9.9, true},
                        });
}

TEST(PointInOutline, DegenerateOutlinesContainNothing) {
  const double space[] = {0, 0, 20, 0, -993};  // a glyph that draws nothing
  const double empty[] = {-993};
  EXPECT_FALSE(pointInSplinePoly(space, 10, 0));
  EXPECT_FALSE(pointInSplinePoly(empty, 0, 0));
}

TEST(PointInOutline, QuadWithoutTheWalkAnswersAsTheWalk) {
  // A slanted quadrilateral like a slab's plate; the grid runs through its
  // corners' heights (the lift puts them on the boundary) and around them.
  const double quad[] = {-0.3, -0.2, 0.7, -0.25, 0.5, 0.1, -0.1, 0.05, -993};
  int32_t inside = 0;
  for (int32_t i = 0; i <= 80; i++)
    for (int32_t j = 0; j <= 80; j++) {
      const double x = -0.4 + 1.2 * i / 80;
      const double y = j % 4 == 0 ? quad[1 + 2 * (j / 4 % 4)] - SampleLift : -0.3 + 0.45 * j / 80;
      ASSERT_EQ(pointInQuad(quad, x, y), pointInSplinePoly(quad, x, y)) << x << " " << y;
      inside += pointInQuad(quad, x, y);
    }
  EXPECT_GT(inside, 500);
}

}  // namespace
}  // namespace geometry
