// The tower picture and its opacity mask: a tapering steel lattice on a row
// of legs, a railed platform, and on top the searchlight drum whose lens
// sits where the steady beam starts (column 31, row 13 of 64 x 144).
#pragma once
#include "tools/logo_pictures/picture.h"

namespace logo_pictures {

constexpr int32_t TowerWidth = 64;
constexpr int32_t TowerHeight = 144;
constexpr double TowerLampX = 31.0, TowerLampY = 13.2;  // picture pixels, row 0 on top

struct Tower {
  Picture colour;   // three channels
  Picture opacity;  // one channel, soft at the edges
};

Tower makeTower();

}  // namespace logo_pictures
