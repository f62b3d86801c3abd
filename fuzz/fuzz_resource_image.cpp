// The distributor's picture reader on any bytes, against each of the four
// pictures' requirements; a file it accepts is decoded into planes.
#include <cstdint>
#include <vector>

#include "stages/distributor/resource_images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<unsigned char> file(data, data + size);
  const distributor::ImageRequirement needs[] = {
      {24, 0, 0}, {24, 64, 144}, {8, 64, 144}, {8, 0, 0}};
  for (const distributor::ImageRequirement& need : needs) {
    int32_t width = 0, height = 0;
    if (!distributor::checkResourceImage(file, need, width, height)) continue;
    distributor::PlaneImage image;
    distributor::decodeResourceImage(file, need.bits, width, height, image);
  }
  return 0;
}
