#include "stages/distributor/distributor_pixel.h"

#include <algorithm>
#include <limits>
#include <new>

#include "core/frame_image.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "geometry/crossings.h"
#include "geometry/point_in_outline.h"
#include "stages/distributor/dist_info.h"
#include "stages/distributor/distributor_fade.h"
#include "stages/distributor/distributor_pictures.h"
#include "stages/distributor/monument_bevel.h"
#include "stages/distributor/monument_extrusion.h"
#include "stages/distributor/monument_layout.h"
#include "stages/distributor/monument_view.h"
#include "stages/distributor/searchlights.h"
#include "stages/distributor/tower.h"
#include "text/cbf_font.h"
#include "text/stage_texts.h"

namespace distributor {

namespace {

// The monument's screen box: nothing of it lies outside.
constexpr double MonumentLeft = -0.38, MonumentRight = 0.71667;
constexpr double MonumentBottom = -0.34, MonumentTop = 0.47333;

constexpr double FaceShadow[3] = {139, 88, 0};
constexpr double FaceLitDark[3] = {187, 159, 59};    // flood 0
constexpr double FaceLitBright[3] = {192, 180, 65};  // flood 1

double faceChannel(int c, double x, double y, double flood) {
  return computeShadows(x, y, FaceShadow[c], lerp(FaceLitDark[c], FaceLitBright[c], flood));
}

// What the samples of a pixel add up to for the parts drawn over the beamed
// picture: the near beam, the tower and the information line.
struct OverlaySums {
  double near[3] = {};  // the steady near beam
  double tower[3] = {};
  double towerMask = 0, towerWeight = 0;
  double info = 0;
};

// What one pixel's samples add up to.
struct PixelSums {
  double face = 0, bevel = 0, side = 0, slab = 0;  // coverages
  double bevelColor[3] = {};
  double sideColor[3] = {};
  double slabColor[3] = {};
  double backdrop[3] = {};
  int32_t sideCount = 0, slabCount = 0;
  int32_t openSamples = 0;  // samples where the searchlight mask is fully open
};

// Colour of a slab's underside at screen (x, y): bright near its front edge,
// darkening towards the vanishing point.
void undersideColor(const double* plate, double x, double y, double color[3]) {
  const double p0x = plate[0], p0y = plate[1], p1x = plate[2], p1y = plate[3];
  const double r = ((y - p0y) * (p0x - p1x) - (x - p0x) * (p0y - p1y)) /
                   ((ScreenVanY - p0y) * (p0x - p1x) - (ScreenVanX - p0x) * (p0y - p1y));
  const double n = 1.5 - 50 * r;
  if (n > 1) {
    color[0] = 161, color[1] = 120, color[2] = 0;
  } else if (n >= 0) {
    color[0] = lerp(56, 161, n), color[1] = lerp(15, 120, n), color[2] = 0;
  } else {
    const double m = 1 / (1 - n / 5);
    color[0] = 6 + 50 * m, color[1] = 15 * m, color[2] = 0;
  }
}

// Where one sample row's test line meets the slabs' plates, as pointInQuad
// finds it: whether the lifted line lies within each plate's height bounds
// (else the line misses every edge), and the x at which it crosses each of
// the plate's edges, in its order (infinity where it misses the edge). The
// same for every sample of the row, so worked out once for it.
struct PlateRow {
  bool within[3 * MaxStackSlabs] = {};
  double crossing[3 * MaxStackSlabs][4] = {};
};

void findPlateRow(double y, PlateRow& line) {
  const double lifted = y + geometry::SampleLift;
  for (int32_t p = 0; p < 3 * StackSlabs; p++) {
    const double* b = StackPlateBounds[p];
    line.within[p] = !(lifted < b[1] || lifted > b[3]);
    const double* c = StackPlate[p];
    for (int32_t i = 0; i < 8; i += 2) {
      const int32_t j = (i + 2) % 8;
      line.crossing[p][i / 2] = geometry::edgeCrossesLine(lifted, c[i + 1], c[j + 1])
                                    ? geometry::edgeCrossingX(lifted, c[i], c[i + 1], c[j], c[j + 1])
                                    : std::numeric_limits<double>::infinity();
    }
  }
}

// pointInQuad on plate p at x on the row's line, which is false outside the
// plate's bounds: there the test line misses every edge (y), or every
// crossing lies on one side of the point, an even number of them (x).
bool inPlate(const PlateRow& line, int32_t p, double x) {
  const double* b = StackPlateBounds[p];
  if (!line.within[p] || x < b[0] || x > b[2]) return false;
  const double* c = line.crossing[p];
  const int32_t count = int32_t(x > c[0]) + int32_t(x > c[1]) + int32_t(x > c[2]) + int32_t(x > c[3]);
  return count % 2 == 1;
}

// The slab in front at (x, y), if any: its colour and the first row whose
// letters may still lie in front of it. Lower slabs are tested first.
bool slabAt(const PlateRow& line, double x, double y, double flood, double color[3],
            int32_t& firstRow) {
  for (int32_t k = StackSlabs - 1; k >= 0; k--) {
    const double* bounds = StackSlabBounds[k];
    if (x < bounds[0] || y < bounds[1] || x > bounds[2] || y > bounds[3]) continue;
    const double* under = StackPlate[3 * k];
    if (inPlate(line, 3 * k, x)) {
      undersideColor(under, x, y, color);
    } else if (inPlate(line, 3 * k + 1, x)) {
      for (int c = 0; c < 3; c++) color[c] = faceChannel(c, x, y, flood);
    } else if (inPlate(line, 3 * k + 2, x)) {
      color[0] = 6, color[1] = 0, color[2] = 0;
    } else {
      continue;
    }
    firstRow = k >= 1 ? k : 1;
    return true;
  }
  return false;
}

// The character whose glyph the letter test tried at a sample, and the
// sample's glyph point in it, which the side search then need not work out
// again.
struct TriedChar {
  int32_t index = -1;
  GlyphPoint point = {0, 0};
};

// The letter face or bevel under monument point (mx, my); true on a hit.
bool sampleLetters(double x, double y, double mx, double my, double q, int32_t firstRow,
                   PixelSums& s, TriedChar& tried) {
  for (int32_t r = firstRow; r < DistributorRows; r++) {
    const DistributorRowRecord& row = DistributorRow[r];
    if (my < row.bottomY() || my > row.topY) continue;
    for (int32_t i = row.start; i < row.end; i++) {
      const MonumentChar& c = DistributorChar[i];
      if (mx < c.left) return false;  // between characters
      if (mx >= c.right) continue;
      const GlyphPoint p = glyphPoint(row, c, mx, my);
      tried = {i, p};
      const geometry::InsideGrid& grid = MonumentGlyphGrids[size_t(c.code)];
      const int32_t cell = geometry::insideGridCell(grid, p.gx, p.gy);
      if (!geometry::pointInPiecesGridded(grid, cell, MonumentGlyphPieces[size_t(c.code)], p.gx,
                                          p.gy))
        return false;
      if (geometry::cellClear(MonumentBevelClear[size_t(i)], cell)) {
        s.face += q;  // no bevel band reaches the cell
        return true;
      }
      double ax, ay, bx, by;
      if (firstBevelBandContaining(MonumentBevelBands.data() + c.bandStart, c.bandCount,
                                   MonumentBevelBandIndex[size_t(i)], ax, ay, bx, by, p.gx,
                                   p.gy)) {
        s.bevel += q;
        accumulateBevelColor(s.bevelColor[0], s.bevelColor[1], s.bevelColor[2], x, y, ax, ay, bx,
                             by, q);
      } else {
        s.face += q;
      }
      return true;
    }
    return false;  // only the first row whose band holds the point is tried
  }
  return false;
}

// Shading of an extruded side from the slope of the edge it comes from:
// warm where the edge faces the flood from below, a grey highlight where it
// runs along the line of sight.
void sideColor(double p, double mx, double my, double color[3]) {
  const double s = p > 0 ? 0.5 * p * p : 1 - 0.5 * p * p;
  double w;
  if (s < 0.8) {
    w = s < 0.45 ? 1 : s < 0.6 ? (0.6 - s) / 0.15 : 0;
    if (my < 0) w /= 10 * my * my + 1;
    if (mx > 0) w /= 10 * mx * mx + 1;
    color[0] = 6 + 140 * w, color[1] = 68 * w, color[2] = 0;
  } else {
    const double t = 1 - (s - 0.8) / 0.2;
    w = 1 - t * t;
    if (my < 0) w /= 10 * my * my + 1;
    color[0] = 6 + 58 * w, color[1] = 64 * w, color[2] = 64 * w;
  }
}

// False when the half-line from p away from v misses the rectangle: then
// no edge of a glyph within it lies behind p.
bool rayMeetsExtent(const GlyphExtent& e, double px, double py, double vx, double vy) {
  constexpr double Margin = 1e-6;
  const double from[2] = {px, py}, step[2] = {px - vx, py - vy};
  const double lows[2] = {e.left - Margin, e.bottom - Margin};
  const double highs[2] = {e.right + Margin, e.top + Margin};
  double enter = 0, leave = 1e300;
  for (int k = 0; k < 2; k++) {
    if (step[k] == 0) {
      if (from[k] < lows[k] || from[k] > highs[k]) return false;
      continue;
    }
    double t0 = (lows[k] - from[k]) / step[k], t1 = (highs[k] - from[k]) / step[k];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

// The slope from the vanishing point of each row's top at monument x 1,
// which sampleSides starts from.
void findSideStartSlopes(double slopes[MaxDistributorRows]) {
  for (int32_t r = 0; r < DistributorRows; r++)
    slopes[r] = (DistributorRow[r].topY - VanY) / (VanX - 1);
}

// The extruded side under monument point (mx, my), if any; true on a hit.
bool sampleSides(double mx, double my, int32_t firstRow, const double* startSlopes,
                 const TriedChar& tried, double color[3]) {
  if (DistributorRows <= 0) return false;
  const double slope = (my - VanY) / (VanX - mx);  // of the sample, seen from the vanishing point
  int32_t start = -1;
  for (int32_t r = DistributorRows - 1; r >= 0 && start < 0; r--) {
    if (mx <= 1 ? DistributorRow[r].topY >= my : slope <= startSlopes[r]) start = r;
  }
  for (int32_t r = start; r >= firstRow; r--) {
    const DistributorRowRecord& row = DistributorRow[r];
    for (int32_t i = row.end - 1; i >= row.start; i--) {
      const MonumentChar& c = DistributorChar[i];
      // A character whose extent lies wholly right of the sample would fail
      // rayMeetsExtent: the line back runs away from the vanishing point.
      if (slope < c.wedgeLow || slope > c.wedgeHigh || mx < c.sideLeft) continue;
      const GlyphPoint p = i == tried.index ? tried.point : glyphPoint(row, c, mx, my);
      const ExtrusionCandidates& candidates = MonumentExtrusionCandidates[size_t(i)];
      // The closeness search lifts the sample as the inside tests do; so does this.
      if (!rayMeetsExtent(c.extent, p.gx, p.gy + geometry::SampleLift, candidates.vx,
                          candidates.vy))
        continue;  // it would find no edge
      double edgeSlope = 0;
      const double closeness = polyExtrusionCloseness(MonumentGlyphPieces[size_t(c.code)],
                                                      candidates, edgeSlope, p.gx, p.gy);
      if (closeness == NoExtrusion) continue;
      if (closeness <= ExtrusionReach) return false;
      sideColor(edgeSlope, mx, my, color);
      return true;
    }
  }
  return false;
}

// A sample column's screen x with what its monument points take from it.
struct MonumentColumn {
  double x;
  RevPerspectiveColumn perspective;
};

MonumentColumn monumentColumn(double x) { return {x, revPerspectiveColumn(x)}; }

// What the monument's samples take from their sample row alone.
struct MonumentRow {
  double y, flood;
  const PlateRow* plates;
  const double* startSlopes;
};

void sampleMonument(const MonumentColumn& column, const MonumentRow& line, double q,
                    PixelSums& s) {
  const double y = line.y, flood = line.flood;
  const double x = column.x;
  if (!(x >= MonumentLeft && x < MonumentRight && y > MonumentBottom && y <= MonumentTop)) return;
  const double mx = column.perspective.mx, my = revPerspectiveY(column.perspective, y);
  // Below the lowest slab's front edge only what the line from the
  // vanishing point through (1, -0.98) leaves above it can be monument.
  if (!(my > -0.98 || (VanY + 0.98) / (VanX - 1) > (VanY - my) / (VanX - mx))) return;

  double slab[3] = {};
  int32_t firstRow = 0;
  const bool onSlab = slabAt(*line.plates, x, y, flood, slab, firstRow);
  // Where no letter and no side can be, the tests below would find none.
  if (!monumentClearAt(MonumentReach, mx, my)) {
    TriedChar tried;
    if (sampleLetters(x, y, mx, my, q, firstRow, s, tried)) return;
    double side[3];
    if (my < 1 && (y - ScreenVanY) / (ScreenVanX - x) < DistributorMovieScreenSlopeMax &&
        sampleSides(mx, my, firstRow, line.startSlopes, tried, side)) {
      s.side += q;
      for (int c = 0; c < 3; c++) s.sideColor[c] += side[c];
      s.sideCount++;
      return;
    }
  }
  if (onSlab) {
    s.slab += q;
    for (int c = 0; c < 3; c++) s.slabColor[c] += slab[c];
    s.slabCount++;
  }
}

void sampleTower(double x, double y, double q, OverlaySums& s) {
  const DistributorPicture& tower = DistributorTowerRgb;
  const DistributorPicture& mask = DistributorTowerMaskLev;
  int32_t column, row;
  if (!mask.present() || !towerPixelAt(x, y, column, row)) return;
  if (column >= tower.width || row >= tower.height) return;
  const double m = mask.at(0, column, row) / 255.0;
  for (int c = 0; c < 3; c++) s.tower[c] += m * tower.at(c, column, row);
  s.towerMask += m;
  s.towerWeight += q * m;
}

constexpr double InfoColor[3] = {179, 132, 29};

// The information line's coverage at screen (x, y), added times q. The
// decoder state belongs to the sample row, so that the samples of one image
// row run through the glyph rows without restarting.
void sampleInfoLine(double x, double y, double q, CbfDecoderState& state, double& coverage) {
  const int32_t count = DistInfoChars;
  const cbf::Cbf font = cbf::CbfDistInfo;
  const DistInfoBands& band = DistInfoBand;
  if (count <= 0 || !font || !(y > band.bottom && y <= band.top)) return;
  if (x < DistInfoChar[0].left || x >= DistInfoChar[count - 1].right) return;
  // The last character that starts at or before x.
  auto startsAfter = [](double v, const DistInfoBox& b) { return v < b.left; };
  const DistInfoBox* box = std::upper_bound(DistInfoChar, DistInfoChar + count, x, startsAfter);
  box--;
  if (x >= box->right) return;  // in the gap after a character
  int32_t code = texts::DistInfoText[box - DistInfoChar];
  const bool lower = box->lower;
  if (lower && !(y > band.lowerBottom && y <= band.lowerTop)) return;
  const double top = lower ? band.lowerTop : band.top;
  const double height = lower ? band.lowerHeight : band.height;
  const int32_t width = cbf::cbfWidth(font, code);
  if (width <= 0) return;
  const int32_t rows = cbf::cbfHeight(font);
  const int32_t u =
      std::clamp(int32_t(width * (x - box->left) / (box->right - box->left)), 0, width - 1);
  const int32_t v = std::clamp(int32_t(rows * (top - y) / height), 0, rows - 1);
  coverage += q * cbf::cbfDecode(font, state, code, v, u) / 255.0;
}

double divided(double sum, int32_t count) { return sum / (count == 0 ? 1e-6 : count); }

}  // namespace

double distributorTextColorR(double x, double y) { return faceChannel(0, x, y, computeFlood(y)); }
double distributorTextColorG(double x, double y) { return faceChannel(1, x, y, computeFlood(y)); }
double distributorTextColorB(double x, double y) { return faceChannel(2, x, y, computeFlood(y)); }

void storeDistributorColor(unsigned char* r, unsigned char* g, unsigned char* b,
                           const double color[3]) {
  const unsigned char grey = (unsigned char)std::clamp(color[DistributorStoredChannel], 0.0, 255.0);
  *r = *g = *b = grey;
}

namespace {

// A pixel's sample points: screen x of sample column b, screen y of sample
// row a, and the rectangle they span.
struct PixelSamples {
  int32_t n;
  double q;  // the weight of one sample
  double xs[MaxSampleRows], ys[MaxSampleRows];
  double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
};

PixelSamples pixelSamples(int32_t column, int32_t row) {
  PixelSamples p;
  p.n = raster::RasterSubPixels;
  p.q = 1.0 / (p.n * p.n);
  for (int32_t k = 0; k < p.n; k++) {
    p.xs[k] = frame::pixelToScreenX(column + (k + 0.5) / p.n);
    p.ys[k] = frame::pixelToScreenY(row + (k + 0.5) / p.n);
    p.left = std::min(p.left, p.xs[k]), p.right = std::max(p.right, p.xs[k]);
    p.bottom = std::min(p.bottom, p.ys[k]), p.top = std::max(p.top, p.ys[k]);
  }
  return p;
}

bool towerPart(const PixelSamples& p) {
  return p.right >= TowerLeft && p.left < TowerRight && p.top > TowerBottom && p.bottom <= TowerTop;
}
bool infoPart(const PixelSamples& p) { return p.top > DistInfoBottom && p.bottom <= DistInfoTop; }

// Adds the beams' light over the pixel's samples: the far beams into far
// (all of them when allBeams, else only those that do not move), the near
// beam into near; a null sum is not taken. Each sum has its own
// accumulator, added to in the samples' order, so that it comes out the
// same whether it is taken alone or with the other.
void sumBeams(const PixelSamples& p, double* far, bool allBeams, double* near) {
  // A sample that no beam reaches would add nothing, and is skipped.
  if (!searchlightMayLightPixel(p.left, p.right, p.bottom, p.top)) return;
  for (int32_t a = 0; a < p.n; a++) {
    SearchlightSpan spans[SearchlightCount];
    for (int i = 0; i < SearchlightCount; i++) spans[i] = searchlightSpan(i, p.ys[a]);
    if (!searchlightMayLightAny(spans, p.left, p.right)) continue;
    for (int32_t bb = 0; bb < p.n; bb++) {
      const double x = p.xs[bb], y = p.ys[a];
      if (far && searchlightMayLight(spans, false, allBeams, x))
        searchlightCalc(far[0], far[1], far[2], false, allBeams, x, y, p.q);
      if (near && searchlightMayLight(spans, true, true, x))
        searchlightCalc(near[0], near[1], near[2], true, true, x, y, p.q);
    }
  }
}

// What lies over the beamed picture, per channel: the near beam, then the
// tower, then the information line, as one affine map
// (out = scale * beamed + offset). The identity where none of them shows.
struct Overlay {
  double scale[3] = {1, 1, 1};
  double offset[3] = {0, 0, 0};
  bool shown = false;
};

// The near beam counts only where every sample sees open sky.
Overlay overlayOf(const OverlaySums& s, bool open) {
  const bool nearLit = open && (s.near[0] > 0 || s.near[1] > 0 || s.near[2] > 0);
  const double tower = s.towerMask > 0 ? s.towerWeight : 0;
  Overlay o;
  o.shown = nearLit || tower > 0 || s.info > 0;
  if (!o.shown) return o;
  for (int c = 0; c < 3; c++) {
    const double nearLight = nearLit ? s.near[c] : 0;
    double scale = 1 - nearLight, offset = 255 * nearLight;
    if (tower > 0) {
      scale *= 1 - tower;
      offset = offset * (1 - tower) + s.tower[c] / s.towerMask * tower;
    }
    if (s.info > 0) {
      scale *= 1 - s.info;
      offset = offset * (1 - s.info) + s.info * InfoColor[c];
    }
    o.scale[c] = scale;
    o.offset[c] = offset;
  }
  return o;
}

// The overlay of an open pixel alone, without the picture under it: the
// same sums as drawStillPart takes.
Overlay drawOverlay(const PixelSamples& p, PixelScratch& scratch) {
  OverlaySums s;
  const bool tower = towerPart(p), info = infoPart(p);
  if (tower || info) {
    for (int32_t a = 0; a < p.n; a++)
      for (int32_t bb = 0; bb < p.n; bb++) {
        if (tower) sampleTower(p.xs[bb], p.ys[a], p.q, s);
        if (info) sampleInfoLine(p.xs[bb], p.ys[a], p.q, scratch.decoder[a], s.info);
      }
  }
  sumBeams(p, nullptr, false, s.near);
  return overlayOf(s, true);
}

// The beam-independent part of a pixel, per channel: the picture under the
// far beams (base), how much of it they may light (bgOpen: the uncovered
// background where every sample sees open sky, else 0), and the overlay.
// All in double: the render's cache keeps what it needs of it exactly.
struct StillPart {
  double base[3];
  double bgOpen;
  Overlay overlay;
};

double composeChannel(double base, double bgOpen, double scale, double offset, double far,
                      bool faded) {
  double out = base;
  if (bgOpen > 0 && far > 0) out = 255 - (255 - out) * (1 - far * bgOpen);
  out = scale * out + offset;
  // Clamped before the fade, as the buffered picture is, so that both ways
  // of fading give the same bytes.
  out = std::clamp(out, 0.0, 255.0);
  if (faded) out = std::max(0.0, out - DistributorFade);
  return out;
}

// What a pixel's samples take from its image row alone: the sample rows'
// screen y, flood, backdrop row and test lines through the slabs, and the
// rows' side start slopes. Worked out once for the row by the thread that
// draws it, which draws the row's pixels one after another, and kept with
// what it was worked out for.
struct RowFacts {
  const PixelScratch* scratch = nullptr;
  int32_t row = -1, n = 0, width = 0, used = 0, letterBox = 0;
  const unsigned char* backdrop = nullptr;
  int32_t backdropWidth = 0, backdropHeight = 0;
  uint64_t layout = 0;
  double ys[MaxSampleRows] = {};
  double floods[MaxSampleRows] = {};
  int32_t backdropRows[MaxSampleRows] = {};
  double bottom = 0, top = 0;
  double startSlopes[MaxDistributorRows] = {};
  PlateRow plates[MaxSampleRows];
};
thread_local RowFacts Facts;

const RowFacts& rowFacts(int32_t row, const PixelScratch& scratch) {
  RowFacts& f = Facts;
  const int32_t n = raster::RasterSubPixels;
  const DistributorPicture& backdrop = DistributorBackdrop;
  if (f.scratch == &scratch && f.row == row && f.n == n && f.width == frame::ImageWid &&
      f.used == frame::ImageHeiUsed && f.letterBox == frame::ImageHeiLetterBox &&
      f.backdrop == backdrop.planes[0] && f.backdropWidth == backdrop.width &&
      f.backdropHeight == backdrop.height && f.layout == MonumentLayoutGeneration)
    return f;
  f.scratch = &scratch;
  f.row = row, f.n = n, f.width = frame::ImageWid, f.used = frame::ImageHeiUsed;
  f.letterBox = frame::ImageHeiLetterBox;
  f.backdrop = backdrop.planes[0], f.backdropWidth = backdrop.width;
  f.backdropHeight = backdrop.height;
  f.layout = MonumentLayoutGeneration;
  f.bottom = 1e300, f.top = -1e300;
  for (int32_t a = 0; a < n; a++) {
    const double py = row + (a + 0.5) / n;
    f.ys[a] = frame::pixelToScreenY(py);
    f.bottom = std::min(f.bottom, f.ys[a]), f.top = std::max(f.top, f.ys[a]);
    f.floods[a] = computeFlood(f.ys[a]);
    f.backdropRows[a] =
        backdrop.present()
            ? std::clamp(int32_t((py - f.letterBox) / frame::ImageHeiUsed * backdrop.height), 0,
                         backdrop.height - 1)
            : 0;
    findPlateRow(f.ys[a], f.plates[a]);
  }
  findSideStartSlopes(f.startSlopes);
  return f;
}

// What a pixel's samples take from its column alone, for every column of
// the frame at the usual 4 x 4 samples: built when the picture is prepared,
// read-only while workers run. A pass of another size or sample count works
// it out per pixel instead.
constexpr int32_t TabledSamples = 4;
struct ColumnFacts {
  double xs[TabledSamples];
  MonumentColumn monument[TabledSamples];
  int32_t backdrop[TabledSamples];
  double left, right;
};
struct ColumnTable {
  int32_t width = 0, backdropWidth = 0;
  bool backdrop = false;
  std::vector<ColumnFacts> columns;
};
ColumnTable SampleColumns;

// The facts of column at n samples, into out.
void findColumnFacts(int32_t column, int32_t n, double* xs, MonumentColumn* monument,
                     int32_t* backdropColumns, double& left, double& right) {
  const DistributorPicture& backdrop = DistributorBackdrop;
  left = 1e300, right = -1e300;
  for (int32_t bb = 0; bb < n; bb++) {
    const double px = column + (bb + 0.5) / n;
    xs[bb] = frame::pixelToScreenX(px);
    left = std::min(left, xs[bb]), right = std::max(right, xs[bb]);
    monument[bb] = monumentColumn(xs[bb]);
    backdropColumns[bb] =
        backdrop.present()
            ? std::clamp(int32_t(px / frame::ImageWid * backdrop.width), 0, backdrop.width - 1)
            : 0;
  }
}

const ColumnFacts* tabledColumn(int32_t column, int32_t n) {
  const ColumnTable& t = SampleColumns;
  const DistributorPicture& backdrop = DistributorBackdrop;
  if (n != TabledSamples || t.width != frame::ImageWid || t.backdrop != backdrop.present() ||
      t.backdropWidth != backdrop.width || column < 0 || column >= t.width)
    return nullptr;
  return &t.columns[size_t(column)];
}

// A pixel's samples from its row's and column's facts.
struct PixelFacts {
  PixelSamples samples;
  MonumentColumn monument[MaxSampleRows];
  int32_t backdropColumns[MaxSampleRows];
};

void findPixelFacts(int32_t column, const RowFacts& row, PixelFacts& out) {
  PixelSamples& p = out.samples;
  const int32_t n = row.n;
  p.n = n;
  p.q = 1.0 / (n * n);
  if (const ColumnFacts* c = tabledColumn(column, n)) {
    for (int32_t k = 0; k < n; k++) {
      p.xs[k] = c->xs[k];
      out.monument[k] = c->monument[k];
      out.backdropColumns[k] = c->backdrop[k];
    }
    p.left = c->left, p.right = c->right;
  } else {
    findColumnFacts(column, n, p.xs, out.monument, out.backdropColumns, p.left, p.right);
  }
  for (int32_t a = 0; a < n; a++) p.ys[a] = row.ys[a];
  p.bottom = row.bottom, p.top = row.top;
}

// Draws the pixel's samples; far receives the far beams' sums (all of them
// when allBeams, else only those that do not move: none).
StillPart drawStillPart(const PixelFacts& facts, const RowFacts& row, bool allBeams,
                        PixelScratch& scratch, double far[3]) {
  const PixelSamples& p = facts.samples;
  const int32_t n = p.n;
  const double q = p.q;
  const DistributorPicture& backdrop = DistributorBackdrop;
  const DistributorPicture& lightMask = DistributorSearchlightMaskLev;
  const MonumentColumn* columns = facts.monument;
  const int32_t* backdropColumns = facts.backdropColumns;
  const int32_t* backdropRows = row.backdropRows;

  PixelSums s;
  if (backdrop.present()) {
    // Whole numbers far below 2^53: summed exactly in integers, they give
    // the double sums the samples' order would.
    int32_t sums[3] = {};
    int32_t openSamples = 0;
    const unsigned char* mask = lightMask.present() ? lightMask.planes[0] : nullptr;
    size_t rowStarts[MaxSampleRows], maskStarts[MaxSampleRows];
    for (int32_t a = 0; a < n; a++) {
      rowStarts[a] = size_t(backdropRows[a]) * size_t(backdrop.rowBytes);
      maskStarts[a] = size_t(backdropRows[a]) * size_t(lightMask.rowBytes);
    }
    // Neighbouring sample columns mostly fall in one backdrop column (all
    // of a pixel's at the backdrop's own width), and then share its sums
    // over the sample rows.
    int32_t columnSums[3] = {}, columnOpen = 0;
    for (int32_t bb = 0; bb < n; bb++) {
      const size_t backdropColumn = size_t(backdropColumns[bb]);
      if (bb == 0 || backdropColumns[bb] != backdropColumns[bb - 1]) {
        columnSums[0] = columnSums[1] = columnSums[2] = columnOpen = 0;
        for (int32_t a = 0; a < n; a++) {
          for (int c = 0; c < 3; c++)
            columnSums[c] += backdrop.planes[c][rowStarts[a] + backdropColumn];
          if (mask && mask[maskStarts[a] + backdropColumn] == 255) columnOpen++;
        }
      }
      for (int c = 0; c < 3; c++) sums[c] += columnSums[c];
      openSamples += columnOpen;
    }
    for (int c = 0; c < 3; c++) s.backdrop[c] = double(sums[c]);
    s.openSamples = openSamples;
  }

  // A part of the picture none of the samples lies in would add nothing,
  // and is not tried.
  const bool monument = p.right >= MonumentLeft && p.left < MonumentRight &&
                        p.top > MonumentBottom && p.bottom <= MonumentTop;
  const bool tower = towerPart(p), info = infoPart(p);
  OverlaySums over;
  if (monument || tower || info) {
    for (int32_t a = 0; a < n; a++) {
      const double y = p.ys[a];
      const MonumentRow line{y, row.floods[a], &row.plates[a], row.startSlopes};
      for (int32_t bb = 0; bb < n; bb++) {
        if (monument) sampleMonument(columns[bb], line, q, s);
        if (tower) sampleTower(p.xs[bb], y, q, over);
        if (info) sampleInfoLine(p.xs[bb], y, q, scratch.decoder[a], over.info);
      }
    }
  }

  // Beams only where every sample sees open sky; far beams light only the
  // uncovered background, the near beam the monument as well.
  const bool open = s.openSamples == n * n;
  const double bg = 1 - s.face - s.bevel - s.side - s.slab;
  StillPart still;
  still.bgOpen = open ? bg : 0;
  if (open) sumBeams(p, still.bgOpen > 0 ? far : nullptr, allBeams, over.near);
  // The face colour of the pixel's last sample stands for the whole pixel.
  const double x = p.xs[n - 1], y = p.ys[n - 1];
  for (int c = 0; c < 3; c++)
    still.base[c] = faceChannel(c, x, y, computeFlood(y)) * s.face + s.backdrop[c] * q * bg +
                    s.bevelColor[c] + divided(s.sideColor[c], s.sideCount) * s.side +
                    divided(s.slabColor[c], s.slabCount) * s.slab;
  still.overlay = overlayOf(over, open);
  return still;
}

// The record of a drawn pixel's stored channel (see CachedStill).
CachedStill recordOf(const StillPart& still) {
  const int c = DistributorStoredChannel;
  const Overlay& o = still.overlay;
  if (!(still.bgOpen > 0))
    return {composeChannel(still.base[c], 0, o.scale[c], o.offset[c], 0, false), 0};
  return {still.base[c], o.shown ? -still.bgOpen : still.bgOpen};
}

// The stored channel of a recorded pixel, drawn again with the beams where
// they stand now.
double composeRecorded(const CachedStill& cached, int32_t column, int32_t row, bool faded,
                       PixelScratch& scratch) {
  if (!cached.beamed()) return composeChannel(cached.base, 0, 1, 0, 0, faded);
  const int c = DistributorStoredChannel;
  if (cached.overlaid()) {
    const PixelSamples p = pixelSamples(column, row);
    const Overlay o = drawOverlay(p, scratch);
    return composeChannel(cached.base, cached.open(), o.scale[c], o.offset[c],
                          farSearchlightSum(p.xs, p.ys, p.n, p.q), faded);
  }
  // The common case, a redraw's hot path: the sample points alone.
  const int32_t n = raster::RasterSubPixels;
  double xs[MaxSampleRows], ys[MaxSampleRows];
  for (int32_t k = 0; k < n; k++) {
    xs[k] = frame::pixelToScreenX(column + (k + 0.5) / n);
    ys[k] = frame::pixelToScreenY(row + (k + 0.5) / n);
  }
  const double far = farSearchlightSum(xs, ys, n, 1.0 / (n * n));
  return composeChannel(cached.base, cached.open(), 1, 0, far, faded);
}

}  // namespace

bool prepareDistributorSampleColumns() {
  ColumnTable& t = SampleColumns;
  const DistributorPicture& backdrop = DistributorBackdrop;
  try {
    t.columns.resize(size_t(std::max(frame::ImageWid, 0)));
  } catch (const std::bad_alloc&) {
    ColumnTable().columns.swap(t.columns);
    t.width = 0;
    return false;
  }
  t.width = frame::ImageWid;
  t.backdrop = backdrop.present();
  t.backdropWidth = backdrop.width;
  for (int32_t column = 0; column < t.width; column++) {
    ColumnFacts& c = t.columns[size_t(column)];
    findColumnFacts(column, TabledSamples, c.xs, c.monument, c.backdrop, c.left, c.right);
  }
  return true;
}

void drawDistributorPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t column,
                          int32_t row, PixelScratch& scratch, bool fullRender) {
  const int32_t letterBox = frame::ImageHeiLetterBox;
  if (row < letterBox || row >= letterBox + frame::ImageHeiUsed) {
    *r = *g = *b = 0;
    return;
  }
  const bool ready = fullRender && driver::DistributorImageReady;
  const bool faded = ready && DistributorFade > 0;
  const bool cached = fullRender && distributorStillCacheFits(column, row);
  const CachedStill recorded = ready && cached ? recordedStillAt(column, row) : CachedStill{};
  if (recorded.filled()) {
    const double out = composeRecorded(recorded, column, row, faded, scratch);
    const double color[3] = {out, out, out};
    storeDistributorColor(r, g, b, color);
    return;
  }
  double far[3] = {};
  const RowFacts& rowSamples = rowFacts(row, scratch);
  PixelFacts facts;
  findPixelFacts(column, rowSamples, facts);
  const StillPart still = drawStillPart(facts, rowSamples, !fullRender || ready, scratch, far);
  if (cached) keepStillRecord(column, row, recordOf(still));
  double out[3];
  for (int k = 0; k < 3; k++)
    out[k] = composeChannel(still.base[k], still.bgOpen, still.overlay.scale[k],
                            still.overlay.offset[k], far[k], faded);
  storeDistributorColor(r, g, b, out);
}

namespace {

// A slot's kind, in its top bits; the rest holds the packed value.
constexpr uint16_t SlotEmpty = 0;
constexpr uint16_t SlotFinished = 1 << 12;  // the colour byte
constexpr uint16_t SlotSky = 2 << 12;       // base times 16, open share 1
constexpr uint16_t SlotSkyOverlaid = 3 << 12;
constexpr uint16_t SlotKept = 4 << 12;  // in the row's list
constexpr uint16_t SlotKind = 7 << 12, SlotValue = (1 << 12) - 1;
constexpr double SkySteps = 16;  // the samples of a 4 x 4 grid

// The slot that holds still exactly, or SlotKept.
uint16_t packed(const CachedStill& still) {
  if (still.bgOpen == 0) {
    // The redraw fades and cuts to a byte; the fade is whole, so the byte
    // cut first gives the same.
    if (still.base >= 0 && still.base <= 255) return SlotFinished | uint16_t(still.base);
    return SlotKept;
  }
  if (still.open() != 1) return SlotKept;
  const double steps = still.base * SkySteps;
  if (!(steps >= 0 && steps <= SlotValue) || double(int32_t(steps)) != steps ||
      int32_t(steps) / SkySteps != still.base)
    return SlotKept;
  return (still.overlaid() ? SlotSkyOverlaid : SlotSky) | uint16_t(steps);
}

size_t slotIndex(int32_t column, int32_t row) {
  return size_t(row) * size_t(DistributorStillCache.width) + size_t(column);
}

}  // namespace

void DistributorStillRecords::swap(DistributorStillRecords& other) noexcept {
  std::swap(width, other.width);
  slots.swap(other.slots);
  rows.swap(other.rows);
}

bool allocateDistributorStillCache(int32_t width, int32_t height) {
  try {
    DistributorStillCache.slots.assign(size_t(width) * size_t(height), SlotEmpty);
    // Fresh lists: assigning empty ones would keep the old lists' memory.
    std::vector<std::vector<DistributorStillRecords::Kept>>(size_t(height))
        .swap(DistributorStillCache.rows);
  } catch (const std::bad_alloc&) {
    releaseDistributorStillCache();
    return false;
  }
  DistributorStillCache.width = width;
  return true;
}

namespace {

// The first record a row keeps at or after column (its list is in column order).
template <typename Kept>
auto keptAt(Kept& kept, int32_t column) {
  auto before = [](const DistributorStillRecords::Kept& k, int32_t c) { return k.column < c; };
  return std::lower_bound(kept.begin(), kept.end(), column, before);
}

}  // namespace

void releaseDistributorStillCache() {
  DistributorStillRecords none;
  DistributorStillCache.swap(none);
}

bool distributorStillCacheFits(int32_t column, int32_t row) {
  if (DistributorStillCache.width != frame::ImageWid || column < 0 || row < 0 ||
      column >= DistributorStillCache.width)
    return false;
  return slotIndex(column, row) < DistributorStillCache.slots.size();
}

CachedStill recordedStillAt(int32_t column, int32_t row) {
  if (!distributorStillCacheFits(column, row)) return {};
  const uint16_t slot = DistributorStillCache.slots[slotIndex(column, row)];
  const double value = slot & SlotValue;
  switch (slot & SlotKind) {
    case SlotFinished:
      return {value, 0};
    case SlotSky:
      return {value / SkySteps, 1};
    case SlotSkyOverlaid:
      return {value / SkySteps, -1};
    case SlotKept: {
      const auto& kept = DistributorStillCache.rows[size_t(row)];
      const auto at = keptAt(kept, column);
      if (at != kept.end() && at->column == column) return at->still;
      return {};
    }
    default:
      return {};
  }
}

void keepStillRecord(int32_t column, int32_t row, const CachedStill& still) {
  if (!distributorStillCacheFits(column, row)) return;
  uint16_t& slot = DistributorStillCache.slots[slotIndex(column, row)];
  const uint16_t packedSlot = packed(still);
  if (packedSlot != SlotKept) {
    slot = packedSlot;
    return;
  }
  // Rows are drawn left to right, so the list mostly grows at its end.
  auto& kept = DistributorStillCache.rows[size_t(row)];
  const auto at = keptAt(kept, column);
  try {
    if (at != kept.end() && at->column == column)
      at->still = still;
    else
      kept.insert(at, {column, still});
  } catch (const std::bad_alloc&) {
    slot = SlotEmpty;  // not kept: the redraw draws the pixel in full
    return;
  }
  slot = SlotKept;
}

size_t distributorStillCacheBytes() {
  const DistributorStillRecords& cache = DistributorStillCache;
  size_t bytes = cache.slots.capacity() * sizeof(uint16_t) +
                 cache.rows.capacity() * sizeof(std::vector<DistributorStillRecords::Kept>);
  for (const auto& kept : cache.rows) bytes += kept.capacity() * sizeof(DistributorStillRecords::Kept);
  return bytes;
}

void drawDistributorPixelRender(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                                int32_t y, PixelScratch& scratch) {
  drawDistributorPixel(r, g, b, x, y, scratch, true);
}

void drawDistributorPixelPreview(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                                 int32_t y, PixelScratch& scratch) {
  drawDistributorPixel(r, g, b, x, y, scratch, false);
}

}  // namespace distributor
