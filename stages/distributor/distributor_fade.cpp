#include "stages/distributor/distributor_fade.h"

#include <algorithm>

namespace distributor {

void setDistributorFade(double strength) {
  // A fraction a little outside 0..1 (rounding at a stage's edges) must not
  // brighten the picture or darken it past the darkest fade.
  const double f = std::clamp(strength, 0.0, 1.0);
  DistributorFade = int32_t((1 - (0.863 * f + 0.137)) * 255 + 0.5);
}

}  // namespace distributor
