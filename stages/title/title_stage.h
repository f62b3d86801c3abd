// The title logo as the driver and the workers see it.
#pragma once
#include <cstdint>

namespace title {

void prepareToDrawTitleImage(unsigned char** planes, int32_t rowBytes);
// Height of the first title character's letters in screen units at
// distance 1 (cap height minus base height); 0 when there is no title.
double firstTitleCharHeight();

}  // namespace title
