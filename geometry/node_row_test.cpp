/*
 * Checks the row operations on rows built through appendNode, comparing x values and ids
 * separately so that a node parted from its id shows up. The cases cover the limits of a row:
 * empty, full, one place left, and indices that name no node.
 */
#include "geometry/node_row.h"

#include <gtest/gtest.h>

#include <vector>

namespace geometry {
namespace {

// Each id is the node's insertion position, so after a sort or removal the ids tell which input
// each node came from, even among equal x.
NodeRow rowOf(const std::vector<double>& xs) {
  NodeRow row;
  for (size_t i = 0; i < xs.size(); i++) appendNode(row, xs[i], int32_t(i));
  return row;
}

std::vector<double> xsOf(const NodeRow& row) { return {row.x, row.x + row.count}; }
std::vector<int32_t> idsOf(const NodeRow& row) { return {row.id, row.id + row.count}; }

TEST(NodeRow, AppendKeepsTheFirst500) {
  NodeRow row;
  // One append more than the row holds; the last, with x equal to MaxNodesPerRow, must leave no
  // trace.
  for (int i = 0; i <= MaxNodesPerRow; i++) appendNode(row, i, i);
  ASSERT_EQ(row.count, MaxNodesPerRow);
  EXPECT_EQ(row.x[MaxNodesPerRow - 1], MaxNodesPerRow - 1);
  EXPECT_EQ(row.id[MaxNodesPerRow - 1], MaxNodesPerRow - 1);
}

TEST(NodeRow, SortOrdersByXCarryingIds) {
  struct Case {
    std::vector<double> in;
    std::vector<double> xs;
    std::vector<int32_t> ids;  // insertion positions, in sorted order
  };
  const Case cases[] = {
      {{}, {}, {}},
      {{4}, {4}, {0}},
      {{3, 1, 2}, {1, 2, 3}, {1, 2, 0}},
      {{5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}, {4, 3, 2, 1, 0}},
      {{2, 1, 2, 1, 2}, {1, 1, 2, 2, 2}, {1, 3, 0, 2, 4}},  // equal x keep their order
      {{-1, 0, 7}, {-1, 0, 7}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    NodeRow row = rowOf(c.in);
    sortNodeRow(row);
    EXPECT_EQ(xsOf(row), c.xs);
    EXPECT_EQ(idsOf(row), c.ids);
  }
}

TEST(NodeRow, SortHandlesAFullReversedRow) {
  NodeRow row;
  // Descending x makes every pair out of order, the most exchanges a row of this length can need.
  for (int i = 0; i < MaxNodesPerRow; i++) appendNode(row, MaxNodesPerRow - i, i);
  sortNodeRow(row);
  for (int i = 0; i < MaxNodesPerRow; i++) {
    ASSERT_EQ(row.x[i], i + 1);
    ASSERT_EQ(row.id[i], MaxNodesPerRow - 1 - i);
  }
}

TEST(NodeRow, KillNodeMovesLaterNodesDown) {
  NodeRow row = rowOf({10, 20, 30, 40});
  killNode(1, row);
  EXPECT_EQ(xsOf(row), (std::vector<double>{10, 30, 40}));
  EXPECT_EQ(idsOf(row), (std::vector<int32_t>{0, 2, 3}));
  // Three nodes remain, so index 2 is the last: nothing moves down and only the count falls.
  killNode(2, row);
  EXPECT_EQ(xsOf(row), (std::vector<double>{10, 30}));
  killNode(5, row);  // no such node
  killNode(-1, row);
  EXPECT_EQ(row.count, 2);
}

TEST(NodeRow, MirrorNodesComeInPairsWhileThereIsRoom) {
  NodeRow row;
  makeMirrorNodes(4, row, 0.25);
  EXPECT_EQ(xsOf(row), (std::vector<double>{0.25, -0.25}));
  EXPECT_EQ(idsOf(row), (std::vector<int32_t>{4, 4}));

  // Setting the count directly leaves one free place: 0.5 takes it and -0.5 is dropped.
  row.count = MaxNodesPerRow - 1;
  makeMirrorNodes(2, row, 0.5);
  ASSERT_EQ(row.count, MaxNodesPerRow);
  EXPECT_EQ(row.x[MaxNodesPerRow - 1], 0.5);
}

}  // namespace
}  // namespace geometry
