#include "stages/distributor/distributor_stage.h"

namespace distributor {

Message prepareToDrawDistributorImage(unsigned char**, int32_t) { return std::nullopt; }
void setDistributorFade(double strength) {
  // Full strength subtracts nothing; zero strength subtracts everything.
  DistributorFade = int32_t((1.0 - strength) * 255 + 0.5);
}
void setSearchlightAngles(double) {}
void forceRasterSearchlight(bool, bool) {}

}  // namespace distributor
