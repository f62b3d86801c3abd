/*
 * Turns decoded images into the views the pixel function samples and pairs each picture with its
 * mask. The views keep pointers into the images' planes, so those must stay alive while pixels are
 * drawn.
 */
#include "stages/distributor/distributor_pictures.h"

namespace distributor {

DistributorPicture pictureOf(const PlaneImage& image) {
  DistributorPicture p;
  if (image.planeCount <= 0 || image.width <= 0 || image.height <= 0) return p;
  // An image with fewer than three planes repeats plane 0, so a grey one reads as equal red, green
  // and blue.
  for (int c = 0; c < 3; c++) p.planes[c] = image.planes[c < image.planeCount ? c : 0];
  p.width = image.width;
  p.height = image.height;
  p.rowBytes = image.rowBytes;
  return p;
}

namespace {

bool sameSize(const DistributorPicture& a, const DistributorPicture& b) {
  return a.width == b.width && a.height == b.height;
}

}  // namespace

void recordDistributorPictures(const PlaneImage& backdrop, const PlaneImage& searchlightMask,
                               const PlaneImage& tower, const PlaneImage& towerMask) {
  DistributorBackdrop = pictureOf(backdrop);
  DistributorSearchlightMaskLev = pictureOf(searchlightMask);
  // The mask is read at the backdrop's column and row.
  if (!sameSize(DistributorBackdrop, DistributorSearchlightMaskLev))
    DistributorSearchlightMaskLev = {};
  DistributorTowerRgb = pictureOf(tower);
  DistributorTowerMaskLev = pictureOf(towerMask);
  if (!sameSize(DistributorTowerRgb, DistributorTowerMaskLev)) DistributorTowerMaskLev = {};
}

}  // namespace distributor
