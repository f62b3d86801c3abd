/*
 * Edits a node row in place: x and id are parallel arrays, so both move together and a crossing
 * keeps its id.
 */
#include "geometry/node_row.h"

namespace geometry {

void sortNodeRow(NodeRow& row) {
  int32_t c = 0;
  while (c < row.count - 1) {
    if (row.x[c] > row.x[c + 1]) {
      const double x = row.x[c];
      row.x[c] = row.x[c + 1];
      row.x[c + 1] = x;
      const int32_t id = row.id[c];
      row.id[c] = row.id[c + 1];
      row.id[c + 1] = id;
      // Step back, as the smaller x may also belong before its new left neighbour: 3, 1, 2 becomes
      // 1, 3, 2, then 1, 2, 3.
      if (c > 0) c--;
    } else {
      c++;
    }
  }
}

void killNode(int32_t i, NodeRow& row) {
  if (i < 0 || i >= row.count) return;  // no such node: the row stays as it is
  row.count--;
  for (int32_t j = i; j < row.count; j++) {
    row.x[j] = row.x[j + 1];
    row.id[j] = row.id[j + 1];
  }
}

void makeMirrorNodes(int32_t id, NodeRow& row, double x) {
  appendNode(row, x, id);
  appendNode(row, -x, id);
}

}  // namespace geometry
