// The pictures the distributor pixel function samples, as recorded by
// prepareToDrawDistributorImage: the backdrop with its searchlight mask, and
// the tower with its opacity mask. Planes row 0 on top; a mask has one plane.
// Written on the main thread while no worker runs; read-only for workers.
#pragma once
#include <cstdint>

#include "stages/distributor/resource_images.h"

namespace distributor {

struct DistributorPicture {
  const unsigned char* planes[3] = {nullptr, nullptr, nullptr};
  int32_t width = 0;
  int32_t height = 0;
  int32_t rowBytes = 0;

  bool present() const { return planes[0] != nullptr && width > 0 && height > 0; }
  unsigned char at(int plane, int32_t column, int32_t row) const {
    return planes[plane][size_t(row) * size_t(rowBytes) + size_t(column)];
  }
};

inline DistributorPicture DistributorBackdrop;
inline DistributorPicture DistributorSearchlightMaskLev;
inline DistributorPicture DistributorTowerRgb;
inline DistributorPicture DistributorTowerMaskLev;

// The picture view of a decoded image (no planes when it is not loaded).
DistributorPicture pictureOf(const PlaneImage& image);

// Records the four pictures for the pixel function. A mask that does not
// match its picture's size is not used: no beams, or no tower.
void recordDistributorPictures(const PlaneImage& backdrop, const PlaneImage& searchlightMask,
                               const PlaneImage& tower, const PlaneImage& towerMask);

}  // namespace distributor
