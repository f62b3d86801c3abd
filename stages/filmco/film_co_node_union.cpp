#include "stages/filmco/film_co_node_union.h"

#include "geometry/node_row.h"

namespace filmco {

namespace {

constexpr int32_t None = -1;

// The first node from c onward with id a or b, or -1.
int32_t findEither(const NodeRow& row, int32_t c, int32_t a, int32_t b) {
  for (; c < row.count; c++)
    if (row.id[c] == a || row.id[c] == b) return c;
  return -1;
}

}  // namespace

void deOverlapNodeRow(NodeRow& row) {
  bool open = false;
  int32_t openId = None;
  int32_t c = 0;
  for (;;) {
    if (c >= row.count) return;
    if (!open) {
      open = true;
      openId = row.id[c++];
      continue;
    }
    if (row.id[c] == openId) {
      open = false;
      c++;
      continue;
    }
    // Node c enters (or leaves) another section f inside open's stretch.
    const int32_t f = row.id[c];
    geometry::killNode(c, row);
    if (c >= row.count) return;
    const int32_t p = findEither(row, c, openId, f);
    if (p < 0) return;
    if (row.id[p] == f) {
      // f's stretch lies wholly inside open's.
      geometry::killNode(p, row);
    } else {
      // open's stretch ends inside f's: drop that end and every later
      // re-entry and exit of open up to f's next node.
      geometry::killNode(p, row);
      int32_t removed = 0, q = p;
      while (q < row.count && row.id[q] != f) {
        if (row.id[q] == openId) {
          geometry::killNode(q, row);
          removed++;
        } else {
          q++;
        }
      }
      if (q < row.count) {
        if (removed % 2 == 1)
          geometry::killNode(q, row);  // open re-entered; its later exit closes the union
        else
          row.id[q] = openId;  // f's exit closes the union
      }
    }
    open = false;
    c = 0;
  }
}

}  // namespace filmco
