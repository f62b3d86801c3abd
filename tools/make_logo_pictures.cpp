// Makes the four pictures of the distributor logo into a folder:
//   titlegen_logo_pictures OUT_DIR                 the BMP resources
//   titlegen_logo_pictures OUT_DIR --proof DIR     also PNG proofs to look at
// The proofs show the backdrop as the logo shows it (its green channel),
// the masks, the tower enlarged, and the backdrop with the beams and the
// tower laid over it at a few moments of the sweep.
#include <cstdio>
#include <string>

#include "stages/distributor/searchlights.h"
#include "stages/distributor/tower.h"
#include "tools/logo_pictures/backdrop.h"
#include "tools/logo_pictures/picture_files.h"
#include "tools/logo_pictures/tower.h"

namespace {

using namespace logo_pictures;

// The backdrop at a frame of width x height with beams and the tower, one
// sample per pixel: a proof, not the logo's own renderer.
Picture beamProof(const Backdrop& backdrop, const Tower& tower, int32_t width, double seconds) {
  const int32_t height = width * BackdropHeight / BackdropWidth;
  distributor::setSearchlightAngles(seconds);
  Picture out(width, height, 1);
  for (int32_t row = 0; row < height; row++)
    for (int32_t column = 0; column < width; column++) {
      const int32_t bx = (column * BackdropWidth + BackdropWidth / 2 / width) / width;
      const int32_t by = (row * BackdropHeight + BackdropHeight / 2 / height) / height;
      double level = backdrop.colour.at(bx, by)[1];
      const double x = (column + 0.5) / width * 2.35 - 1.175, y = 0.5 - (row + 0.5) / height;
      if (backdrop.mask.at(bx, by)[0] == 255) {
        double far = 0, near = 0, unused = 0;
        distributor::searchlightCalc(unused, far, unused, false, true, x, y, 1);
        distributor::searchlightCalc(unused, near, unused, true, true, x, y, 1);
        level = 255 - (255 - level) * (1 - far);
        level = 255 - (255 - level) * (1 - near);
      }
      int32_t tx = 0, ty = 0;
      if (distributor::towerPixelAt(x, y, tx, ty)) {
        const double m = tower.opacity.at(tx, ty)[0] / 255.0;
        level = level * (1 - m) + tower.colour.at(tx, ty)[1] * m;
      }
      out.at(column, row)[0] = toByte(level);
    }
  return out;
}

Picture crop(const Picture& p, int32_t left, int32_t top, int32_t width, int32_t height) {
  Picture out(width, height, p.channels);
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++)
      for (int32_t c = 0; c < p.channels; c++) out.at(x, y)[c] = p.at(left + x, top + y)[c];
  return out;
}

Picture enlarge(const Picture& p, int32_t f) {
  Picture out(p.width * f, p.height * f, p.channels);
  for (int32_t y = 0; y < out.height; y++)
    for (int32_t x = 0; x < out.width; x++)
      for (int32_t c = 0; c < p.channels; c++) out.at(x, y)[c] = p.at(x / f, y / f)[c];
  return out;
}

bool save(const std::string& path, const std::vector<unsigned char>& bytes) {
  if (writeFile(path, bytes)) return true;
  std::fprintf(stderr, "titlegen_logo_pictures: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--proof")) {
    std::fprintf(stderr, "usage: titlegen_logo_pictures OUT_DIR [--proof DIR]\n");
    return 2;
  }
  const std::string out = argv[1];
  const Backdrop backdrop = makeBackdrop();
  const Tower tower = makeTower();
  if (!save(out + "/RUR Backdrop.bmp", encodeBmp(backdrop.colour)) ||
      !save(out + "/Searchlight Mask.bmp", encodeBmp(backdrop.mask)) ||
      !save(out + "/Tower.bmp", encodeBmp(tower.colour)) ||
      !save(out + "/Tower Mask.bmp", encodeBmp(tower.opacity)))
    return 1;
  if (argc == 4) {
    const std::string proof = argv[3];
    const Picture grey = greenAsGrey(backdrop.colour);
    bool ok = save(proof + "/backdrop.png", encodePng(shrink(backdrop.colour, 3))) &&
              save(proof + "/backdrop_green.png", encodePng(shrink(grey, 3))) &&
              save(proof + "/backdrop_left.png", encodePng(crop(grey, 0, 700, 1400, 934))) &&
              save(proof + "/backdrop_right.png", encodePng(crop(grey, 2440, 700, 1400, 934))) &&
              save(proof + "/backdrop_bottom.png", encodePng(crop(grey, 1200, 1100, 1600, 534))) &&
              save(proof + "/backdrop_moon.png", encodePng(crop(grey, 200, 0, 700, 500))) &&
              save(proof + "/searchlight_mask.png", encodePng(shrink(backdrop.mask, 3))) &&
              save(proof + "/tower.png", encodePng(enlarge(tower.colour, 4))) &&
              save(proof + "/tower_mask.png", encodePng(enlarge(tower.opacity, 4)));
    ok = ok && save(proof + "/beams_4k_tower.png",
                    encodePng(crop(beamProof(backdrop, tower, 3840, 6.0), 2240, 700, 1600, 934)));
    for (double seconds : {2.0, 3.0, 6.0})
      ok = ok && save(proof + "/beams_" + std::to_string(int(seconds)) + "s.png",
                      encodePng(beamProof(backdrop, tower, 1280, seconds)));
    if (!ok) return 1;
  }
  return 0;
}
