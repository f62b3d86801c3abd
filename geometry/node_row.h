// Node rows: the crossings of one horizontal sample line with the outlines,
// as screen x and node id, kept in a NodeRow (core/pixel_scratch.h) of at
// most MaxNodesPerRow entries. Each row belongs to one worker's scratch.
// A crossing that finds its row full is dropped silently: a full row renders
// whatever its first crossings give.
#pragma once
#include <cstdint>

#include "core/pixel_scratch.h"

namespace geometry {

// Appends (x, id) unless the row is full.
inline void appendNode(NodeRow& row, double x, int32_t id) {
  if (row.count >= MaxNodesPerRow) return;
  row.x[row.count] = x;
  row.id[row.count] = id;
  row.count++;
}

// Sorts the row ascending by x, carrying the ids along; nodes with equal x
// keep their order. An exchange sort: rows are short and nearly sorted.
void sortNodeRow(NodeRow& row);

// Removes node i; later nodes move down by one.
void killNode(int32_t i, NodeRow& row);

// Appends (x, id) and then (-x, id), each only if the row still has room:
// for shapes symmetric about x = 0.
void makeMirrorNodes(int32_t id, NodeRow& row, double x);

}  // namespace geometry
