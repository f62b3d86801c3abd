#include "stages/distributor/distributor_stage.h"

namespace distributor {

Message prepareToDrawDistributorImage(unsigned char**, int32_t) { return std::nullopt; }

}  // namespace distributor
