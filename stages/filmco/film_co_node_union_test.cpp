/*
 * Checks the merge of overlapping sections on small hand-written node rows, each copied into a
 * NodeRow, merged in place and compared node by node with the expected row.
 */
#include "stages/filmco/film_co_node_union.h"

#include <gtest/gtest.h>

#include <vector>

namespace filmco {
namespace {

struct Node {
  double x;
  int32_t id;
  // Exact comparison of x works because the merge only drops nodes or changes ids.
  bool operator==(const Node&) const = default;
};

std::vector<Node> merged(const std::vector<Node>& nodes) {
  NodeRow row;
  // Nothing here sorts or bounds the list: cases must come ordered by x and fit within
  // MaxNodesPerRow.
  row.count = int32_t(nodes.size());
  for (size_t i = 0; i < nodes.size(); i++) {
    row.x[i] = nodes[i].x;
    row.id[i] = nodes[i].id;
  }
  deOverlapNodeRow(row);
  std::vector<Node> out;
  for (int32_t i = 0; i < row.count; i++) out.push_back({row.x[i], row.id[i]});
  return out;
}

TEST(FilmCoNodeUnion, OverlappingSectionsBecomeOnePairPerCoveredStretch) {
  struct Case {
    const char* what;
    std::vector<Node> in, out;
  };
  // In "re-entry", 1's node at 2 and 0's exit at 3 go first; dropping 0's re-entry at 4 makes the
  // removed count odd, so 1's exit at 5 goes too and 0's node at 6 closes the union.
  const Case cases[] = {
      {"overlap", {{1, 0}, {2, 1}, {3, 0}, {4, 1}}, {{1, 0}, {4, 0}}},
      {"nested", {{1, 0}, {2, 1}, {3, 1}, {4, 0}}, {{1, 0}, {4, 0}}},
      {"apart", {{1, 0}, {2, 0}, {3, 1}, {4, 1}}, {{1, 0}, {2, 0}, {3, 1}, {4, 1}}},
      {"re-entry", {{1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 1}, {6, 0}}, {{1, 0}, {6, 0}}},
      {"three in a chain",
       {{1, 0}, {2, 1}, {3, 0}, {4, 2}, {5, 1}, {6, 2}},
       {{1, 0}, {6, 0}}},
      {"untouched neighbours kept",
       {{0, 5}, {0.5, 5}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {7, 6}, {8, 6}},
       {{0, 5}, {0.5, 5}, {1, 0}, {4, 0}, {7, 6}, {8, 6}}},
      {"missing partner stops", {{1, 0}, {2, 1}}, {{1, 0}}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(merged(c.in), c.out) << c.what;
}

}  // namespace
}  // namespace filmco
