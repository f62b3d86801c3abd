// The logo's backdrop and searchlight mask: a night sky with a moon, stars
// and thin clouds over hazy mountains and a city in two rows of buildings,
// with low roofs in front. The mask is 255 wherever a beam may shine (sky,
// mountains, hills) and 0 over the buildings the beams rise from behind.
#pragma once
#include "tools/logo_pictures/picture.h"

namespace logo_pictures {

constexpr int32_t BackdropWidth = 3840;   // a multiple of 16, 2.35 : 1 with the height
constexpr int32_t BackdropHeight = 1634;

struct Backdrop {
  Picture colour;  // three channels
  Picture mask;    // one channel, 0 or 255
};

Backdrop makeBackdrop();

}  // namespace logo_pictures
