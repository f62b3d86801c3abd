// The distributor fade: the amount taken off every channel of the logo as it
// fades in (stage 1) and out (stage 3). Written by the render driver while no
// worker runs; read by the pixel function and the buffer copy.
#pragma once
#include <cstdint>

namespace distributor {

inline int32_t DistributorFade = 0;  // subtractive amount, 0 (full) .. 220 (darkest)

// Sets DistributorFade from a fade fraction, 0 = darkest, 1 = full. Even the
// darkest keeps a little of the picture; the black stage after it cuts it off.
void setDistributorFade(double strength);

}  // namespace distributor
