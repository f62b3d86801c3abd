/*
 * Turns a screen point into a tower bitmap pixel; the top edge maps to row 0, so the bottom edge
 * is left out.
 */
#include "stages/distributor/tower.h"

#include "stages/distributor/resource_images.h"

namespace distributor {

bool towerPixelAt(double x, double y, int32_t& column, int32_t& row) {
  // Negating the test also rejects NaN.
  if (!(x >= TowerLeft && x < TowerRight && y > TowerBottom && y <= TowerTop)) return false;
  column = int32_t((x - TowerLeft) / (TowerRight - TowerLeft) * TowerBitmapWid);
  row = int32_t(TowerBitmapHei * (1 - (y - TowerBottom) / TowerHeight));
  return column >= 0 && column < TowerBitmapWid && row >= 0 && row < TowerBitmapHei;
}

}  // namespace distributor
