// The distributor monument as the render driver sees it. The monument is not
// drawn yet: these operations mark and draw nothing, so stages 1 to 3 show
// black frames until its renderer is built.
#pragma once
#include <cstdint>

#include "core/message.h"
#include "core/pixel_scratch.h"

namespace distributor {

inline int32_t DistributorFade = 0;  // subtractive amount, 0..255

Message prepareToDrawDistributorImage(unsigned char** planes, int32_t rowBytes);
void setDistributorFade(double strength);
void setSearchlightAngles(double seconds);
void forceRasterSearchlight(bool low, bool high);

}  // namespace distributor
