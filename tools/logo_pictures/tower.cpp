#include "tools/logo_pictures/tower.h"

#include <cmath>
#include <vector>

namespace logo_pictures {

namespace {

// Design constants, in picture pixels.
constexpr double FootY = 144, DeckY = 30;
constexpr double LeftFootX = 13, RightFootX = 51;  // the legs' feet...
constexpr double LeftTopX = 25, RightTopX = 38;    // ...and their tops under the deck
constexpr double LegHalf = 1.7, StrutHalf = 0.85, BraceHalf = 0.6;
constexpr double Struts[] = {137, 114, 93, 74, 57, 42};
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
  bar(layer, p, {18, 29.5}, {46, 29.5}, 1.6, 58, 58);
  bar(layer, p, {18.5, 23}, {45.5, 23}, 0.55, 52, 52);
  for (double post : {19.0, 25.5, 38.5, 45.0}) bar(layer, p, {post, 23}, {post, 28}, 0.5, 46, 46);

  // The searchlight: a yoke on a post, the drum, and its bright lens.
  const Point lamp{TowerLampX, TowerLampY};
  bar(layer, p, {31.5, 28}, {31.5, 19}, 1.5, 48, 48);
  {
    double along, side;
    const Point back{lamp.x - 8 * BeamDirX, lamp.y - 8 * BeamDirY};
    const double d = segmentDistance(p, back, lamp, along, side);
    const double cover = coverage(d, 5.4);
    // The drum is rounded: lighter along its upper left flank.
    const double shade = clamp01(0.5 + 0.5 * side / 5.9);
    if (cover > 0) layer.steel(cover, 44 + 52 * shade * (0.6 + 0.4 * along));
  }
  {
    double along, side;
    const Point centre{lamp.x + 0.8 * BeamDirX, lamp.y + 0.8 * BeamDirY};
    const Point a{centre.x - 5.6 * BeamDirY, centre.y + 5.6 * BeamDirX};
    const Point b{centre.x + 5.6 * BeamDirY, centre.y - 5.6 * BeamDirX};
    const double d = segmentDistance(p, a, b, along, side);
    const double cover = coverage(d, 1.2);
    layer.paint(cover, 255, 252, 236);
    // The lens's glow: a faint, soft light around it.
    const double dx = x - centre.x, dy = y - centre.y;
    const double r2 = (dx * dx + dy * dy) / (10.5 * 10.5);
    if (r2 < 1) layer.paint(0.35 * (1 - r2) * (1 - r2), 255, 250, 230);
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
