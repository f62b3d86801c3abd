/*
 * Steps forward and back through an outline's records by index. Going forward, a record's first
 * value gives its length; going back, the code looks at the values just before the index, and from
 * a loop's first record it first scans ahead to the marker that closes the loop.
 */
#include "geometry/outline_stream.h"

namespace geometry {

int32_t skipLoopMarkers(const double* outline, int32_t index) {
  while (outline[index] == LoopMarker || outline[index] == SectionMarker ||
         outline[index] == PartMarker)
    index++;
  return index;
}

int32_t recordLength(const double* outline, int32_t index) {
  const double value = outline[index];
  if (value == ControlMarker || value == CentredArcMarker) return 3;
  if (value == AutoArcMarker) return 1;
  return 2;
}

int32_t nextPoint(const double* outline, int32_t loopStart, int32_t index) {
  int32_t next = index + recordLength(outline, index);
  if (closesLoop(outline[next])) next = loopStart;
  return outline[next] == ControlMarker ? next + 1 : next;
}

int32_t prevPoint(const double* outline, int32_t loopStart, int32_t index) {
  if (index != loopStart) return index - 2;
  while (!closesLoop(outline[index])) index += recordLength(outline, index);
  return index - 2;
}

int32_t prevPoint_ArcAuto(const double* outline, int32_t loopStart, int32_t index) {
  if (index == loopStart || index == loopStart + 1) {
    // Scanned value by value: no coordinate equals a marker.
    while (!closesLoop(outline[index])) index++;
  }
  // Stepping back from a control point's x must also pass its -999: in -999, 1, 1, 5, 0, -999, 9,
  // 1 index 6 gives 3, the point (5, 0).
  if (outline[index - 1] == ControlMarker) return index - 3;
  if (outline[index - 1] == AutoArcMarker) return index - 1;
  return index - 2;
}

int32_t nextPoint_ArcAuto(const double* outline, int32_t loopStart, int32_t index) {
  return nextPoint(outline, loopStart, index);
}

}  // namespace geometry
