// The distributor monument as the render driver sees it. The monument is not
// drawn yet: prepareToDrawDistributorImage marks and draws nothing, so stages
// 1 to 3 show black frames until its renderer is built. The searchlights and
// the fade live in searchlights.h and distributor_fade.h.
#pragma once
#include <cstdint>

#include "core/message.h"
#include "core/pixel_scratch.h"
#include "stages/distributor/distributor_fade.h"
#include "stages/distributor/searchlights.h"

namespace distributor {

Message prepareToDrawDistributorImage(unsigned char** planes, int32_t rowBytes);

}  // namespace distributor
