// The distributor logo as the render and preview drivers see it: the
// preparation that lays the monument out and records the pictures, before a
// distributor frame or preview is drawn. The pixel function is in
// distributor_pixel.h; the searchlights and the fade live in searchlights.h
// and distributor_fade.h.
#pragma once
#include <cstdint>

#include "core/message.h"
#include "core/pixel_scratch.h"
#include "stages/distributor/distributor_fade.h"
#include "stages/distributor/searchlights.h"

namespace distributor {

// Records the frame planes and the four loaded pictures, resets the fade to
// full strength and lays out texts::DistributorText with the built-in
// distributor font. The stage text itself is not changed. Never fails; a
// missing font or picture leaves that part undrawn.
Message prepareToDrawDistributorImage(unsigned char** planes, int32_t rowBytes);

// The distributor preview's stage state: the preparation above, the logo at
// full strength and the searchlights where they stand 6 s into their motion.
Message prepareDistributorPreview(unsigned char** planes, int32_t rowBytes);

// Marks the monument's screen box in the given raster layers, with the
// margins of a text change.
void forceRasterMonument(bool low, bool high);

}  // namespace distributor
