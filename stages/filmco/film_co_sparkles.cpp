#include "stages/filmco/film_co_sparkles.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/frame_image.h"
#include "core/numeric.h"
#include "core/timeline.h"

namespace filmco {

namespace {

double sumOfStages(int32_t last) {
  double t = 0;
  for (int32_t i = 0; i <= last; i++) t += timeline::getSequenceTime(i);
  return t;
}

}  // namespace

double filmCoProgressOf(double movieTime) {
  const double t5 = sumOfStages(4), t11 = sumOfStages(10);
  return (movieTime - t5) / (t11 - t5);
}

void setFilmCoProgressByMovieTime(double movieTime) { setFilmCoProgress(filmCoProgressOf(movieTime)); }

namespace {

// The size of a glint at progress p, if it shines then.
bool glintSize(const SparkleRecord& g, double p, double& s) {
  const double d = FilmCoSparkleDur;
  if (p < g.start || p > g.start + d) return false;
  const double a = (p - (g.start + d / 2)) / (d / 2);
  const double f = 1 - std::fabs(a);
  s = f * f + 0.0001;
  return true;
}

// Adds the light of a glint of size s centred at (gx, gy) at (x, y).
void addGlint(double rgb[3], double x, double y, double gx, double gy, double s, double reach) {
  const double dx = x - gx, dy = y - gy;
  if (dx > reach || -dx > reach || dy > reach || -dy > reach) return;
  const double q = (dx * dx + dy * dy) * (3.33 * 3.33) * (4.0 * 4.0) / (s * s);
  if (q >= 11.0889) return;
  const double light = std::exp(-q / 2) * 255;
  for (int c = 0; c < 3; c++) rgb[c] += light;
}

// The spot reaches s / 4; a little beyond that nothing can light.
double reachOf(double s) { return s / 4 * 1.001; }

}  // namespace

namespace {

GlintFrame currentFrame() {
  return {frame::ImageWid, frame::ImageHei, frame::ImageHeiUsed};
}

// A pixel bound from a pixel-centre coordinate, kept within a pixel of the
// frame so that it converts to an integer whatever the glint.
int32_t boundOf(double centre, bool low, int32_t size) {
  const double b = low ? std::floor(centre - 0.5) - 1 : std::ceil(centre - 0.5) + 1;
  return int32_t(std::clamp(b, -1.0, double(size)));
}

// The pixels whose centres may lie within reach of the glint: the centre
// of column x is at x + 0.5 on screenToPixelX's scale, that of row y at
// y + 0.5 on the scale of pixelToScreenY's inverse. A glint whose numbers
// are not all finite gets the whole frame.
void setPixelBox(ShiningGlint& g) {
  if (!(std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.reach))) {
    g.left = g.top = 0, g.right = frame::ImageWid, g.bottom = frame::ImageHei;
    return;
  }
  const double used = frame::ImageHeiUsed, box = frame::ImageHeiLetterBox;
  g.left = boundOf(frame::screenToPixelX(g.x - g.reach), true, frame::ImageWid);
  g.right = boundOf(frame::screenToPixelX(g.x + g.reach), false, frame::ImageWid);
  g.top = boundOf((0.5 - (g.y + g.reach)) * used + box, true, frame::ImageHei);
  g.bottom = boundOf((0.5 - (g.y - g.reach)) * used + box, false, frame::ImageHei);
}

}  // namespace

void setFilmCoProgress(double progress) {
  FilmCoProgress = progress;
  FilmCoShiningCount = 0;
  FilmCoShiningFrame = currentFrame();
  FilmCoGlintRows.assign(size_t(std::max(frame::ImageHei, 0)), 0);
  FilmCoGlintColumns.assign(size_t(std::max(frame::ImageWid, 0)), 0);
  for (const SparkleRecord& g : Sparkle) {
    double s;
    if (!glintSize(g, progress, s)) continue;
    const int32_t i = FilmCoShiningCount++;
    ShiningGlint& shining = FilmCoShining[i];
    shining = {g.x, g.y, s, reachOf(s)};
    setPixelBox(shining);
    const int32_t first = std::max(shining.top, 0);
    const int32_t last = std::min(shining.bottom, frame::ImageHei - 1);
    for (int32_t row = first; row <= last; row++) FilmCoGlintRows[size_t(row)] |= 1u << i;
    const int32_t left = std::max(shining.left, 0);
    const int32_t right = std::min(shining.right, frame::ImageWid - 1);
    for (int32_t column = left; column <= right; column++)
      FilmCoGlintColumns[size_t(column)] |= 1u << i;
  }
}

void generateMetalScratches() {
  for (unsigned char& m : MetalRnd) m = static_cast<unsigned char>(int32_t(numeric::rnd0to1() * 97 + 158 + 0.5));
}

void constructSparkles() {
  const double pStart = filmCoProgressOf(10.47), pEnd = filmCoProgressOf(15.5);
  const double d = filmCoProgressOf(sumOfStages(4) + 2);
  FilmCoSparkleDur = d;
  const double span = pEnd - d - pStart;
  int32_t first = 0, last = 0;
  for (int32_t i = 0; i < SparkleCount; i++) {
    SparkleRecord& s = Sparkle[i];
    const double r1 = numeric::rnd0to1();
    const double r2 = numeric::rnd0to1();
    const double r3 = numeric::rnd0to1();
    const double r4 = numeric::rnd0to1();
    s.x = (r1 - 0.5) * 1.153;
    s.y = r2 * 0.342 - 0.169;
    s.start = r3 * 0.5 * span + pStart + r4 * 0.5 * span;
    if (s.start < Sparkle[first].start) first = i;
    if (s.start > Sparkle[last].start) last = i;
  }
  // The first glint begins at 10.47 s, the last one ends at 15.5 s.
  Sparkle[first].start = pStart;
  Sparkle[last].start = pStart + span;
}

void addGlints(double rgb[3], double x, double y, double p) {
  for (const SparkleRecord& g : Sparkle) {
    double s;
    if (glintSize(g, p, s)) addGlint(rgb, x, y, g.x, g.y, s, reachOf(s));
  }
}

void addShiningGlints(double rgb[3], double x, double y) {
  for (int32_t i = 0; i < FilmCoShiningCount; i++) {
    const ShiningGlint& g = FilmCoShining[i];
    addGlint(rgb, x, y, g.x, g.y, g.s, g.reach);
  }
}

void addGlintsAtPixel(double rgb[3], uint32_t glints, int32_t column, int32_t row) {
  const double x = frame::pixelToScreenX(column + 0.5), y = frame::pixelToScreenY(row + 0.5);
  if (!(FilmCoShiningFrame == currentFrame())) {
    addShiningGlints(rgb, x, y);
    return;
  }
  // In the glints' order, lowest bit first.
  for (; glints != 0; glints &= glints - 1) {
    const int32_t i = std::countr_zero(glints);
    if (i >= FilmCoShiningCount) break;
    const ShiningGlint& g = FilmCoShining[i];
    addGlint(rgb, x, y, g.x, g.y, g.s, g.reach);
  }
}

}  // namespace filmco
