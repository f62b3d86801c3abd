// The arc proof: each letter's outline is mapped into its cell, compressed
// and bent the way the logo's renderer does it, and every sample line's
// crossings are filled as the union of the letters' sections.
#include "tools/film_co_arc_proof.h"

#include <algorithm>
#include <cmath>

#include "geometry/crossings.h"
#include "geometry/node_row.h"
#include "geometry/outline_arcs.h"
#include "geometry/outline_walk.h"
#include "stages/filmco/base_arc.h"
#include "stages/filmco/film_co_font.h"
#include "stages/filmco/film_co_layout.h"
#include "stages/filmco/film_co_text.h"
#include "text/character_tables.h"
#include "text/stage_texts.h"

namespace tools {

namespace {

using filmco::FilmCoGlyphRecord;
using geometry::Point;

// One letter as the renderer sees it.
struct Letter {
  const double* outline;
  const FilmCoGlyphRecord* glyph;
  bool bend, suffix;
  double left, top, right, bottom;
};

// The visitor that walkOutline drives for one letter and one sample line at height y. Its
// callbacks place the points in the cell, bend them if the letter is bent, and only then add
// crossings to row under the current id.
struct BentWalk {
  const Letter& letter;
  NodeRow& row;
  double y;
  int32_t id;
  double sx, sy, top;

  // Glyph x -16 goes to left and -16 + width to right, y -16 to bottom and 16 to top. The section
  // compression then adjusts y alone, so bending works on compressed points.
  Point place(const Point& p) const {
    Point s = {letter.left + (p.x + 16) * sx, letter.bottom + (p.y + 16) * sy};
    filmco::compressFilmCoGlyphSections(s.y, letter.left, top, letter.right, letter.bottom,
                                        letter.glyph->width, letter.glyph->sectionLow,
                                        letter.glyph->sectionHigh, letter.glyph->strokeWeight);
    return s;
  }
  // Bends three points in place, y passed before x. Suffix letters are fitted by top and
  // sectionHigh, name letters by bottom and sectionLow.
  void bendPoints(Point& a, Point& b, Point& c) const {
    if (!letter.bend) return;
    if (letter.suffix)
      filmco::wrapSplineAroundBaseArcInc(a.y, b.y, c.y, a.x, b.x, c.x, top, letter.bottom,
                                         letter.glyph->sectionHigh);
    else
      filmco::wrapSplineAroundBaseArc(a.y, b.y, c.y, a.x, b.x, c.x, letter.bottom,
                                      letter.glyph->sectionLow);
  }
  void addEdge(const Point& a, const Point& b) {
    geometry::handleLineSegmentForNodesRow(row, id, y, a.x, a.y, b.x, b.y);
  }
  void addPiece(const Point& a, const Point& b, const Point& c) {
    geometry::handleSplinePieceForNodesRow(row, id, y, a.x, a.y, b.x, b.y, c.x, c.y);
  }

  // A new id per section keeps their crossings apart in the sweep, so overlapping sections join
  // instead of cancelling out.
  bool marker(double m, int32_t) {
    if (m == geometry::SectionMarker) id++;
    return true;
  }
  void edge(const Point& a0, const Point& b0, int32_t) {
    Point s = place(a0), e = place(b0);
    if (!letter.bend) return addEdge(s, e);
    Point a, b;
    // The wrap fills in a and b, which are used only when it returns true: the edge then runs
    // straight to a, curved to b, and straight on to e.
    const bool split =
        letter.suffix
            ? filmco::wrapLineAroundBaseArcInc(s.x, s.y, a.x, a.y, b.x, b.y, top, letter.bottom,
                                               letter.glyph->sectionHigh, e.x, e.y)
            : filmco::wrapLineAroundBaseArc(s.x, s.y, a.x, a.y, b.x, b.y, letter.bottom,
                                            letter.glyph->sectionLow, e.x, e.y);
    if (!split) return addEdge(s, e);
    addEdge(s, a);
    const geometry::ArcPieces arc = geometry::makeArcAuto(s, a, b, e);
    addPiece(arc.p1, arc.q1, arc.m);
    addPiece(arc.m, arc.q2, arc.p2);
    addEdge(b, e);
  }
  void spline(const geometry::ControlledPiece& piece) {
    Point a = place(piece.start), c = place(piece.control), e = place(piece.end);
    bendPoints(a, c, e);
    // A flagged end holds a neighbouring control point, not a point of the curve. The joint is
    // taken after placing and bending, because bending need not keep midpoints.
    if (piece.startIsMidpoint) a = geometry::midpoint(a, c);
    if (piece.endIsMidpoint) e = geometry::midpoint(c, e);
    addPiece(a, c, e);
  }
  void arc(const geometry::ArcPieces& arc) {
    Point p1 = place(arc.p1), q1 = place(arc.q1), m = place(arc.m);
    // Both halves need m, and bendPoints changes its points in place, so the second half starts
    // from an unbent copy; otherwise m would be bent twice.
    Point m2 = m, q2 = place(arc.q2), p2 = place(arc.p2);
    bendPoints(p1, q1, m);
    bendPoints(m2, q2, p2);
    addPiece(p1, q1, m);
    addPiece(m2, q2, p2);
  }
};

void addLetterNodes(const Letter& letter, double y, int32_t& id, NodeRow& row) {
  double top = letter.top;
  // Overshooting glyphs are stretched upwards from the bottom: a cell 0.338 tall becomes 0.342.
  if (letter.glyph->overshoot) top = letter.bottom + (top - letter.bottom) * 0.342 / 0.338;
  BentWalk walk{letter,
                row,
                y,
                id,
                (letter.right - letter.left) / letter.glyph->width,
                (top - letter.bottom) / 32,
                top};
  geometry::walkOutline(letter.outline, walk);
  // The next letter starts past this one's last id: a letter starting at 1 with two section
  // markers ends at 3 and hands on 4.
  id = walk.id + 1;
}

}  // namespace

// Overwrites the engine's shared texts and layout and uses a static row, so calls must not
// overlap. The font must already be processed: main runs processFilmCoFont first, this function
// does not.
std::vector<uint8_t> drawFilmCoArcProof(const std::u32string& name, const std::u32string& suffix,
                                        int32_t width, int32_t& height) {
  text::convertSpecialCaseTables();
  // The loop includes the slot at the capacity itself, which stays 0 even when a long name is cut.
  for (size_t i = 0; i <= text::FilmCoCapacity; i++)
    texts::FilmCoText[i] = i < name.size() && i < text::FilmCoCapacity ? int32_t(name[i]) : 0;
  for (size_t i = 0; i <= text::FilmCoIncCapacity; i++)
    texts::FilmCoIncText[i] =
        i < suffix.size() && i < text::FilmCoIncCapacity ? int32_t(suffix[i]) : 0;
  filmco::prepFilmCoText(texts::FilmCoText);
  filmco::prepFilmCoIncText(texts::FilmCoIncText);
  filmco::layoutFilmCoTexts();

  std::vector<Letter> letters;
  for (int32_t i = 0; i < filmco::FilmCoChars; i++) {
    const filmco::FilmCoCharRecord& c = filmco::FilmCoChar[i];
    if (c.code == ' ') continue;
    const FilmCoGlyphRecord& g = filmco::FilmCoGlyph[size_t(c.code)];
    // Name letters share one top line and have their own bottoms; suffix letters are the reverse.
    letters.push_back({filmco::FilmCoFont + g.start, &g, filmco::shouldFilmCoCharArc(i), false,
                       c.left, filmco::FilmCoTextBand, c.right, c.bottom});
  }
  for (int32_t i = 0; i < filmco::FilmCoIncChars; i++) {
    const filmco::FilmCoIncCharRecord& c = filmco::FilmCoIncChar[i];
    if (c.code == ' ') continue;
    const FilmCoGlyphRecord& g = filmco::FilmCoGlyph[size_t(c.code)];
    letters.push_back({filmco::FilmCoFont + g.start, &g, g.flatTop != 0, true, c.left, c.top,
                       c.right, -filmco::FilmCoTextBand});
  }
  const double frillX = filmco::FilmCoIncChars > 0 ? filmco::FilmCoIncChar[0].left - 0.04167 : -0.2;

  height = int32_t(width / 2.35);
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  const double scale = width / 2.35;  // pixels per screen unit
  constexpr int32_t Samples = 4;
  static NodeRow row;
  std::vector<double> cover(static_cast<size_t>(width));
  std::vector<int32_t> open;
  for (int32_t py = 0; py < height; py++) {
    std::fill(cover.begin(), cover.end(), 0);
    for (int32_t s = 0; s < Samples; s++) {
      const double y = 0.5 - (py + (s + 0.5) / Samples) / scale + geometry::SampleLift;
      row.count = 0;
      int32_t id = 1;
      for (const Letter& letter : letters) addLetterNodes(letter, y, id, row);
      filmco::addNodesForBow(0, 0, y, row);
      filmco::addNodesForCurlyFrill(0, 0, y, frillX, row);
      geometry::sortNodeRow(row);
      // Sweep: a stretch is covered while any id has an odd count open.
      open.assign(size_t(id + 1), 0);
      int32_t depth = 0;
      for (int32_t i = 0; i + 1 < row.count; i++) {
        int32_t& o = open[size_t(row.id[i])];
        // Crossings of ids A, B, A, B give depths 1, 2, 1, 0, so the overlap is filled once and
        // cover runs from the first to the last.
        depth += o ? -1 : 1;
        o ^= 1;
        if (depth <= 0) continue;
        const double x0 = (row.x[i] + 1.175) * scale * Samples;
        const double x1 = (row.x[i + 1] + 1.175) * scale * Samples;
        // A subsample counts when its centre lies in the stretch: x0 = 2.3 and x1 = 5.7 give k = 2
        // to 5. Stretches that meet share no k, and 16 samples of 1/16 fill a pixel to 1.
        for (int32_t k = std::max(0, int32_t(std::ceil(x0 - 0.5)));
             k < std::min(width * Samples, int32_t(std::ceil(x1 - 0.5))); k++)
          cover[size_t(k / Samples)] += 1.0 / (Samples * Samples);
      }
    }
    const double y = 0.5 - (py + 0.5) / scale;
    // The ramp runs from 0 at y = -0.25 to 1 at y = 0.2, where the ink is 250, 234, 200.
    const double t = std::clamp((y + 0.25) / 0.45, 0.0, 1.0);
    for (int32_t px = 0; px < width; px++) {
      uint8_t* p = &rgb[(size_t(py) * width + px) * 3];
      const double a = std::min(1.0, cover[size_t(px)]);
      const double bg[3] = {14, 16, 34};
      const double ink[3] = {110 + 140 * t, 104 + 130 * t, 90 + 110 * t};
      for (int k = 0; k < 3; k++) p[k] = uint8_t(bg[k] + (ink[k] - bg[k]) * a + 0.5);
    }
  }
  return rgb;
}

}  // namespace tools
