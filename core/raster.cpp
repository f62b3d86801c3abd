/*
 * Marks and clears the column spans that tell what is left to draw. A rectangle or slanted box is
 * cut into one segment per row, clipped to the image and passed to addRasterSegment, which keeps
 * the four spans of a row apart by absorbing or merging. Marking and clearing reach only rows
 * below frame::ImageHei, so the frame size must be set before either.
 */
#include "core/raster.h"

#include <algorithm>

#include "core/frame_image.h"

namespace raster {

void nullRaster(bool low, bool high) {
  for (int y = 0; y < frame::ImageHei; y++) {
    for (int layer = 0; layer < 2; layer++) {
      if ((layer == 0 && !low) || (layer == 1 && !high)) continue;
      for (int i = 0; i < 4; i++) {
        layerStarts(Raster[y], layer)[i] = 0;
        layerEnds(Raster[y], layer)[i] = 0;
      }
    }
  }
}

// One loop absorbs each span the segment meets, widening L and R and emptying that span, and also
// finds the slot for the result. With [15,30) in slot 2 and [0,10) in slot 3, adding [12,16)
// raises R to 30, empties slot 2 and stores [12,30) there.
void addRasterSegment(int32_t s[4], int32_t e[4], int32_t L, int32_t R) {
  int slot = 0;
  for (int i = 0; i < 4; i++) {
    if (s[i] >= e[i]) {
      slot = i;
    } else if (L >= s[i] && R <= e[i]) {
      // The stored spans lie apart, so a segment inside one of them cannot have absorbed another
      // earlier; returning here loses no marks.
      return;
    } else if (L <= s[i] && R >= e[i]) {
      e[i] = s[i];
      slot = i;
    } else if (s[i] < L && L <= e[i]) {
      L = s[i];
      e[i] = s[i];
      slot = i;
    } else if (L < s[i] && s[i] <= R && R < e[i]) {
      R = e[i];
      s[i] = e[i];
      slot = i;
    } else if (i == 0) {
      // The -1 survives the loop only when no slot is empty and nothing was absorbed.
      slot = -1;
    }
  }
  if (slot >= 0) {
    s[slot] = L;
    e[slot] = R;
    return;
  }

  // All four spans are in use and apart from the segment: merge the closest
  // pair among the five; ties keep the earlier candidate.
  auto segmentGap = [&](int i) { return e[i] < L ? L - e[i] : s[i] - R; };
  auto spanGap = [&](int i, int j) { return e[j] < s[i] ? s[i] - e[j] : s[j] - e[i]; };
  int32_t best = frame::ImageWid;
  int first = -1, second = 0;  // first == -1 means (segment, span second)
  if (segmentGap(0) <= frame::ImageWid) best = segmentGap(0);
  for (int i = 1; i < 4; i++)
    if (segmentGap(i) < best) {
      best = segmentGap(i);
      second = i;
    }
  static constexpr int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  for (const auto& pair : pairs)
    if (spanGap(pair[0], pair[1]) < best) {
      best = spanGap(pair[0], pair[1]);
      first = pair[0];
      second = pair[1];
    }
  if (first < 0) {
    const int i = second;
    if (e[i] < L) e[i] = R;
    else s[i] = L;
    return;
  }
  // The joined span goes into the slot of its right-hand part, and the segment takes the slot set
  // free.
  const int i = first, j = second;
  if (e[j] < s[i]) {
    s[i] = s[j];
    s[j] = L;
    e[j] = R;
  } else {
    s[j] = s[i];
    s[i] = L;
    e[i] = R;
  }
}

void forceRasterParallelagram(bool low, bool high, int32_t tl, int32_t tr, int32_t first,
                              int32_t bl, int32_t br, int32_t end) {
  if (first >= end) return;
  for (int32_t y = first; y < end; y++) {
    if (y < 0 || y >= frame::ImageHei) continue;
    // Measured from first even when that row lies above the image, so clipping does not alter the
    // slant.
    const double t = double(y - first) / double(end - first);
    int32_t left = int32_t(t * (bl - tl) + tl);
    // The + 1 makes the end exclusive: an edge at 50 still marks column 50.
    int32_t right = int32_t(t * (br - tr) + tr) + 1;
    if (left >= frame::ImageWid || right <= 0 || left >= right) continue;
    left = std::max(left, 0);
    right = std::min(right, frame::ImageWid);
    if (low) addRasterSegment(layerStarts(Raster[y], 0), layerEnds(Raster[y], 0), left, right);
    if (high) addRasterSegment(layerStarts(Raster[y], 1), layerEnds(Raster[y], 1), left, right);
  }
}

void forceRasterRect(bool low, bool high, int32_t left, int32_t top, int32_t right,
                     int32_t endRow) {
  forceRasterParallelagram(low, high, left, right, top, left, right, endRow);
}

void forceRasterWholeImage(bool low, bool high) {
  forceRasterParallelagram(low, high, 0, frame::ImageWid, 0, 0, frame::ImageWid,
                           frame::ImageHei);
}

int64_t countMarked(int layer) {
  int64_t count = 0;
  for (int y = 0; y < frame::ImageHei; y++)
    for (int i = 0; i < 4; i++) {
      const int32_t s = layerStarts(Raster[y], layer)[i], e = layerEnds(Raster[y], layer)[i];
      if (s < e) count += e - s;
    }
  return count;
}

bool isMarked(int layer, int32_t x, int32_t y) {
  const int32_t* starts = layerStarts(Raster[y], layer);
  const int32_t* ends = layerEnds(Raster[y], layer);
  for (int i = 0; i < 4; i++)
    if (starts[i] <= x && x < ends[i]) return true;
  return false;
}

}  // namespace raster
