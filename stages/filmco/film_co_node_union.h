// Merges the node row of overlapping outline sections into the node row of
// their union, so that the even-odd scan of a pixel row fills a stretch
// covered by two strokes once instead of cutting a hole where they overlap.
// Works on one worker's node row; no shared state.
#pragma once
#include "core/pixel_scratch.h"

namespace filmco {

// The row must be sorted by x, each id's nodes alternating between entering
// and leaving its section. Afterwards every covered stretch of the union is
// bounded by one pair of nodes of one id. A node whose partner is missing
// (an overflowed row) stops the merge and leaves the rest unmerged.
void deOverlapNodeRow(NodeRow& row);

}  // namespace filmco
