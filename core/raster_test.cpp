/*
 * Checks how spans are joined within a row and how shapes become spans. The merging tests work on
 * a Row of their own and call addRasterSegment directly, while the shape tests mark the shared
 * raster, which is cleared before each test. Most results are compared as sets of non-empty spans,
 * so the slot a span landed in matters only where a test reads the slots themselves.
 */
#include "core/raster.h"

#include <gtest/gtest.h>

#include "core/frame_size_testing.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "core/frame_image.h"

namespace {

using Span = std::pair<int32_t, int32_t>;

struct Row {
  int32_t s[4] = {};
  int32_t e[4] = {};
  std::set<Span> spans() const {
    std::set<Span> out;
    // Empty slots are left out, since their leftover start and end values carry no meaning.
    for (int i = 0; i < 4; i++)
      if (s[i] < e[i]) out.insert({s[i], e[i]});
    return out;
  }
};

class RasterTest : public ::testing::Test {
 protected:
  ScopedFrameSize frameSize{320, 136, 136};
  void SetUp() override {
    raster::nullRaster(true, true);
  }
  std::set<Span> layerSpans(int y, int layer) {
    std::set<Span> out;
    for (int i = 0; i < 4; i++) {
      const int32_t s = raster::layerStarts(raster::Raster[y], layer)[i];
      const int32_t e = raster::layerEnds(raster::Raster[y], layer)[i];
      if (s < e) out.insert({s, e});
    }
    return out;
  }
};

struct SegmentCase {
  const char* name;
  std::vector<Span> added;
  std::set<Span> expected;
};

TEST_F(RasterTest, AddingSegmentsMergesTouchingAndOverlappingSpans) {
  const SegmentCase cases[] = {
      {"touching spans merge", {{10, 20}, {20, 30}}, {{10, 30}}},
      {"a gap keeps two spans", {{10, 20}, {21, 30}}, {{10, 20}, {21, 30}}},
      {"overlap joins the right span", {{0, 10}, {15, 30}, {12, 16}}, {{0, 10}, {12, 30}}},
      {"covered segment changes nothing", {{0, 10}, {5, 8}}, {{0, 10}}},
      {"segment swallowing spans", {{5, 8}, {12, 14}, {0, 20}}, {{0, 20}}},
      {"left overlap", {{10, 20}, {5, 12}}, {{5, 20}}},
  };
  for (const auto& c : cases) {
    Row row;
    // The order of adding counts: in the swallowing case both small spans are stored first, then
    // emptied one after the other by [0,20).
    for (auto [l, r] : c.added) raster::addRasterSegment(row.s, row.e, l, r);
    EXPECT_EQ(row.spans(), c.expected) << c.name;
  }
}

TEST_F(RasterTest, FifthSpanMergesTheClosestPairFirstFound) {
  Row row;
  for (auto [l, r] : std::vector<Span>{{0, 10}, {20, 30}, {40, 50}, {60, 70}})
    raster::addRasterSegment(row.s, row.e, l, r);
  // Filled into slots 3, 2, 1, 0 (the highest free slot is used), so the
  // first pair found at the smallest gap is slots (0, 1): [60,70) and [40,50).
  raster::addRasterSegment(row.s, row.e, 100, 110);
  // Columns 50 to 59 were never asked for; they are the price of the merge, and no requested
  // column is lost.
  EXPECT_EQ(row.spans(), (std::set<Span>{{0, 10}, {20, 30}, {40, 70}, {100, 110}}));
}

TEST_F(RasterTest, MergeSlotsFollowTheRightHandSpan) {
  // Spans in slots 0..3 as [0,10) [20,30) [40,50) [60,70): pair (0,1) wins;
  // [0,30) goes into the slot of [20,30), the segment into that of [0,10).
  Row row;
  const Span spans[4] = {{0, 10}, {20, 30}, {40, 50}, {60, 70}};
  // The slots are written directly, because adding the spans one by one would fill them from slot
  // 3 downwards.
  for (int i = 0; i < 4; i++) {
    row.s[i] = spans[i].first;
    row.e[i] = spans[i].second;
  }
  raster::addRasterSegment(row.s, row.e, 100, 110);
  EXPECT_EQ(row.s[0], 100);
  EXPECT_EQ(row.e[0], 110);
  EXPECT_EQ(row.s[1], 0);
  EXPECT_EQ(row.e[1], 30);
}

TEST_F(RasterTest, SegmentNearestAnEdgeAbsorbsTheGap) {
  Row row;
  const Span spans[4] = {{0, 10}, {30, 40}, {60, 70}, {90, 100}};
  for (int i = 0; i < 4; i++) {
    row.s[i] = spans[i].first;
    row.e[i] = spans[i].second;
  }
  // The closest two stored spans are 20 apart, so the segment joins its neighbour instead of
  // forcing a merge between them.
  raster::addRasterSegment(row.s, row.e, 105, 110);  // gap 5 to [90,100)
  EXPECT_EQ(row.s[3], 90);
  EXPECT_EQ(row.e[3], 110);
}

TEST_F(RasterTest, RectIsClippedToTheImage) {
  // Rows -3 to -1 are skipped, the left edge -5 becomes 0 and the right edge 331 becomes 320; row
  // 2 is the exclusive end.
  raster::forceRasterRect(true, true, -5, -3, frame::ImageWid + 10, 2);
  EXPECT_EQ(layerSpans(0, 0), (std::set<Span>{{0, 320}}));
  EXPECT_EQ(layerSpans(1, 1), (std::set<Span>{{0, 320}}));
  EXPECT_TRUE(layerSpans(2, 0).empty());
}

TEST_F(RasterTest, ParallelogramInterpolatesFromTheFirstRow) {
  // Row 15 is halfway from 10 to 20, so the right edge is 50 and the exclusive end 51. Row 10 has
  // zero width but still marks one column.
  raster::forceRasterParallelagram(true, false, 0, 0, 10, 0, 100, 20);
  EXPECT_EQ(layerSpans(15, 0), (std::set<Span>{{0, 51}}));
  EXPECT_EQ(layerSpans(10, 0), (std::set<Span>{{0, 1}}));
  EXPECT_TRUE(layerSpans(20, 0).empty());  // the end row is not marked
  EXPECT_TRUE(layerSpans(15, 1).empty());
}

TEST_F(RasterTest, NullingOneLayerKeepsTheOther) {
  raster::forceRasterWholeImage(true, true);
  // The right edge is one past the width before clipping, so an exact count also shows that no row
  // runs over.
  EXPECT_EQ(raster::countMarked(1), 320 * 136);
  raster::nullRaster(true, false);
  EXPECT_EQ(raster::countMarked(0), 0);
  EXPECT_EQ(raster::countMarked(1), 320 * 136);
}

}  // namespace
