/*
 * Fills the shared state that distributor drawing relies on: frame planes, pictures, fade and
 * monument layout. The preview runs the same preparation, then sets its own fade and searchlight
 * angles.
 */
#include "stages/distributor/distributor_stage.h"

#include "core/frame_image.h"
#include "core/raster.h"
#include "stages/distributor/distributor_pictures.h"
#include "stages/distributor/distributor_pixel.h"
#include "stages/distributor/distributor_text.h"
#include "stages/distributor/monument_layout.h"
#include "stages/distributor/resource_images.h"
#include "text/stage_texts.h"

namespace distributor {

Message prepareToDrawDistributorImage(unsigned char** planes, int32_t rowBytes) {
  frame::PreviewRgb = planes;
  frame::PreviewRowBytes = rowBytes;
  recordDistributorPictures(BackdropBitmap, SearchlightMaskBitmap, TowerBitmap, TowerMaskBitmap);
  DistributorFade = 0;
  makeDistributorLayoutText(texts::DistributorText, DistributorLayoutText);
  // Reads the layout copy filled just above; in the other order the monument would be set from the
  // previous text.
  layOutMonument(builtInMonumentGlyphs(), DistributorLayoutText);
  prepareDistributorSampleColumns();  // without it, each pixel works out its columns
  return std::nullopt;
}

Message prepareDistributorPreview(unsigned char** planes, int32_t rowBytes) {
  Message failure = prepareToDrawDistributorImage(planes, rowBytes);
  // Must follow the preparation, which writes DistributorFade itself.
  setDistributorFade(1);
  setSearchlightAngles(6);
  return failure;
}

void forceRasterMonument(bool low, bool high) {
  using frame::screenToPixelX;
  using frame::screenToPixelY;
  // The casts drop the fraction; one extra pixel is then added on the 0.47333 and 0.71667 sides
  // only.
  raster::forceRasterRect(low, high, int32_t(screenToPixelX(-0.38)),
                          int32_t(screenToPixelY(0.47333)) - 1,
                          int32_t(screenToPixelX(0.71667)) + 1, int32_t(screenToPixelY(-0.34)));
}

}  // namespace distributor
