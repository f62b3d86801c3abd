// The tower picture and its opacity mask: a tapering steel lattice, a railed
// platform, and on top a big searchlight drum whose lens is centred where the
// steady beam starts (column 30.9, row 13.2 of 64 x 144) and faces along it.
#pragma once
#include "tools/logo_pictures/picture.h"

namespace logo_pictures {

constexpr int32_t TowerWidth = 64;
constexpr int32_t TowerHeight = 144;
constexpr double TowerLampX = 30.9, TowerLampY = 13.2;  // picture pixels, row 0 on top

struct Tower {
  Picture colour;   // three channels
  Picture opacity;  // one channel, soft at the edges
};

Tower makeTower();

}  // namespace logo_pictures
