#include "tools/logo_pictures/tower.h"

#include <cmath>
#include <vector>

namespace logo_pictures {

namespace {

// Design constants, in picture pixels. The steady beam leaves the lamp as
// wide as its core, 0.0533 screen units (35 pixels here), so the searchlight
// drum is big: its lens spans the beam's core and faces along the beam.
constexpr double FootY = 144, DeckY = 38;
constexpr double LeftFootX = 12, RightFootX = 52;  // the legs' feet...
constexpr double LeftTopX = 23, RightTopX = 41;    // ...and their tops under the deck
constexpr double LegHalf = 1.8, StrutHalf = 0.85, BraceHalf = 0.6;
constexpr double Struts[] = {137, 116, 97, 80, 65, 51};
constexpr double LensHalf = 17.5, DrumDepth = 12, DrumHalf = 18.5;
// The beam leaves the lamp up and to the left, 0.3 turns from the +x axis
// (row numbers grow downwards, so its y is negative).
constexpr double BeamDirX = -0.30901699, BeamDirY = -0.95105652;

struct Point {
  double x, y;
};

// Distance from p to the segment a-b, and where along it (0..1) it falls.
double segmentDistance(Point p, Point a, Point b, double& along, double& side) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  along = clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2);
  const double cx = a.x + along * dx, cy = a.y + along * dy;
  const double ex = p.x - cx, ey = p.y - cy;
  side = (ex * dy - ey * dx) / std::sqrt(length2);  // signed, across the segment
  return std::sqrt(ex * ex + ey * ey);
}

struct Layer {
  double level[3] = {0, 0, 0};
  double opacity = 0;
  // Lays paint of coverage cover over what is there. The levels stay
  // unweighted by opacity, since the logo weights them by the mask itself.
  void paint(double cover, double r, double g, double b) {
    if (cover <= 0) return;
    const double below = opacity * (1 - cover);
    const double total = cover + below;
    const double paint[3] = {r, g, b};
    for (int c = 0; c < 3; c++) level[c] = (paint[c] * cover + level[c] * below) / total;
    opacity = total;
  }
  void steel(double cover, double g) { paint(cover, 0.85 * g, g, 1.12 * g + 2); }
};

double coverage(double distance, double half) { return clamp01(half + 0.5 - distance); }

// Signed distance from (u, v) to a box of half sizes hu, hv about the origin
// with corners rounded by r: negative inside.
double roundedBox(double u, double v, double hu, double hv, double r) {
  const double qu = (u < 0 ? -u : u) - hu + r, qv = (v < 0 ? -v : v) - hv + r;
  const double ou = qu > 0 ? qu : 0, ov = qv > 0 ? qv : 0;
  const double inside = qu > qv ? qu : qv;
  return std::sqrt(ou * ou + ov * ov) + (inside < 0 ? inside : 0) - r;
}

Point legAt(bool left, double y) {
  const double t = (FootY - y) / (FootY - DeckY);
  return left ? Point{mix(LeftFootX, LeftTopX, t), y} : Point{mix(RightFootX, RightTopX, t), y};
}

// A bar from a to b; its left side catches the sky's light, its right falls
// into shadow, and it darkens towards the ground.
void bar(Layer& layer, Point p, Point a, Point b, double half, double top, double bottom) {
  double along, side;
  const double d = segmentDistance(p, a, b, along, side);
  const double cover = coverage(d, half);
  if (cover <= 0) return;
  const double height = clamp01((FootY - p.y) / (FootY - DeckY));
  const double lit = clamp01(0.5 - 0.5 * side / (half + 0.5));
  layer.steel(cover, mix(bottom, top, height) * (0.7 + 0.6 * lit));
}

Layer towerAt(double x, double y) {
  Layer layer;
  const Point p{x, y};
  // Cross braces behind, then struts, then the legs in front.
  for (size_t k = 0; k + 1 < std::size(Struts); k++) {
    const double lower = Struts[k], upper = Struts[k + 1];
    bar(layer, p, legAt(true, lower), legAt(false, upper), BraceHalf, 34, 20);
    bar(layer, p, legAt(false, lower), legAt(true, upper), BraceHalf, 34, 20);
  }
  for (double s : Struts) bar(layer, p, legAt(true, s), legAt(false, s), StrutHalf, 38, 22);
  bar(layer, p, legAt(true, FootY + 2), legAt(true, DeckY), LegHalf, 50, 26);
  bar(layer, p, legAt(false, FootY + 2), legAt(false, DeckY), LegHalf, 50, 26);

  // The platform: a deck, a rail on posts.
  bar(layer, p, {11, 37.5}, {53, 37.5}, 1.7, 60, 60);
  bar(layer, p, {11.5, 31}, {52.5, 31}, 0.55, 52, 52);
  for (double post : {12.0, 22.0, 42.0, 52.0}) bar(layer, p, {post, 31}, {post, 36}, 0.5, 46, 46);

  // The searchlight, in the lamp's own frame: u along the beam (0 at the
  // lens, negative behind it), v across it.
  const double dx = x - TowerLampX, dy = y - TowerLampY;
  const double u = dx * BeamDirX + dy * BeamDirY, v = dx * BeamDirY - dy * BeamDirX;
  // The yoke: a short post under the drum.
  bar(layer, p, {33, 36}, {33, 27}, 2.2, 46, 46);
  {
    // The drum, rounded at the back; lighter on its upper flank.
    const double cover = clamp01(0.5 - roundedBox(u + DrumDepth / 2, v, DrumDepth / 2, DrumHalf, 4));
    const double shade = clamp01(0.5 + 0.5 * v / DrumHalf);
    if (cover > 0) layer.steel(cover, 40 + 50 * shade);
    // Its front rim, a darker ring round the lens.
    const double rim = clamp01(0.5 - roundedBox(u + 1.6, v, 1.6, DrumHalf, 1));
    if (rim > 0) layer.steel(rim, 30 + 40 * shade);
  }
  {
    // The lens, seen almost edge on, and its soft glow.
    const double cover = clamp01(0.5 - roundedBox(u + 0.6, v, 1.1, LensHalf, 1));
    layer.paint(cover, 255, 252, 236);
    const double r2 = (u * u * 4 + v * v) / (24.0 * 24.0);
    // It fades out before the picture's edges so that no straight cut shows.
    const double edges = smooth(y / 5) * smooth(x / 4) * smooth((TowerWidth - x) / 4);
    if (u > -1 && r2 < 1) layer.paint(0.3 * (1 - r2) * (1 - r2) * edges, 255, 250, 230);
  }
  return layer;
}

}  // namespace

Tower makeTower() {
  Tower out{Picture(TowerWidth, TowerHeight, 3), Picture(TowerWidth, TowerHeight, 1)};
  for (int32_t row = 0; row < TowerHeight; row++)
    for (int32_t column = 0; column < TowerWidth; column++) {
      const Layer layer = towerAt(column + 0.5, row + 0.5);
      unsigned char* px = out.colour.at(column, row);
      for (int c = 0; c < 3; c++) px[c] = toByte(layer.opacity > 0 ? layer.level[c] : 0);
      out.opacity.at(column, row)[0] = toByte(255 * layer.opacity);
    }
  return out;
}

}  // namespace logo_pictures
