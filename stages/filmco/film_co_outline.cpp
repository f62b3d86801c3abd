#include "stages/filmco/film_co_outline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/crossings.h"
#include "geometry/distance.h"
#include "geometry/node_row.h"
#include "geometry/outline_arcs.h"
#include "geometry/outline_walk.h"
#include "stages/filmco/base_arc.h"
#include "stages/filmco/film_co_font.h"

namespace filmco {

namespace {

using geometry::ControlledPiece;
using geometry::Point;
using geometry::SplinePiece;

constexpr double NoDistance = 9999999;

// A letter's cell in screen units and the mapping of glyph points into it.
struct LetterFrame {
  const FilmCoLetter& letter;
  double top;  // raised for round letters that overshoot
  double sx, sy;

  explicit LetterFrame(const FilmCoLetter& l) : letter(l), top(l.top) {
    if (l.overshoot) top = l.bottom + (l.top - l.bottom) * 0.342 / 0.338;
    sx = (l.right - l.left) / l.width;
    sy = (top - l.bottom) / 32;
  }
  Point map(const Point& g) const {
    return {letter.left + (g.x + 16) * sx, letter.bottom + (g.y + 16) * sy};
  }
  void compress(double& y) const {
    compressFilmCoGlyphSections(y, letter.left, top, letter.right, letter.bottom, letter.width,
                                letter.sectionLow, letter.sectionHigh, letter.strokeWeight);
  }
};

// Cuts the letter into screen-space edges and pieces for a sink:
//   bool section()            a section marker; false ends the walk
//   void edge(a, b)           a straight edge after all transforms
//   void piece(p)             a spline piece after all transforms
//   void clipped(a, b)        the part of a bent bottom edge cut off where
//                             the arc ends (only distances use it)
template <typename Sink>
void walkFilmCoLetter(const FilmCoLetter& letter, Sink& sink) {
  if (!(letter.width > 0) || !letter.outline) return;
  const LetterFrame frame(letter);

  struct Visitor {
    const LetterFrame& f;
    Sink& sink;

    bool marker(double marker, int32_t index) {
      if (index > 0 && marker == geometry::SectionMarker) return sink.section();
      return true;
    }

    void edge(const Point& a, const Point& b, int32_t) {
      const FilmCoLetter& l = f.letter;
      Point s = f.map(a), e = f.map(b);
      f.compress(s.y);
      f.compress(e.y);
      if (!l.bend) {
        sink.edge(s, e);
        return;
      }
      const Point s0 = s, e0 = e;
      // A and B are set only by a split; NaN never equals a height.
      const double nan = std::numeric_limits<double>::quiet_NaN();
      Point pa{nan, nan}, pb{nan, nan};
      const bool split =
          l.suffix ? wrapLineAroundBaseArcInc(s.x, s.y, pa.x, pa.y, pb.x, pb.y, f.top, l.bottom,
                                              l.sectionHigh, e.x, e.y)
                   : wrapLineAroundBaseArc(s.x, s.y, pa.x, pa.y, pb.x, pb.y, l.bottom,
                                           l.sectionLow, e.x, e.y);
      if (!split) {
        sink.edge(s, e);
        return;
      }
      sink.edge(s, pa);
      const geometry::ArcPieces arc = geometry::makeArcAuto(s, pa, pb, e);
      sink.piece(arc.first());
      sink.piece(arc.second());
      sink.edge(pb, e);
      if (s.x != s0.x) sink.clipped(s, {s0.x, s.y});
      if (e.x != e0.x) sink.clipped(e, {e0.x, e.y});
    }

    // Compression, then bending, of all three records; only then midpoints.
    void spline(const ControlledPiece& p) {
      const FilmCoLetter& l = f.letter;
      Point q[3] = {f.map(p.start), f.map(p.control), f.map(p.end)};
      for (Point& point : q) f.compress(point.y);
      if (l.bend) {
        if (l.suffix)
          wrapSplineAroundBaseArcInc(q[0].y, q[1].y, q[2].y, q[0].x, q[1].x, q[2].x, f.top,
                                     l.bottom, l.sectionHigh);
        else
          wrapSplineAroundBaseArc(q[0].y, q[1].y, q[2].y, q[0].x, q[1].x, q[2].x, l.bottom,
                                  l.sectionLow);
      }
      sink.piece({p.startIsMidpoint ? geometry::midpoint(q[0], q[1]) : q[0], q[1],
                  p.endIsMidpoint ? geometry::midpoint(q[1], q[2]) : q[2]});
    }

    void arc(const geometry::ArcPieces& arc) { geometry::splitArc(arc, *this); }
  };

  Visitor visitor{frame, sink};
  geometry::walkOutline(letter.outline, visitor);
}

double sampleLine(double y) { return y + geometry::SampleLift; }

// Crossings go in a section at a time: a section that overflows the row is
// taken out again.
struct NodeSink {
  NodeRow& row;
  int32_t& nodeId;
  double yt;
  int32_t sectionStart;
  bool overflow = false;

  void add(double x) {
    if (row.count >= MaxNodesPerRow) {
      overflow = true;
      return;
    }
    geometry::appendNode(row, x, nodeId);
  }
  void closeSection() {
    if (overflow) row.count = sectionStart;
    overflow = false;
    sectionStart = row.count;
  }
  bool section() {
    closeSection();
    nodeId++;
    return true;
  }
  void edge(const Point& a, const Point& b) {
    if (geometry::edgeCrossesLine(yt, a.y, b.y))
      add(geometry::edgeCrossingX(yt, a.x, a.y, b.x, b.y));
  }
  void piece(const SplinePiece& p) {
    double xs[2];
    const int32_t n =
        geometry::splineCrossings(xs, yt, p.p0.x, p.p0.y, p.p1.x, p.p1.y, p.p2.x, p.p2.y);
    for (int32_t i = 0; i < n; i++) add(xs[i]);
  }
  void clipped(const Point&, const Point&) {}
};

struct CountSink {
  double x, yt;
  int32_t count = 0;
  bool insideEarly = false;

  bool section() {
    if (count % 2 == 1) {
      insideEarly = true;
      return false;
    }
    return true;
  }
  void edge(const Point& a, const Point& b) {
    geometry::handleLineSegment(count, x, yt, a.x, a.y, b.x, b.y);
  }
  void piece(const SplinePiece& p) {
    geometry::handleSplinePiece(count, x, yt, p.p0.x, p.p0.y, p.p1.x, p.p1.y, p.p2.x, p.p2.y);
  }
  void clipped(const Point&, const Point&) {}
};

struct ClearanceSink {
  bool suffix;
  double& clearance;

  void sample(double x, double y) {
    if (!suffix) {
      if (BaseArcRad2 - x * x >= 0) clearance = std::min(clearance, y - outerArcY(x));
    } else if (BaseArcIncRad2 - x * x >= 0) {
      clearance = std::min(clearance, innerArcY(x) - y);
    }
  }
  bool section() { return true; }
  // Eleven samples, t accumulated by steps of 0.1 as the fitting has always done.
  void edge(const Point& a, const Point& b) {
    double t = 0;
    for (int i = 0; i < 11; i++, t += 0.1) sample(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
  }
  void piece(const SplinePiece& p) {
    double t = 0;
    for (int i = 0; i < 11; i++, t += 0.1) {
      const Point q = geometry::splinePoint(p, t);
      sample(q.x, q.y);
    }
  }
  void clipped(const Point&, const Point&) {}
};

struct DistanceSink {
  double x, yt;
  double best = NoDistance;

  bool section() { return true; }
  void edge(const Point& a, const Point& b) {
    best = std::min(best, geometry::distPointToSeg(x, yt, a.x, a.y, b.x, b.y));
  }
  void piece(const SplinePiece& p) {
    best = std::min(best, geometry::distPointToSpline_HoningMethod(x, yt, p.p0.x, p.p0.y, p.p1.x,
                                                                   p.p1.y, p.p2.x, p.p2.y));
  }
  void clipped(const Point& a, const Point& b) { edge(a, b); }
};

struct CollectSink {
  FilmCoLetterPieces& out;

  void add(const Point& a, const Point& b, const Point& c, bool isEdge) {
    FilmCoPiece p;
    p.p0 = a;
    p.p1 = b;
    p.p2 = c;
    p.isEdge = isEdge;
    p.minX = std::min({a.x, b.x, c.x});
    p.maxX = std::max({a.x, b.x, c.x});
    p.minY = std::min({a.y, b.y, c.y});
    p.maxY = std::max({a.y, b.y, c.y});
    if (out.pieces.empty()) {
      out.minX = p.minX, out.maxX = p.maxX, out.minY = p.minY, out.maxY = p.maxY;
    } else {
      out.minX = std::min(out.minX, p.minX), out.maxX = std::max(out.maxX, p.maxX);
      out.minY = std::min(out.minY, p.minY), out.maxY = std::max(out.maxY, p.maxY);
    }
    out.pieces.push_back(p);
  }
  bool section() { return true; }
  void edge(const Point& a, const Point& b) { add(a, a, b, true); }
  void piece(const SplinePiece& p) { add(p.p0, p.p1, p.p2, false); }
  void clipped(const Point& a, const Point& b) { edge(a, b); }
};

}  // namespace

void addNodesFromSplineArcPoly_FilmCo(const FilmCoLetter& letter, int32_t& nodeId, double y,
                                      NodeRow& row) {
  NodeSink sink{row, nodeId, sampleLine(y), row.count};
  walkFilmCoLetter(letter, sink);
  sink.closeSection();
}

bool pointInSplineArcPoly(double* clearance, const FilmCoLetter& letter, double x, double y) {
  if (clearance) {
    ClearanceSink sink{letter.suffix, *clearance};
    walkFilmCoLetter(letter, sink);
    return false;
  }
  CountSink sink{x, sampleLine(y)};
  walkFilmCoLetter(letter, sink);
  return sink.insideEarly || sink.count % 2 == 1;
}

double distToFilmCoChar(const FilmCoLetter& letter, double x, double y) {
  DistanceSink sink{x, sampleLine(y)};
  walkFilmCoLetter(letter, sink);
  return sink.best;
}

FilmCoLetterPieces collectFilmCoLetterPieces(const FilmCoLetter& letter, double reach) {
  FilmCoLetterPieces out;
  CollectSink sink{out};
  walkFilmCoLetter(letter, sink);
  if (reach > 0 && !out.pieces.empty()) {
    out.reach = reach;
    out.binBase = out.minY - reach;
    // One band more at each end of every range than its box asks for, so
    // that rounding at a band's edge never loses a piece.
    const int32_t count = int32_t((out.maxY + reach - out.binBase) / reach) + 3;
    out.bins.resize(size_t(count));
    for (size_t i = 0; i < out.pieces.size(); i++) {
      const FilmCoPiece& p = out.pieces[i];
      const int32_t first = std::max(0, int32_t((p.minY - reach - out.binBase) / reach) - 1);
      const int32_t last = std::min(count - 1, int32_t((p.maxY + reach - out.binBase) / reach) + 1);
      for (int32_t b = first; b <= last; b++) out.bins[size_t(b)].push_back(int32_t(i));
    }
  }
  return out;
}

namespace {

// Lowers best to the distance of the piece from (x, yt) when it can be lower.
void nearerPiece(const FilmCoPiece& p, double x, double yt, double& best) {
  // A piece lies within the box of its points: farther than the best so
  // far, it cannot lower it.
  const double dx = std::max({p.minX - x, 0.0, x - p.maxX});
  const double dy = std::max({p.minY - yt, 0.0, yt - p.maxY});
  if (dx > best || dy > best || std::sqrt(dx * dx + dy * dy) > best) return;
  const double d = p.isEdge ? geometry::distPointToSeg(x, yt, p.p0.x, p.p0.y, p.p2.x, p.p2.y)
                            : geometry::distPointToSpline_HoningMethod(
                                  x, yt, p.p0.x, p.p0.y, p.p1.x, p.p1.y, p.p2.x, p.p2.y);
  best = std::min(best, d);
}

}  // namespace

double distToFilmCoPiecesNear(const FilmCoLetterPieces& letter, double x, double y,
                              double limit) {
  const double yt = sampleLine(y);
  double best = limit;
  if (letter.bins.empty() || !(limit <= letter.reach)) return distToFilmCoPieces(letter, x, y, limit);
  // Pieces outside the band are at least reach away in height.
  const double at = (yt - letter.binBase) / letter.reach;
  if (!(at >= 0 && at < double(letter.bins.size()))) return best;
  for (const int32_t i : letter.bins[size_t(at)]) nearerPiece(letter.pieces[size_t(i)], x, yt, best);
  return best;
}

double distToFilmCoPieces(const FilmCoLetterPieces& letter, double x, double y, double limit) {
  const double yt = sampleLine(y);
  double best = limit;
  for (const FilmCoPiece& p : letter.pieces) nearerPiece(p, x, yt, best);
  return best;
}

}  // namespace filmco
