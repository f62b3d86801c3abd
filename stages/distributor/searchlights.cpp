#include "stages/distributor/searchlights.h"

#include <algorithm>
#include <cmath>

#include "core/frame_image.h"
#include "core/raster.h"

namespace distributor {

namespace {

constexpr double TwoPi = 6.28318531;  // as designed, so angles match the table's intent

// Turns a lamp-relative point (along, across) by the beam's angle and adds
// the lamp position.
void beamToScreen(int lamp, double along, double across, double& x, double& y) {
  const double c = SearchlightCos[lamp], s = SearchlightSin[lamp];
  x = SearchlightX[lamp] + along * c - across * s;
  y = SearchlightY[lamp] + along * s + across * c;
}

// The x where the line through (x0, y0) and (x1, y1) crosses height y.
double crossingX(double x0, double y0, double x1, double y1, double y) {
  if (y1 == y0) return x0;  // a horizontal beam never crosses; keep the band finite
  return x0 + (x1 - x0) * (y - y0) / (y1 - y0);
}

// Keeps a screen x within a few screen widths, so that a beam lying almost
// flat cannot overflow the pixel conversion.
double boundedX(double x) { return std::clamp(x, -10.0, 10.0); }

}  // namespace

namespace {

// The lines that bound lamp's beam on every row. Relative to the lamp,
// with h along the beam and p across it, searchlightCalc lights only where
// h > 0 and |p| <= max(1, outer / inner) * (h * expansion + inner); each of
// these three is a half-plane dx * a >= b0 + b1 * dy, which on a row bounds
// x from one side. A half-plane almost parallel to the rows is left out: the
// reach may be wider than the beam, never narrower.
SearchlightReach reachOf(int lamp) {
  SearchlightReach r;
  const double inner = SearchlightInnerSize[lamp], outer = SearchlightOuterSize[lamp];
  if (!(inner > 0 && outer > 0)) return r;  // no bounds: every sample is tried
  const double c = SearchlightCos[lamp], s = SearchlightSin[lamp];
  const double k = std::max(1.0, outer / inner);
  const double a = k * SearchlightExpansion[lamp], b = k * inner;
  const double planes[3][3] = {{s + a * c, -b, c - a * s},   // p <= a h + b
                               {a * c - s, -b, -(c + a * s)},  // -p <= a h + b
                               {c, 0, -s}};                     // h >= 0
  const double lx = SearchlightX[lamp], ly = SearchlightY[lamp];
  for (const auto& plane : planes) {
    const double along = plane[0], b0 = plane[1], b1 = plane[2];
    if (std::fabs(along) < 1e-3) continue;
    // x = lx + (b0 + b1 * (y - ly)) / along
    const double base = lx + (b0 - b1 * ly) / along, slope = b1 / along;
    if (along > 0) {
      r.lowBase[r.lowCount] = base, r.lowSlope[r.lowCount++] = slope;
    } else {
      r.highBase[r.highCount] = base, r.highSlope[r.highCount++] = slope;
    }
  }
  return r;
}

void updateBeamDirections() {
  for (int i = 0; i < SearchlightCount; i++) {
    SearchlightCos[i] = std::cos(TwoPi * SearchlightAngle[i]);
    SearchlightSin[i] = std::sin(TwoPi * SearchlightAngle[i]);
    SearchlightReaches[i] = reachOf(i);
  }
}

// The directions must match the starting angles before the first
// setSearchlightAngles call.
const bool DirectionsReady = (updateBeamDirections(), true);

}  // namespace

void setSearchlightAngles(double seconds) {
  for (int i = 0; i < SearchlightCount; i++)
    SearchlightAngle[i] =
        std::sin((seconds / SearchlightPeriod[i] + SearchlightPhase[i]) * TwoPi) *
            SearchlightAmplitude[i] +
        SearchlightCenterAngle[i];
  updateBeamDirections();
}

namespace {

// One lamp's step of searchlightCalc at (dx, dy) from the lamp: multiplies
// the share u the beams leave unlit by what this beam leaves.
inline void shadeByLamp(int i, double dx, double dy, double& u) {
  const double c = SearchlightCos[i], s = SearchlightSin[i];
  const double h = dx * c + dy * s;
  if (h <= 0) return;
  const double p = std::fabs(dy * c - dx * s);
  const double inner = SearchlightInnerSize[i], outer = SearchlightOuterSize[i];
  const double intensity = SearchlightIntensity[i];
  const double w = h * SearchlightExpansion[i] + inner;
  if (p <= w) {
    u *= 1 - intensity;
    return;
  }
  const double v = outer * w / inner;
  if (p > v) return;
  const double t = intensity * 0.5 * (v - p) / (v - w);
  u *= h >= outer ? 1 - t : 1 - t * h / outer;
}

}  // namespace

void searchlightCalc(double& red, double& green, double& blue, bool near, bool all, double x,
                     double y, double weight) {
  double u = 1;
  for (int i = 0; i < SearchlightCount; i++) {
    if (SearchlightNear[i] != (near ? 1 : 0)) continue;
    if (!all && SearchlightAmplitude[i] != 0) continue;
    shadeByLamp(i, x - SearchlightX[i], y - SearchlightY[i], u);
  }
  const double light = (1 - u) * weight;
  red += light;
  green += light;
  blue += light;
}

double farSearchlightSum(const double* xs, const double* ys, int32_t n, double weight) {
  double left = 1e300, right = -1e300;
  for (int32_t b = 0; b < n; b++) left = std::min(left, xs[b]), right = std::max(right, xs[b]);
  double sum = 0;
  for (int32_t a = 0; a < n; a++) {
    const double y = ys[a];
    // The far lamps whose span on this row meets the samples, in lamp order.
    int lamps[SearchlightCount];
    SearchlightSpan spans[SearchlightCount];
    int count = 0;
    for (int i = 0; i < SearchlightCount; i++) {
      if (SearchlightNear[i] != 0) continue;
      const SearchlightSpan span = searchlightSpan(i, y);
      if (right >= span.low && left <= span.high) lamps[count] = i, spans[count++] = span;
    }
    if (count == 0) continue;  // every sample of the row would add nothing
    for (int32_t b = 0; b < n; b++) {
      const double x = xs[b];
      double u = 1;
      for (int k = 0; k < count; k++)
        if (x >= spans[k].low && x <= spans[k].high)
          shadeByLamp(lamps[k], x - SearchlightX[lamps[k]], y - SearchlightY[lamps[k]], u);
      sum += (1 - u) * weight;
    }
  }
  return sum;
}

SearchlightBand searchlightBand(int lamp) {
  const double outer = SearchlightOuterSize[lamp];
  // The outer half-width at distance h is outer * (1 + h * expansion / inner);
  // the band is one outer size wider on each side.
  constexpr double FarAlong = 10;
  const double nearHalf = 2 * outer;
  const double farHalf =
      2 * outer + FarAlong * outer * SearchlightExpansion[lamp] / SearchlightInnerSize[lamp];
  double ax, ay, bx, by, cx, cy, dx, dy;
  beamToScreen(lamp, 0, nearHalf, ax, ay);
  beamToScreen(lamp, 0, -nearHalf, bx, by);
  beamToScreen(lamp, FarAlong, farHalf, cx, cy);
  beamToScreen(lamp, FarAlong, -farHalf, dx, dy);
  const double top1 = boundedX(crossingX(ax, ay, cx, cy, 0.5));
  const double top2 = boundedX(crossingX(bx, by, dx, dy, 0.5));
  const double bottom1 = boundedX(crossingX(ax, ay, cx, cy, -0.5));
  const double bottom2 = boundedX(crossingX(bx, by, dx, dy, -0.5));
  return {std::min(top1, top2), std::max(top1, top2), std::min(bottom1, bottom2),
          std::max(bottom1, bottom2)};
}

void forceRasterSearchlight(bool low, bool high) {
  for (int i = 0; i < SearchlightCount; i++) {
    if (!(SearchlightAmplitude[i] > 0)) continue;
    const SearchlightBand band = searchlightBand(i);
    const int32_t topRow = int32_t(frame::screenToPixelY(0.5));
    const int32_t bottomRow = int32_t(frame::screenToPixelY(-0.5));
    raster::forceRasterParallelagram(low, high, int32_t(frame::screenToPixelX(band.topLeft)),
                                     int32_t(frame::screenToPixelX(band.topRight)) + 1, topRow,
                                     int32_t(frame::screenToPixelX(band.bottomLeft)),
                                     int32_t(frame::screenToPixelX(band.bottomRight)) + 1,
                                     bottomRow + 1);
  }
}

}  // namespace distributor
