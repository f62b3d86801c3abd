/*
 * Shrinks a glyph outline by reading its records in order and writing each to the same index of a
 * second buffer. The walk copies markers unchanged and hands each point, with its neighbours from
 * the untouched source, to the inset helper, which intersects the two shifted sides. Neither
 * function keeps state between calls.
 */
#include "stages/title/title_core.h"

#include <cmath>

#include "geometry/outline_stream.h"
#include "geometry/planar.h"

namespace title {

void findBevelInsetPoint(double& x, double& y, double ax, double ay, bool aIsArc, double cx,
                         double cy, bool cIsArc, double inset) {
  // With an arc on both sides there is no real point to mirror, so the point stays.
  if (aIsArc && cIsArc) return;
  if (aIsArc) {
    ax = 2 * x - cx;
    ay = 2 * y - cy;
  } else if (cIsArc) {
    cx = 2 * x - ax;
    cy = 2 * y - ay;
  }
  const double lenA = std::sqrt((x - ax) * (x - ax) + (y - ay) * (y - ay));
  const double lenC = std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y));
  if (lenA == 0 || lenC == 0) return;
  // Each segment's normal to the right of the direction of travel.
  const double nx = inset * (y - ay) / lenA, ny = inset * -(x - ax) / lenA;
  const double mx = inset * (cy - y) / lenC, my = inset * -(cx - x) / lenC;
  // On a straight run both offsets agree and the shifted lines are one line without a single
  // crossing, so the offset itself is the answer: (0, 10) between (0, 0) and (0, 20) becomes (2.3,
  // 10).
  if (x + nx == x + mx && y + ny == y + my) {
    x += nx;
    y += ny;
    return;
  }
  double ix, iy;
  if (geometry::linesIntersect(ix, iy, ax + nx, ay + ny, x + nx, y + ny, x + mx, y + my, cx + mx,
                               cy + my)) {
    x = ix;
    y = iy;
  }
}

int32_t constructTitleGlyphBlackCore(const double* outline, double* buffer) {
  using namespace geometry;
  int32_t i = 0;
  int32_t loopStart = skipLoopMarkers(outline, 0);
  // A record is copied only if the end marker still fits after it.
  while (outline[i] != EndMarker && i + recordLength(outline, i) < TitleOutlineMaxValues) {
    const double value = outline[i];
    if (value == LoopMarker || value == SectionMarker || value == PartMarker) {
      buffer[i] = value;
      i++;
      loopStart = skipLoopMarkers(outline, i);
      continue;
    }
    if (value == AutoArcMarker) {
      buffer[i] = value;
      i++;
      continue;
    }
    // A plain point, or a control point whose x follows its marker.
    int32_t p = i;
    if (value == ControlMarker) buffer[p++] = value;
    // Neighbours are read from outline, because those already written to buffer have moved.
    const int32_t before = prevPoint_ArcAuto(outline, loopStart, p);
    const int32_t after = nextPoint_ArcAuto(outline, loopStart, p);
    const bool beforeIsArc = outline[before] == AutoArcMarker;
    const bool afterIsArc = outline[after] == AutoArcMarker;
    double x = outline[p], y = outline[p + 1];
    findBevelInsetPoint(x, y, beforeIsArc ? 0 : outline[before],
                        beforeIsArc ? 0 : outline[before + 1], beforeIsArc,
                        afterIsArc ? 0 : outline[after], afterIsArc ? 0 : outline[after + 1],
                        afterIsArc, CoreInset);
    buffer[p] = x;
    buffer[p + 1] = y;
    i = p + 2;
  }
  // The strict test in the loop keeps i below TitleOutlineMaxValues here, even for a cut outline.
  buffer[i] = EndMarker;
  return i + 1;
}

}  // namespace title
