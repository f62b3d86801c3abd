#include "tools/logo_pictures/backdrop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/logo_pictures/noise.h"

namespace logo_pictures {

namespace {

// Design constants, in pixels of the 3840 x 1634 picture (row 0 on top).
// Screen parts that matter: the monument covers about columns 1300-3090 and
// rows 40-1370, the information line rows 1415-1505 of columns 1300-3100,
// the tower columns 2760-2920 with its feet at row 1466 and its lamp at
// (2840, 1142).
constexpr double HorizonRow = 1200;     // where the sky's city glow peaks
constexpr double SkyTopGreen = 5;       // sky brightness, green level, at the top...
constexpr double SkyGlowGreen = 43;     // ...and the glow added down to the horizon
constexpr double MoonX = 520, MoonY = 236, MoonRadius = 44;
constexpr double StarCell = 22;         // one star at most per cell
constexpr int32_t InfoLineLeft = 1250, InfoLineRight = 3150;  // kept free of near lights
constexpr int32_t TowerZoneLeft = 2450, TowerZoneRight = 2960;  // buildings kept low

// Seeds of the picture's independent parts.
enum Seed : uint32_t {
  SeedClouds = 11, SeedCloudDetail, SeedMoon, SeedStars, SeedGlow, SeedFarRidge,
  SeedHills, SeedHillLights, SeedRock, SeedFarRow, SeedNearRow, SeedRoofs, SeedDither
};

struct Colour {
  double r, g, b;
};

// The picture is judged by its green channel; red and blue only tint it.
Colour skyTint(double g) { return {0.5 * g, g, 1.55 * g + 9}; }
Colour hazeTint(double g) { return {0.72 * g, g, 1.25 * g + 5}; }
Colour wallTint(double g) { return {0.8 * g, g, 1.2 * g + 3}; }
Colour warmLight(double g) { return {1.32 * g, g, 0.58 * g}; }
Colour coolLight(double g) { return {0.88 * g, g, 1.08 * g}; }

Colour mixColour(Colour a, Colour b, double t) {
  return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)};
}

double square(double v) { return v * v; }

// ---- Sky -------------------------------------------------------------------

double cloudCover(double x, double y) {
  // Thin banks, stretched sideways, thickest in the middle of the sky.
  const double band = smooth((y - 120) / 260) * (1 - smooth((y - 860) / 260));
  if (band <= 0) return 0;
  const double n = fbm(SeedClouds, x / 820, y / 125, 5);
  return clamp01((n - 0.53) / 0.17) * band;
}

Colour skyAt(int32_t X, int32_t Y) {
  const double x = X + 0.5, y = Y + 0.5;
  const double t = clamp01(y / HorizonRow);
  const double glowVariation = 0.8 + 0.4 * valueNoise1(SeedGlow, x / 900);
  double g = SkyTopGreen + 12 * t + (SkyGlowGreen - 12) * t * t * glowVariation;

  const double moonDistance = std::sqrt(square(x - MoonX) + square(y - MoonY));
  const double outside = moonDistance > MoonRadius ? moonDistance - MoonRadius : 0;
  g += 18 / (1 + square(outside / 55)) + 7 / (1 + square(moonDistance / 420));

  const double cover = cloudCover(x, y);
  double starLight = 0;
  {
    const int32_t cx = int32_t(x / StarCell), cy = int32_t(y / StarCell);
    if (unitHash(SeedStars, uint32_t(cx), uint32_t(cy)) < 0.5) {
      const double sx = cx * StarCell + 4 + 14 * unitHash(SeedStars + 1, uint32_t(cx), uint32_t(cy));
      const double sy = cy * StarCell + 4 + 14 * unitHash(SeedStars + 2, uint32_t(cx), uint32_t(cy));
      const double m = unitHash(SeedStars + 3, uint32_t(cx), uint32_t(cy));
      const double brightness = 22 + 200 * square(square(m));
      const double radius = 1.0 + 1.3 * m * m;
      const double d2 = square(x - sx) + square(y - sy);
      if (d2 < radius * radius) starLight += brightness * square(1 - d2 / (radius * radius));
      if (m > 0.965 && d2 < 16) starLight += 0.3 * brightness * square(1 - d2 / 16);
    }
    // Stars drown in the glow low down and near the moon.
    starLight *= clamp01((1 - t) * 2.6) * clamp01((moonDistance - 90) / 160);
  }

  if (cover > 0) {
    // Clouds catch the city's glow from below and the moon's light near it.
    const double detail = fbm(SeedCloudDetail, x / 140, y / 45, 3) - 0.5;
    const double moonLit = 70 / (1 + square(moonDistance / 150));
    const double cloud = g + 5 + 14 * t + 10 * detail + moonLit;
    g = mix(g, cloud, 0.85 * cover);
    starLight *= 1 - cover;
  }
  Colour c = skyTint(g + starLight);
  // The glow over the city is a little warmer than the night above it.
  c = mixColour(c, Colour{0.92 * g, g, 1.1 * g}, 0.55 * square(square(t)));

  if (moonDistance < MoonRadius + 1) {
    const double coverage = clamp01(MoonRadius + 0.5 - moonDistance);
    const double limb = std::sqrt(clamp01(1 - square(moonDistance / MoonRadius)));
    const double seas = fbm(SeedMoon, (x - MoonX) / 26, (y - MoonY) / 26, 5);
    double level = (212 - 38 * smooth((seas - 0.4) / 0.35)) * (0.78 + 0.22 * limb);
    level = mix(level, c.g, 0.75 * cover);
    c = mixColour(c, Colour{0.98 * level, level, 0.9 * level}, coverage);
  }
  return c;
}

// ---- Mountains and hills (behind the beams) --------------------------------

std::vector<double> farRidge, hillRidge;

void makeRidges() {
  farRidge.resize(BackdropWidth);
  hillRidge.resize(BackdropWidth);
  for (int32_t X = 0; X < BackdropWidth; X++) {
    const double x = X + 0.5;
    farRidge[X] = 1200 - 150 * ridge1(SeedFarRidge, x / 1150) -
                  55 * ridge1(SeedFarRidge + 1, x / 360) -
                  14 * (valueNoise1(SeedFarRidge + 2, x / 85) - 0.5) -
                  4 * (valueNoise1(SeedFarRidge + 3, x / 21) - 0.5);
    hillRidge[X] = 1268 - 52 * valueNoise1(SeedHills, x / 620) -
                   20 * valueNoise1(SeedHills + 1, x / 170) -
                   5 * (valueNoise1(SeedHills + 2, x / 33) - 0.5);
  }
}

// Mixes a silhouette over colour c with its fractional top edge at ridge.
Colour overRidge(Colour c, Colour layer, double ridge, int32_t Y) {
  const double coverage = clamp01(Y + 1 - ridge);
  return coverage > 0 ? mixColour(c, layer, coverage) : c;
}

Colour landscapeAt(int32_t X, int32_t Y, Colour c) {
  const double x = X + 0.5, y = Y + 0.5;
  const double far = farRidge[X];
  if (Y + 1 > far) {
    // Far mountains: lighter towards their feet, where the city's haze lies.
    const double rock = fbm(SeedRock, x / 70, y / 30, 3) - 0.5;
    const double g = 21 + 13 * smooth((y - far) / 170) + 4 * rock;
    c = overRidge(c, hazeTint(g), far, Y);
  }
  const double hill = hillRidge[X];
  if (Y + 1 > hill) {
    const double rock = fbm(SeedRock + 7, x / 50, y / 25, 3) - 0.5;
    double g = 13 + 9 * smooth((y - hill) / 80) + 3 * rock;
    // Far-off streets: scattered lamps on the hills' lower slopes.
    const int32_t cx = X / 6, cy = Y / 4;
    const double density = 0.4 * smooth((y - hill - 10) / 70);
    if (density > 0 && unitHash(SeedHillLights, uint32_t(cx), uint32_t(cy)) < density &&
        X % 6 == int32_t(6 * unitHash(SeedHillLights + 1, uint32_t(cx), uint32_t(cy))) &&
        Y % 4 == 1)
      g = 60 + 100 * unitHash(SeedHillLights + 2, uint32_t(cx), uint32_t(cy));
    c = overRidge(c, g > 40 ? warmLight(g) : hazeTint(g), hill, Y);
  }
  return c;
}

// ---- Buildings (in front of the beams) ------------------------------------

struct Building {
  int32_t left, right, top;             // body, columns left <= x < right
  int32_t crownLeft, crownRight, crownTop;  // a setback on the roof, or empty
  int32_t mastColumn, mastTop;          // a two-pixel mast, or mastTop = right
  double wallGreen, wallGlow;           // wall level at the top, and its gain downwards
  int32_t cellWidth, cellHeight, windowWidth, windowHeight, marginX, marginTop;
  double litShare, litGreen;
  uint32_t seed;
};

struct RowStyle {
  int32_t minWidth, maxWidth, minGap, maxGap;
  double wallGreen, wallGlow;
  int32_t cellWidth, cellHeight, windowWidth, windowHeight;
  double minLit, maxLit, litGreen;
  bool windowsUnderInfoLine;
};

using TopChooser = int32_t (*)(int32_t column, Sequence& random);

int32_t farRowTop(int32_t x, Sequence& random) {
  const double u = random.unit();
  if (x < 1150 && u < 0.55) return random.between(800, 1090);
  if (x > 3120 && u < 0.45) return random.between(990, 1170);
  if (x >= TowerZoneLeft && x < TowerZoneRight) return random.between(1235, 1290);
  if (x >= 1300 && x < 3100) return random.between(1170, 1300);
  return random.between(1150, 1290);
}

int32_t nearRowTop(int32_t x, Sequence& random) {
  const double u = random.unit();
  if (x < 1000 && u < 0.4) return random.between(930, 1160);
  if (x > 3200 && u < 0.4) return random.between(1090, 1240);
  if (x >= TowerZoneLeft && x < TowerZoneRight) return random.between(1285, 1330);
  if (x >= 1300 && x < 3100) return random.between(1255, 1340);
  return random.between(1240, 1330);
}

int32_t roofTop(int32_t x, Sequence& random) {
  if (x >= InfoLineLeft && x < InfoLineRight) return random.between(1432, 1468);
  return random.between(1395, 1460);
}

std::vector<Building> makeRow(uint32_t seed, const RowStyle& style, TopChooser chooseTop) {
  Sequence random(seed);
  std::vector<Building> row;
  int32_t x = -random.between(0, style.maxWidth / 2);
  while (x < BackdropWidth) {
    Building b{};
    b.left = x;
    b.right = x + random.between(style.minWidth, style.maxWidth);
    b.top = chooseTop(x, random);
    b.crownLeft = b.crownRight = b.left;
    b.crownTop = b.top;
    b.mastTop = b.mastColumn = b.right;
    const int32_t width = b.right - b.left;
    if (random.unit() < 0.35 && width > 50) {
      const int32_t crownWidth = int32_t(width * (0.35 + 0.3 * random.unit()));
      b.crownLeft = b.left + (width - crownWidth) / 2;
      b.crownRight = b.crownLeft + crownWidth;
      b.crownTop = b.top - random.between(18, 60);
    }
    if (b.top < 1150 && random.unit() < 0.5) {
      b.mastColumn = (b.left + b.right) / 2;
      b.mastTop = std::min(b.top, b.crownTop) - random.between(30, 95);
    }
    b.wallGreen = style.wallGreen + 2 * random.unit();
    b.wallGlow = style.wallGlow;
    b.cellWidth = style.cellWidth + random.between(0, 2);
    b.cellHeight = style.cellHeight + random.between(0, 2);
    b.windowWidth = style.windowWidth + random.between(0, 1);
    b.windowHeight = style.windowHeight + random.between(0, 1);
    b.marginX = random.between(4, 8);
    b.marginTop = random.between(8, 14);
    b.litShare = mix(style.minLit, style.maxLit, random.unit());
    b.litGreen = style.litGreen;
    b.seed = seed * 7919u + uint32_t(row.size());
    if (!style.windowsUnderInfoLine && b.right > InfoLineLeft && b.left < InfoLineRight)
      b.litShare = 0;
    row.push_back(b);
    x = b.right + random.between(style.minGap, style.maxGap);
  }
  return row;
}

// For each column, the index of the building of a row standing there (the
// later one where two overlap), or -1.
std::vector<int32_t> columnOwners(const std::vector<Building>& row) {
  std::vector<int32_t> owner(BackdropWidth, -1);
  for (size_t i = 0; i < row.size(); i++)
    for (int32_t x = std::max(row[i].left, 0); x < std::min(row[i].right, BackdropWidth); x++)
      owner[x] = int32_t(i);
  return owner;
}

int32_t buildingTopAt(const Building& b, int32_t x) {
  int32_t top = b.top;
  if (x >= b.crownLeft && x < b.crownRight) top = std::min(top, b.crownTop);
  if (x == b.mastColumn || x == b.mastColumn + 1) top = std::min(top, b.mastTop);
  return top;
}

// A building's colour at (x, y), which must lie on it.
Colour buildingAt(const Building& b, int32_t x, int32_t y) {
  double wall = b.wallGreen + b.wallGlow * smooth((y - 1150) / 330.0);
  // The roof edge catches the sky's light: a thin lighter line on top.
  if (y <= buildingTopAt(b, x) + 1) wall += 5;
  if (y < b.top) {
    // Crown or mast: plain wall, with a red warning lamp on the mast's tip.
    if (b.mastTop < b.right && y < b.mastTop + 3 && (x == b.mastColumn || x == b.mastColumn + 1))
      return {190, 34, 22};
    return wallTint(wall);
  }
  const int32_t lx = x - b.left - b.marginX, ly = y - b.top - b.marginTop;
  const int32_t inner = b.right - b.left - 2 * b.marginX;
  if (lx < 0 || ly < 0 || lx >= inner) return wallTint(wall);
  const int32_t column = lx / b.cellWidth, floor = ly / b.cellHeight;
  if (lx % b.cellWidth >= b.windowWidth || ly % b.cellHeight >= b.windowHeight)
    return wallTint(wall);
  const uint32_t cell = uint32_t(column);
  // Whole floors go dark now and then; the rest light up window by window.
  const double floorLit = unitHash(b.seed, 0xf1u, uint32_t(floor)) < 0.25 ? 0 : 1;
  const double u = unitHash(b.seed, cell, uint32_t(floor));
  if (floorLit == 0 || u >= b.litShare) return wallTint(wall + 1.5);
  const double v = unitHash(b.seed + 1, cell, uint32_t(floor));
  const double level = b.litGreen * (0.45 + 0.55 * v * v);
  return unitHash(b.seed + 2, cell, uint32_t(floor)) < 0.25 ? coolLight(level)
                                                          : warmLight(level);
}

struct CityRow {
  std::vector<Building> buildings;
  std::vector<int32_t> owners;
};

CityRow makeCityRow(uint32_t seed, const RowStyle& style, TopChooser chooseTop) {
  CityRow row{makeRow(seed, style, chooseTop), {}};
  row.owners = columnOwners(row.buildings);
  return row;
}

// The front-most building over (x, y), if any.
const Building* buildingOver(const CityRow* const rows[3], int32_t x, int32_t y) {
  for (int k = 0; k < 3; k++) {
    const int32_t i = rows[k]->owners[x];
    if (i >= 0 && y >= buildingTopAt(rows[k]->buildings[i], x)) return &rows[k]->buildings[i];
  }
  return nullptr;
}

double fraction(double v) { return v - floorInt(v); }

// Added to the open sky and the land under it before the levels are
// rounded, so that the slow gradients show no bands of one level, not even
// with their contrast stretched. A 1920-wide frame shows the picture halved,
// each of its pixels the average of a 2 x 2 block; a 3840-wide frame shows
// it whole. So the dither is a triangular one of up to one level each way
// that is the same over a block (which the halved view keeps), plus an
// ordered pattern within the block that adds up to nothing over it (which
// the whole view gains by). The block's part steps by 1/p and 1/p^2 (p the
// plastic number) from block to block along rows and columns, which spreads
// any run of blocks in a row or a column over the whole range, and adds a
// hash.
constexpr double DitherStepX = 0.7548776662466927, DitherStepY = 0.5698402909980532;
constexpr double DitherWithinBlock[2][2] = {{-0.375, 0.125}, {0.375, -0.125}};

double skyDither(int32_t x, int32_t y) {
  const uint32_t bx = uint32_t(x) >> 1, by = uint32_t(y) >> 1;
  const double ordered = fraction(DitherStepX * bx + DitherStepY * by);
  return ordered + unitHash(SeedDither, bx, by) - 1 + DitherWithinBlock[y & 1][x & 1];
}

}  // namespace

Backdrop makeBackdrop() {
  makeRidges();
  // Farther rows are lighter (the city's haze), their windows smaller.
  const RowStyle farStyle{45, 140, -12, 22, 21, 8, 8, 11, 3, 5, 0.1, 0.34, 125, true};
  const RowStyle nearStyle{70, 200, -20, 30, 9, 5, 11, 15, 5, 7, 0.08, 0.28, 195, true};
  const RowStyle roofStyle{120, 380, -40, 10, 3.5, 1.5, 17, 21, 7, 10, 0.04, 0.1, 150, false};
  const CityRow farRow = makeCityRow(SeedFarRow, farStyle, farRowTop);
  const CityRow nearRow = makeCityRow(SeedNearRow, nearStyle, nearRowTop);
  const CityRow roofs = makeCityRow(SeedRoofs, roofStyle, roofTop);
  const CityRow* const frontToBack[3] = {&roofs, &nearRow, &farRow};

  Backdrop out{Picture(BackdropWidth, BackdropHeight, 3), Picture(BackdropWidth, BackdropHeight, 1)};
  for (int32_t y = 0; y < BackdropHeight; y++)
    for (int32_t x = 0; x < BackdropWidth; x++) {
      Colour c;
      const Building* b = buildingOver(frontToBack, x, y);
      if (b) {
        c = buildingAt(*b, x, y);
      } else {
        c = landscapeAt(x, y, skyAt(x, y));
        const double dither = skyDither(x, y);
        c = {c.r + dither, c.g + dither, c.b + dither};
        out.mask.at(x, y)[0] = 255;
      }
      unsigned char* p = out.colour.at(x, y);
      p[0] = toByte(c.r);
      p[1] = toByte(c.g);
      p[2] = toByte(c.b);
    }
  return out;
}

}  // namespace logo_pictures
