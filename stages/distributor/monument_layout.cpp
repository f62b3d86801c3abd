#include "stages/distributor/monument_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/outline_stream.h"
#include "stages/distributor/monument_view.h"

namespace distributor {

namespace {

constexpr int32_t BoxGlyph = 1;
constexpr double CharGap = 0.125;          // glyph units between characters
constexpr double RowGap = 0.03667;         // monument units between rows
constexpr double FirstSlabGap = 0.055005;  // the extra room of the double slab
// Glyph units by which the side search's shortcuts widen a glyph's extent:
// far more than the rounding of the points they compare.
constexpr double SideExtentWiden = 1e-3;

// BoxGlyph is returned without a check of its own, so a set that holds any glyphs must also hold
// record 1.
int32_t glyphCode(const MonumentGlyphSet& glyphs, int32_t code) {
  return code < 0 || code >= glyphs.glyphs ? BoxGlyph : code;
}

// Texts longer than the name's capacity are laid out up to it.
bool endsText(const int32_t* text, int32_t i) {
  // The capacity test comes first, so text[i] is not read at or past the capacity.
  return i >= text::DistributorCapacity || text[i] == 0;
}

// Returns i unchanged when it already stands on a space or at the end.
int32_t wordEnd(const int32_t* text, int32_t i) {
  while (!endsText(text, i) && text[i] != text::Space) i++;
  return i;
}

struct Slab {
  double upper;   // monument y of its upper edge
  double offset;  // how far it reaches beyond the rows on either side
  double thickness;
  double grow;  // screen scaling about the vanishing point, 1 + grow
};

Slab slab(const DistributorRowRecord rows[], int32_t k) {
  if (k == 0) return {rows[0].bottomY(), 0.04444444, 0.055, 0.00416667};
  const double upper = k == 1 ? rows[0].bottomY() - 0.055 : rows[k - 1].bottomY();
  return {upper, 0.01666667, 0.03667, 0.00208333};
}

// A monument point taken to the screen and scaled about the screen's
// vanishing point.
void putCorner(double* at, double x, double y, double factor) {
  distributorFwdPerspective(x, y);
  at[0] = ScreenVanX + (x - ScreenVanX) * factor;
  at[1] = ScreenVanY + (y - ScreenVanY) * factor;
}

// Where the slab depths end: a fraction 1 - 1 / 1.45 of the way to the
// vanishing point, as deep as the letters' extrusions.
double pullX(double x) { return VanX + (x - VanX) / 1.45; }
double pullY(double y) { return VanY + (y - VanY) / 1.45; }

}  // namespace

int32_t breakDistributorRows(const int32_t* text, DistributorRowRecord rows[MaxDistributorRows]) {
  int32_t count = 0;
  int32_t i = 0;
  while (!endsText(text, i) && text[i] == text::Space) i++;
  // Each pass makes one row. Words left over once MaxDistributorRows rows exist belong to no row
  // and are not laid out.
  while (!endsText(text, i) && count < MaxDistributorRows) {
    const int32_t start = i;
    int32_t end = wordEnd(text, start);
    // A one-character word takes the next word along.
    if (end - start == 1 && !endsText(text, end) && !endsText(text, end + 1))
      end = wordEnd(text, end + 1);
    rows[count] = DistributorRowRecord{};
    rows[count].start = start;
    rows[count].end = end;
    count++;
    i = end;
    while (!endsText(text, i) && text[i] == text::Space) i++;
  }
  // A single trailing character joins the row before.
  if (count >= 2 && rows[count - 1].end - rows[count - 1].start == 1) {
    // Moving the end takes in the space between as well: "AB CD E" gives the rows "AB" and "CD E".
    rows[count - 2].end = rows[count - 1].end;
    count--;
  }
  // A leading one-character word moves up when the row before stays shorter.
  for (int32_t r = 1; r < count; r++) {
    DistributorRowRecord& row = rows[r];
    DistributorRowRecord& previous = rows[r - 1];
    const int32_t length = row.end - row.start;
    // For "AB C DEFG" the second row starts as "C DEFG", length 6, and the first has 2 + 2 < 6, so
    // the rows become "AB C" and "DEFG". The 2 stands for the space and the letter that move. Rows
    // are taken in order, so each is compared with a previous row that may itself have just
    // changed.
    if (length > 3 && text[row.start + 1] == text::Space && text[row.start - 1] == text::Space &&
        previous.end - previous.start + 2 < length) {
      previous.end += 2;
      row.start += 2;
    }
  }
  return count;
}

GlyphExtent glyphExtent(const double* outline) {
  // The rectangle starts inside out, and an outline without points leaves it so. The row's max and
  // min then ignore it.
  GlyphExtent e = {1e300, 1e300, -1e300, -1e300};
  for (int32_t i = 0; outline[i] != geometry::EndMarker;) {
    if (outline[i] == geometry::LoopMarker || outline[i] == geometry::SectionMarker ||
        outline[i] == geometry::PartMarker) {
      i++;
      continue;
    }
    // A control marker is followed by a point, so only the marker is stepped over here and the
    // point is counted below.
    if (outline[i] == geometry::ControlMarker) i++;
    e.left = std::min(e.left, outline[i]);
    e.right = std::max(e.right, outline[i]);
    e.bottom = std::min(e.bottom, outline[i + 1]);
    e.top = std::max(e.top, outline[i + 1]);
    i += 2;
  }
  return e;
}

void sizeDistributorRows(const MonumentGlyphSet& glyphs, const int32_t* text,
                         DistributorRowRecord rows[], int32_t count) {
  if (count <= 0) return;
  double heights = 0;
  for (int32_t r = 0; r < count; r++) {
    DistributorRowRecord& row = rows[r];
    row.width = 0;
    row.top = 1;
    row.bottom = -1;
    for (int32_t i = row.start; i < row.end; i++) {
      const int32_t code = glyphCode(glyphs, text[i]);
      row.width += glyphs.record(code).width + CharGap;
      const GlyphExtent e = glyphExtent(glyphs.outline(code));
      row.top = std::max(row.top, e.top);
      row.bottom = std::min(row.bottom, e.bottom);
    }
    // Monument space is 2 wide, from -1 to 1. A row of width 4 gets scale 0.5, while one narrower
    // than 2 keeps scale 1 and does not fill the width.
    row.scale = std::min(1.0, 2 / row.width);
    // Upper rows are drawn taller.
    const double weight = count == 1 ? 1 : 2.3 - 1.3 * r / (count - 1);
    row.height = 2 * row.scale * weight;
    heights += row.height;
  }
  // Rescales the provisional heights so that rows, gaps and the first slab's extra room together
  // take up 2, from y = 1 down to about -1. With three rows the weights are 2.3, 1.65 and 1; a
  // single row always ends up 1.945 high.
  const double fit = (2 - 0.055 - RowGap * (count - 1)) / heights;
  double y = 1;
  for (int32_t r = 0; r < count; r++) {
    rows[r].height *= fit;
    rows[r].topY = y;
    y -= rows[r].height + RowGap;
    if (r == 0) y -= FirstSlabGap;
  }
}

int32_t buildStackPlates(const DistributorRowRecord rows[], int32_t count,
                         double plates[3 * MaxStackSlabs][StackPlateValues]) {
  if (count <= 0) return 0;
  // The first row stands on two slabs; every further row but the last on one.
  const int32_t slabs = std::max<int32_t>(2, count);
  for (int32_t k = 0; k < slabs; k++) {
    const Slab s = slab(rows, k);
    const double y1 = s.upper, y0 = s.upper - s.thickness;
    const double xl = -1 - s.offset, xr = 1 + s.offset;
    // The front corners are pushed slightly away from the vanishing point and the back ones drawn
    // towards it by the reciprocal factor.
    const double front = 1 + s.grow, back = 1 / (1 + s.grow);
    double* under = plates[3 * k];
    double* face = plates[3 * k + 1];
    double* side = plates[3 * k + 2];
    // Corners run around each quadrilateral, so consecutive points are its edges.
    putCorner(under + 0, xl, y0, front);
    putCorner(under + 2, xr, y0, front);
    putCorner(under + 4, pullX(xr), pullY(y0), back);
    putCorner(under + 6, pullX(xl), pullY(y0), back);
    putCorner(face + 0, xl, y0, front);
    putCorner(face + 2, xr, y0, front);
    putCorner(face + 4, xr, y1, front);
    putCorner(face + 6, xl, y1, front);
    putCorner(side + 0, xr, y0, front);
    putCorner(side + 2, xr, y1, front);
    putCorner(side + 4, pullX(xr), pullY(y1), back);
    putCorner(side + 6, pullX(xr), pullY(y0), back);
    for (double* plate : {under, face, side}) plate[8] = geometry::EndMarker;
  }
  return slabs;
}

void boundStackSlabs(const double plates[3 * MaxStackSlabs][StackPlateValues], int32_t slabs,
                     double bounds[MaxStackSlabs][4]) {
  constexpr double Margin = 1e-6;
  for (int32_t k = 0; k < slabs; k++) {
    double* b = bounds[k];
    b[0] = b[1] = 1e300;
    b[2] = b[3] = -1e300;
    // Plates 3k to 3k + 2 belong to slab k, the numbering buildStackPlates writes. Stopping at 8
    // keeps the end marker out of the bounds.
    for (int32_t p = 3 * k; p < 3 * k + 3; p++)
      for (int32_t i = 0; i < 8; i += 2) {
        b[0] = std::min(b[0], plates[p][i] - Margin);
        b[1] = std::min(b[1], plates[p][i + 1] - Margin);
        b[2] = std::max(b[2], plates[p][i] + Margin);
        b[3] = std::max(b[3], plates[p][i + 1] + Margin);
      }
  }
}

void boundStackPlates(const double plates[3 * MaxStackSlabs][StackPlateValues], int32_t slabs,
                      double bounds[3 * MaxStackSlabs][4]) {
  constexpr double Margin = 1e-9;  // beyond the rounding of the inside test's crossings
  for (int32_t p = 0; p < 3 * slabs; p++) {
    double* b = bounds[p];
    b[0] = b[1] = 1e300;
    b[2] = b[3] = -1e300;
    for (int32_t i = 0; i < 8; i += 2) {
      b[0] = std::min(b[0], plates[p][i] - Margin);
      b[1] = std::min(b[1], plates[p][i + 1] - Margin);
      b[2] = std::max(b[2], plates[p][i] + Margin);
      b[3] = std::max(b[3], plates[p][i + 1] + Margin);
    }
  }
}

geometry::InsideGrid monumentInsideGrid(const geometry::OutlinePieces& pieces,
                                        const GlyphExtent& e) {
  constexpr double Margin = 0.25, ColumnsPerUnit = 100, RowsPerUnit = 200;
  const double left = e.left - Margin, right = e.right + Margin;
  const double bottom = e.bottom - Margin, top = e.top + Margin;
  return geometry::buildInsideGrid(pieces, left, bottom, right, top,
                                   int32_t(std::ceil((right - left) * ColumnsPerUnit)),
                                   int32_t(std::ceil((top - bottom) * RowsPerUnit)));
}

namespace {

bool samePieces(const std::vector<geometry::StoredPiece>& a,
                const std::vector<geometry::StoredPiece>& b) {
  auto same = [](const geometry::StoredPiece& p, const geometry::StoredPiece& q) {
    const geometry::SplinePiece &s = p.points, &t = q.points;
    return p.curve == q.curve && s.p0.x == t.p0.x && s.p0.y == t.p0.y && s.p1.x == t.p1.x &&
           s.p1.y == t.p1.y && s.p2.x == t.p2.x && s.p2.y == t.p2.y;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

// The grid of code's pieces, built unless the one kept was built for them.
void keepInsideGrid(int32_t code, const geometry::OutlinePieces& pieces, const GlyphExtent& e) {
  const size_t k = size_t(code);
  if (MonumentGlyphGrids.size() <= k) {
    MonumentGlyphGrids.resize(k + 1);
    MonumentGlyphGridPieces.resize(k + 1);
  }
  if (!MonumentGlyphGrids[k].cells.empty() && samePieces(MonumentGlyphGridPieces[k], pieces.pieces))
    return;
  MonumentGlyphGrids[k] = monumentInsideGrid(pieces, e);
  MonumentGlyphGridPieces[k] = pieces.pieces;
}

}  // namespace

MonumentReachGrid findMonumentReach(const DistributorRowRecord rows[], int32_t count) {
  // A side point lies less than 0.45 / 1.45 of the way from the edge it
  // comes from to the vanishing point (its closeness is above
  // ExtrusionReach); the regions below reach a little further, and every
  // rectangle is widened far beyond rounding.
  constexpr double Depth = 0.32, Widen = 1e-3;
  constexpr int32_t Cells = 256;
  struct Region {
    double left, bottom, right, top;  // a character's box, or a piece's rectangle
    bool swept;                       // the piece's, drawn towards the vanishing point
  };
  std::vector<Region> regions;
  for (int32_t r = 0; r < count; r++) {
    const DistributorRowRecord& row = rows[r];
    for (int32_t i = row.start; i < row.end; i++) {
      const MonumentChar& c = DistributorChar[i];
      regions.push_back({c.left - Widen, row.bottomY() - Widen, c.right + Widen, row.topY + Widen,
                         false});
      auto monumentY = [&](double gy) {
        return row.topY - (row.top - gy) * row.height / (row.top - row.bottom);
      };
      // A side point comes from a crossing on one of the glyph's pieces,
      // within the piece's rectangle.
      for (const geometry::StoredPiece& piece : MonumentGlyphPieces[size_t(c.code)].pieces) {
        const Region swept = {c.left + (piece.left + 1) * row.scale - Widen,
                              monumentY(piece.bottom) - Widen,
                              c.left + (piece.right + 1) * row.scale + Widen,
                              monumentY(piece.top) + Widen, true};
        // The sweep below needs the vanishing point right of and below it.
        if (!(swept.right < VanX - 0.5 && swept.bottom > VanY + 0.5)) return {};
        regions.push_back(swept);
      }
    }
  }
  if (regions.empty()) return {};
  MonumentReachGrid grid;
  double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
  for (const Region& g : regions) {
    const double f = g.swept ? 1 - Depth : 1;  // the swept rectangle's far end
    left = std::min({left, g.left, VanX + f * (g.left - VanX)});
    right = std::max({right, g.right, VanX + f * (g.right - VanX)});
    bottom = std::min({bottom, g.bottom, VanY + f * (g.bottom - VanY)});
    top = std::max({top, g.top, VanY + f * (g.top - VanY)});
  }
  left -= 0.01, bottom -= 0.01, right += 0.01, top += 0.01;
  grid.left = left, grid.bottom = bottom;
  grid.columns = grid.rows = Cells;
  grid.scaleX = Cells / (right - left);
  grid.scaleY = Cells / (top - bottom);
  grid.reached.assign((size_t(Cells) * Cells + 63) / 64, 0);
  auto column = [&](double x) {
    return int32_t(std::clamp(std::floor((x - left) * grid.scaleX), -2.0, double(Cells) + 1));
  };
  auto mark = [&](int32_t r, double from, double to) {
    // One cell more on each side than the span, for the lookup's rounding.
    const int32_t first = std::max(column(from) - 1, 0), last = std::min(column(to) + 1, Cells - 1);
    for (int32_t c = first; c <= last; c++) {
      const size_t cell = size_t(r) * Cells + size_t(c);
      grid.reached[cell / 64] |= uint64_t(1) << (cell % 64);
    }
  };
  auto row = [&](double y) {
    return int32_t(std::clamp(std::floor((y - bottom) * grid.scaleY), -2.0, double(Cells) + 1));
  };
  for (const Region& g : regions) {
    // The rows the region may meet: a swept rectangle's bottom reaches down
    // to its far end.
    const double lowest = g.swept ? VanY + (1 - Depth) * (g.bottom - VanY) : g.bottom;
    const int32_t first = std::max(row(lowest) - 2, 0), last = std::min(row(g.top) + 2, Cells - 1);
    const double aboveTop = 1 / (g.top - VanY), aboveBottom = 1 / (g.bottom - VanY);
    for (int32_t r = first; r <= last; r++) {
      // The cell row's heights, a cell wider on each side.
      const double low = bottom + (r - 1) / grid.scaleY, high = bottom + (r + 2) / grid.scaleY;
      if (!g.swept) {
        if (g.top >= low && g.bottom <= high) mark(r, g.left, g.right);
        continue;
      }
      // The rectangle drawn towards the vanishing point by f (1 - Depth ..
      // 1): its sides move linearly with f, so the rows it meets are those
      // of an interval of f, and there it spans from its left at the
      // largest f to its right at the smallest.
      const double from = std::max(1 - Depth, (low - VanY) * aboveTop - 1e-9);
      const double to = std::min(1.0, (high - VanY) * aboveBottom + 1e-9);
      if (from > to) continue;
      mark(r, VanX + to * (g.left - VanX), VanX + from * (g.right - VanX));
    }
  }
  return grid;
}

void layOutMonument(const MonumentGlyphSet& glyphs, const int32_t* text) {
  MonumentLayoutGeneration++;
  MonumentGlyphsInUse = glyphs;
  static const int32_t empty[1] = {0};  // without glyphs nothing is laid out
  DistributorRows = breakDistributorRows(glyphs.glyphs > 0 ? text : empty, DistributorRow);
  sizeDistributorRows(glyphs, text, DistributorRow, DistributorRows);
  StackSlabs = buildStackPlates(DistributorRow, DistributorRows, StackPlate);
  boundStackSlabs(StackPlate, StackSlabs, StackSlabBounds);
  boundStackPlates(StackPlate, StackSlabs, StackPlateBounds);
  MonumentBevelBands.clear();
  MonumentGlyphPieces.assign(size_t(std::max(glyphs.glyphs, 0)), geometry::OutlinePieces{});
  MonumentExtrusionCandidates.assign(size_t(text::DistributorCapacity), ExtrusionCandidates{});
  MonumentBevelBandIndex.assign(size_t(text::DistributorCapacity), BevelBandIndex{});
  MonumentBevelClear.assign(size_t(text::DistributorCapacity), std::vector<uint64_t>{});

  for (int32_t r = 0; r < DistributorRows; r++) {
    const DistributorRowRecord& row = DistributorRow[r];
    double x = row.left();
    for (int32_t i = row.start; i < row.end; i++) {
      MonumentChar& c = DistributorChar[i];
      c.code = glyphCode(glyphs, text[i]);
      c.left = x;
      c.right = x + row.scale * glyphs.record(c.code).width;
      c.wedgeLow = (row.bottomY() - VanY) / (VanX - c.left);
      c.wedgeHigh = (row.topY - VanY) / (VanX - c.right);
      const double* outline = glyphs.outline(c.code);
      c.extent = glyphExtent(outline);
      c.sideLeft = c.left + (c.extent.left - SideExtentWiden + 1) * row.scale;
      geometry::OutlinePieces& pieces = MonumentGlyphPieces[size_t(c.code)];
      if (pieces.bandStart.empty()) {
        pieces = geometry::cutOutline(outline);
        keepInsideGrid(c.code, pieces, c.extent);
      }
      const GlyphPoint v = glyphPoint(row, c, VanX, VanY);
      MonumentExtrusionCandidates[size_t(i)] = findExtrusionCandidates(pieces, v.gx, v.gy);
      const double sx = row.glyphPerMonumentX(), sy = row.glyphPerMonumentY();
      c.bandStart = int32_t(MonumentBevelBands.size());
      c.bandCount = bevelBandCount(outline, sx, sy);
      MonumentBevelBands.resize(MonumentBevelBands.size() + size_t(c.bandCount));
      buildBevelBands(outline, sx, sy, MonumentBevelBands.data() + c.bandStart);
      MonumentBevelBandIndex[size_t(i)] =
          indexBevelBands(MonumentBevelBands.data() + c.bandStart, c.bandCount);
      std::vector<std::array<double, 4>> bounds;
      for (int32_t k = 0; k < c.bandCount; k++) {
        const BevelBand& band = MonumentBevelBands[size_t(c.bandStart + k)];
        bounds.push_back({band.left, band.bottom, band.right, band.top});
      }
      MonumentBevelClear[size_t(i)] =
          geometry::cellsClearOf(MonumentGlyphGrids[size_t(c.code)], bounds);
      x = c.right + CharGap * row.scale;
    }
  }
  MonumentReach = findMonumentReach(DistributorRow, DistributorRows);
  // Only the grids of this layout's glyphs are kept (the pieces were cut
  // for those alone).
  for (size_t k = 0; k < MonumentGlyphGrids.size(); k++)
    if (k >= MonumentGlyphPieces.size() || MonumentGlyphPieces[k].bandStart.empty()) {
      MonumentGlyphGrids[k] = geometry::InsideGrid();
      MonumentGlyphGridPieces[k] = std::vector<geometry::StoredPiece>();
    }
}

}  // namespace distributor
