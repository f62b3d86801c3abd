// Proof sheets of the film-company font, drawn through the engine's own
// outline walk and crossing rules: every glyph in its cell with the cell's
// guides, its section lines and the flags that its outline gives; and every
// glyph again squeezed into a narrow cell the way a long name squeezes it.
//
//   titlegen_film_co_proof DIR                 writes DIR/film_co_glyphs_N.png
//                                              and DIR/film_co_squeezed_N.png
//   titlegen_film_co_proof DIR NAME SUFFIX     also DIR/film_co_arc.png, the
//                                              name bent onto the arc with
//                                              its suffix, bow and frill
//
// Guides: grey the cell's bottom and top (y = -16, 16) and its width, blue
// the section low and high lines. Marks under a glyph: green when it is bent
// onto the outer arc (flat bottom), orange when it is fitted to it (round or
// pointed bottom); above it the same for the inner arc (flat top, fitted).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/crossings.h"
#include "geometry/node_row.h"
#include "geometry/outline_walk.h"
#include "stages/filmco/film_co_font.h"
#include "tools/film_co_arc_proof.h"
#include "tools/png_writer.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

struct Canvas {
  int32_t width, height;
  std::vector<uint8_t> rgb;
  Canvas(int32_t w, int32_t h, Rgb fill) : width(w), height(h), rgb(size_t(w) * h * 3) {
    for (size_t i = 0; i < rgb.size(); i += 3) {
      rgb[i] = fill.r;
      rgb[i + 1] = fill.g;
      rgb[i + 2] = fill.b;
    }
  }
  void blend(int32_t x, int32_t y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= width || y >= height || a <= 0) return;
    uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    p[0] = uint8_t(p[0] + (c.r - p[0]) * a + 0.5);
    p[1] = uint8_t(p[1] + (c.g - p[1]) * a + 0.5);
    p[2] = uint8_t(p[2] + (c.b - p[2]) * a + 0.5);
  }
  void hline(int32_t x0, int32_t x1, int32_t y, Rgb c) {
    for (int32_t x = x0; x <= x1; x++) blend(x, y, c, 1);
  }
  void vline(int32_t x, int32_t y0, int32_t y1, Rgb c) {
    for (int32_t y = y0; y <= y1; y++) blend(x, y, c, 1);
  }
  void box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb c) {
    for (int32_t y = y0; y <= y1; y++) hline(x0, x1, y, c);
  }
};

// Collects one sample line's crossings with an outline in glyph units,
// drawn squeezed to the fraction squeeze of its width with the section
// compression that a cell that narrow gets in the logo.
struct CrossingCollector {
  NodeRow* row;
  double y;
  const filmco::FilmCoGlyphRecord* glyph;
  double squeeze;
  int32_t id = 0;

  geometry::Point place(const geometry::Point& p) const {
    if (squeeze == 1) return p;
    geometry::Point q = {-16 + (p.x + 16) * squeeze, p.y};
    filmco::compressFilmCoGlyphSections(q.y, -16, 16, -16 + glyph->width * squeeze, -16,
                                        glyph->width, glyph->sectionLow, glyph->sectionHigh,
                                        glyph->strokeWeight);
    return q;
  }
  bool marker(double m, int32_t) {
    if (m == geometry::SectionMarker) id++;
    return true;
  }
  void edge(const geometry::Point& a0, const geometry::Point& b0, int32_t) {
    const geometry::Point a = place(a0), b = place(b0);
    geometry::handleLineSegmentForNodesRow(*row, id, y, a.x, a.y, b.x, b.y);
  }
  void spline(const geometry::ControlledPiece& piece) {
    geometry::ControlledPiece placed = piece;
    placed.start = place(piece.start);
    placed.control = place(piece.control);
    placed.end = place(piece.end);
    const geometry::SplinePiece p = placed.piece();
    geometry::handleSplinePieceForNodesRow(*row, id, y, p.p0.x, p.p0.y, p.p1.x, p.p1.y, p.p2.x,
                                           p.p2.y);
  }
  void arc(const geometry::ArcPieces& arc) {
    const geometry::Point p1 = place(arc.p1), q1 = place(arc.q1), m = place(arc.m),
                          q2 = place(arc.q2), p2 = place(arc.p2);
    geometry::handleSplinePieceForNodesRow(*row, id, y, p1.x, p1.y, q1.x, q1.y, m.x, m.y);
    geometry::handleSplinePieceForNodesRow(*row, id, y, m.x, m.y, q2.x, q2.y, p2.x, p2.y);
  }
};

constexpr int32_t Samples = 4;

// Fills the outline at (left, baseline) in pixels, s pixels per glyph unit,
// with a polished-metal ramp from dark at the bottom to bright at the top.
void fillGlyph(Canvas& canvas, const filmco::FilmCoGlyphRecord& glyph, double squeeze,
               double left, double baseline, double s) {
  const double* outline = filmco::FilmCoFont + glyph.start;
  static NodeRow row;
  const int32_t top = int32_t(baseline - 44 * s), bottom = int32_t(baseline + 12 * s);
  for (int32_t py = std::max(0, top); py < std::min(canvas.height, bottom); py++) {
    std::vector<double> cover(size_t(canvas.width), 0);
    double xmin = 1e9, xmax = -1e9;
    for (int32_t sub = 0; sub < Samples; sub++) {
      const double sy = py + (sub + 0.5) / Samples;
      const double gy = (baseline - sy) / s - 16 + geometry::SampleLift;
      row.count = 0;
      CrossingCollector collect{&row, gy, &glyph, squeeze};
      geometry::walkOutline(outline, collect);
      geometry::sortNodeRow(row);
      for (int32_t i = 0; i < row.count; i++) {
        xmin = std::min(xmin, row.x[i]);
        xmax = std::max(xmax, row.x[i]);
      }
      if (row.count == 0) continue;
      const int32_t px0 = std::max(0, int32_t(left + (xmin + 16) * s) - 1);
      const int32_t px1 = std::min(canvas.width - 1, int32_t(left + (xmax + 16) * s) + 1);
      for (int32_t px = px0; px <= px1; px++) {
        for (int32_t sx = 0; sx < Samples; sx++) {
          const double gx = (px + (sx + 0.5) / Samples - left) / s - 16;
          // Inside if an odd number of one section's crossings lie left of x.
          int32_t parity[16] = {};
          for (int32_t i = 0; i < row.count && row.x[i] < gx; i++) parity[row.id[i] & 15] ^= 1;
          bool inside = false;
          for (int32_t p : parity) inside = inside || p;
          if (inside) cover[size_t(px)] += 1.0 / (Samples * Samples);
        }
      }
    }
    const double gy = (baseline - py) / s - 16;
    const double t = std::clamp((gy + 16) / 32, 0.0, 1.0);
    const Rgb metal = {uint8_t(120 + 125 * t), uint8_t(118 + 120 * t), uint8_t(112 + 110 * t)};
    for (int32_t px = 0; px < canvas.width; px++) canvas.blend(px, py, metal, cover[size_t(px)]);
  }
}

// squeeze 1 draws the glyphs as designed; below 1 as the logo draws them in
// cells that narrow.
void glyphSheets(const std::string& dir, double squeeze, const char* stem) {
  std::vector<int32_t> codes;
  for (int32_t i = 0; filmco::FilmCoFont[i] != geometry::EndMarker;) {
    const int32_t code = int32_t(filmco::FilmCoFont[i]);
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    i += filmco::FilmCoHeaderValues;
    while (filmco::FilmCoFont[i] != geometry::EndMarker) i++;
    i++;
  }
  const double s = 4;
  const int32_t cols = 10, cellW = int32_t(64 * s), cellH = int32_t(64 * s), perSheet = 60;
  for (size_t first = 0, sheet = 0; first < codes.size(); first += perSheet, sheet++) {
    const size_t n = std::min<size_t>(perSheet, codes.size() - first);
    const int32_t rows = int32_t((n + cols - 1) / cols);
    Canvas canvas(cols * cellW, rows * cellH, {22, 24, 40});
    for (size_t k = 0; k < n; k++) {
      const filmco::FilmCoGlyphRecord& g = filmco::FilmCoGlyph[size_t(codes[first + k])];
      const double left = double(k % cols) * cellW + 10 * s;
      const double baseline = double(k / cols) * cellH + 50 * s;  // pixel row of y = -16
      const int32_t cx0 = int32_t(left), cx1 = int32_t(left + g.width * squeeze * s);
      const Rgb guide = {70, 74, 100}, section = {60, 90, 170};
      canvas.hline(cx0 - 6, cx1 + 6, int32_t(baseline), guide);
      canvas.hline(cx0 - 6, cx1 + 6, int32_t(baseline - 32 * s), guide);
      canvas.vline(cx0, int32_t(baseline - 34 * s), int32_t(baseline + 2 * s), guide);
      canvas.vline(cx1, int32_t(baseline - 34 * s), int32_t(baseline + 2 * s), guide);
      for (double line : {g.sectionLow, g.sectionHigh})
        canvas.hline(cx0 - 6, cx0 - 1, int32_t(baseline - (line + 16) * s), section);
      fillGlyph(canvas, g, squeeze, left, baseline, s);
      const Rgb bent = {60, 200, 90}, fitted = {240, 150, 40};
      const int32_t footY = int32_t(baseline + 8 * s), headY = int32_t(baseline - 40 * s);
      if (g.flatBottom)
        canvas.box(cx0, footY, cx0 + 10, footY + 6, bent);
      else if (g.dipsBelowLow)
        canvas.box(cx0, footY, cx0 + 10, footY + 6, fitted);
      if (g.flatTop)
        canvas.box(cx0, headY, cx0 + 10, headY + 6, bent);
      else if (g.reachesTop)
        canvas.box(cx0, headY, cx0 + 10, headY + 6, fitted);
    }
    const std::string path = dir + "/" + stem + std::to_string(sheet) + ".png";
    if (Message failure = tools::writePng(path, canvas.width, canvas.height, canvas.rgb)) {
      std::fprintf(stderr, "%s\n", failure->c_str());
      return;
    }
    std::printf("%s\n", path.c_str());
  }
}

}  // namespace

std::u32string fromUtf8(const char* s) {
  std::u32string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
    char32_t c = *p++;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) c &= 0x3F >> extra;
    for (; extra > 0 && (*p & 0xC0) == 0x80; extra--) c = (c << 6) | (*p++ & 0x3F);
    out.push_back(c);
  }
  return out;
}

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: titlegen_film_co_proof DIR [NAME SUFFIX]\n");
    return 2;
  }
  if (Message failure = filmco::processFilmCoFont()) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    return 1;
  }
  glyphSheets(argv[1], 1.0, "film_co_glyphs_");
  glyphSheets(argv[1], 0.45, "film_co_squeezed_");
  if (argc == 4) {
    int32_t height = 0;
    const std::vector<uint8_t> rgb =
        tools::drawFilmCoArcProof(fromUtf8(argv[2]), fromUtf8(argv[3]), 1920, height);
    const std::string path = std::string(argv[1]) + "/film_co_arc.png";
    if (Message failure = tools::writePng(path, 1920, height, rgb)) {
      std::fprintf(stderr, "%s\n", failure->c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
