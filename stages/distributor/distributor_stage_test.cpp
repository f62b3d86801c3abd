/*
 * Checks the distributor preview's pixels by two routes: worker threads filling frame::Planes, and
 * direct calls of drawDistributorPixelPreview. Both depend on shared state, so a name is first
 * copied into texts::DistributorText and prepareDistributorPreview is run before anything is
 * drawn. One test compares the two routes pixel by pixel. The other draws successive names
 * directly and checks that each differing pixel lies in the rectangle forceRasterMonument marks.
 */
#include "stages/distributor/distributor_stage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/headless/headless_testing.h"
#include "core/frame_image.h"
#include "core/frame_size_testing.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/workers.h"
#include "stages/distributor/distributor_font.h"
#include "stages/distributor/distributor_pixel.h"
#include "stages/distributor/distributor_text.h"
#include "stages/distributor/monument_layout.h"
#include "text/character_tables.h"
#include "text/long_string_testing.h"
#include "text/stage_texts.h"

namespace distributor {
namespace {

using text::testing::fromLongStr;

class DistributorPreviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    text::convertSpecialCaseTables();
    // The glyph table is global and may already be filled by another suite in the same process, so
    // the font is processed only when it is empty.
    if (DistributorGlyph.empty()) {
      ASSERT_FALSE(processDistributorFont().has_value());
    }
  }
  void SetUp() override {
    useHeadlessToolkit(tk);
    frame::createBitmap();
    workers::WorkerCountOverride = 3;
  }
  void TearDown() override {
    // The workers are stopped first, since the lines below change globals that drawing may still
    // read.
    workers::killRenderingThreads();
    workers::WorkerCountOverride = 0;
    driver::WhichPreview = 0;
    texts::DistributorText[0] = 0;
    raster::nullRaster(true, true);
  }
  // Members are constructed before SetUp runs and destroyed after TearDown, so this frame size
  // already holds when createBitmap is called.
  ScopedFrameSize size{320, 136, 102};
  HeadlessToolkit tk;
};

TEST_F(DistributorPreviewTest, ThePreviewDrawsTheLogoWithEveryBeamAtSixSeconds) {
  const std::vector<int32_t> typed = text::testing::longStr(U"Mc 2nd Rur");
  text::copyTextLong(texts::DistributorText, typed.data(), text::DistributorCapacity);
  // A value other than 0, so that the check for 0 below proves the preparation resets the fade.
  DistributorFade = 99;
  ASSERT_FALSE(prepareDistributorPreview(frame::Planes, frame::PreviewRowBytes).has_value());
  // The stage text keeps what was typed; the layout has the case rule applied.
  EXPECT_EQ(fromLongStr(texts::DistributorText), U"Mc 2nd Rur");
  // The c after a capital M and the nd after 2 stay small; the space then ends the digit's effect,
  // so the last r becomes R.
  EXPECT_EQ(fromLongStr(DistributorLayoutText), U"Mc 2nd RUR");
  EXPECT_EQ(DistributorRows, 3);
  EXPECT_EQ(DistributorFade, 0);
  // Read after the preparation: if setting the angles for 6 leaves it unchanged, the preparation
  // had already used 6.
  const double angle0 = SearchlightAngle[0];
  setSearchlightAngles(6);
  EXPECT_EQ(SearchlightAngle[0], angle0);

  // The workers draw preview 1 with the distributor pixel function.
  driver::WhichPreview = 1;
  raster::nullRaster(true, true);
  raster::forceRasterWholeImage(true, true);
  workers::launchRenderingThreads(4);
  // Waits for at least 10 seconds (2000 sleeps of 5 ms) before giving up, so a stuck worker fails
  // the assertion instead of hanging the test.
  for (int i = 0; i < 2000 && workers::RenderThreads.load() > 0; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(workers::RenderThreads.load(), 0);
  ASSERT_EQ(raster::countMarked(1), 0);
  auto scratch = std::make_unique<PixelScratch>();
  int64_t lit = 0;
  for (int32_t y = 0; y < frame::ImageHei; y++)
    for (int32_t x = 0; x < frame::ImageWid; x++) {
      unsigned char r, g, b;
      drawDistributorPixelPreview(&r, &g, &b, x, y, *scratch);
      // Rows in the planes are PreviewRowBytes apart, which need not equal the image width.
      const size_t at = size_t(y) * frame::PreviewRowBytes + x;
      ASSERT_EQ(frame::Planes[0][at], r) << x << " " << y;
      ASSERT_EQ(frame::Planes[1][at], g) << x << " " << y;
      ASSERT_EQ(frame::Planes[2][at], b) << x << " " << y;
      lit += g > 100;
    }
  EXPECT_GT(lit, 1000);  // the monument's faces, beams and the city's lights
}

// The preview, drawn directly, of the given name.
std::vector<unsigned char> previewOf(std::u32string_view name) {
  const std::vector<int32_t> typed = text::testing::longStr(name);
  text::copyTextLong(texts::DistributorText, typed.data(), text::DistributorCapacity);
  prepareDistributorPreview(frame::Planes, frame::PreviewRowBytes);
  auto scratch = std::make_unique<PixelScratch>();
  // Keeps the green channel only, packed at ImageWid values per row.
  std::vector<unsigned char> grey(size_t(frame::ImageWid) * frame::ImageHei);
  for (int32_t y = 0; y < frame::ImageHei; y++)
    for (int32_t x = 0; x < frame::ImageWid; x++) {
      unsigned char r, g, b;
      drawDistributorPixelPreview(&r, &g, &b, x, y, *scratch);
      grey[size_t(y) * frame::ImageWid + x] = g;
    }
  return grey;
}

TEST_F(DistributorPreviewTest, TheMonumentRectangleHoldsWhateverANewNameChanges) {
  raster::RasterSubPixels = 4;
  // Short and long names alternate, so the monument's text both grows and shrinks between
  // neighbours.
  const std::u32string names[] = {U"W", U"RUR", U"MAMMOTH PICTURES PRESENTS TODAY", U"A B",
                                  U"ALL OF THE WIDEST WORDS WE HAVE WWWWWWWWWWWWWWW"};
  std::vector<unsigned char> before = previewOf(names[0]);
  for (size_t k = 1; k < std::size(names); k++) {
    const std::vector<unsigned char> after = previewOf(names[k]);
    raster::nullRaster(true, true);
    // The new name is already laid out here, so its rectangle must also cover pixels that only the
    // previous name had lit.
    forceRasterMonument(false, true);
    int64_t changed = 0;
    for (int32_t y = 0; y < frame::ImageHei; y++) {
      for (int32_t x = 0; x < frame::ImageWid; x++) {
        const size_t i = size_t(y) * frame::ImageWid + x;
        if (before[i] == after[i]) continue;
        changed++;
        ASSERT_TRUE(raster::isMarked(1, x, y)) << x << " " << y << " after " << k;
      }
    }
    // Without enough changed pixels the check above would pass while proving nothing.
    EXPECT_GT(changed, 100) << k;
    before = after;
  }
  raster::RasterSubPixels = 1;
}

}  // namespace
}  // namespace distributor
