#include "stages/distributor/distributor_pixel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/frame_image.h"
#include "core/frame_size_testing.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "stages/distributor/dist_info.h"
#include "stages/distributor/distributor_fade.h"
#include "stages/distributor/distributor_font.h"
#include "stages/distributor/distributor_pictures.h"
#include "stages/distributor/monument_layout.h"
#include "stages/distributor/monument_test_glyphs.h"
#include "stages/distributor/monument_view.h"
#include "stages/distributor/distributor_stage.h"
#include "stages/distributor/resource_images.h"
#include "stages/distributor/searchlights.h"
#include "stages/distributor/tower.h"
#include "text/cbf_font.h"
#include "text/cbf_writer.h"
#include "text/character_tables.h"
#include "text/long_string_testing.h"
#include "text/stage_texts.h"

namespace distributor {
namespace {

// Frame 320 x 136 with 102 rows used: 17 letterbox rows above and below.
constexpr int32_t Wid = 320, Hei = 136, Used = 102, Box = 17;

void fill(PlaneImage& image, int32_t width, int32_t height, int32_t planeCount,
          const unsigned char level[3]) {
  image.width = width;
  image.height = height;
  image.rowBytes = (width + 15) / 16 * 16;
  image.planeCount = planeCount;
  const size_t plane = size_t(image.rowBytes) * size_t(height);
  image.pixels.assign(plane * size_t(planeCount), 0);
  for (int c = 0; c < 3; c++) {
    image.planes[c] = c < planeCount ? image.pixels.data() + plane * size_t(c) : nullptr;
    if (c < planeCount) std::fill(image.planes[c], image.planes[c] + plane, level[c]);
  }
}

struct Pixel {
  unsigned char r, g, b;
};

// The logo of the fixture font over plain pictures: the backdrop and its
// mask at twice the frame's resolution, so that the samples of one pixel
// see two mask columns.
class DistributorPixelTest : public ::testing::Test {
 protected:
  DistributorPixelTest() {
    const unsigned char sky[3] = {30, 120, 200}, open[3] = {255, 255, 255},
                        towerGrey[3] = {60, 77, 90};
    fill(backdrop, 2 * Wid, 2 * Used, 3, sky);
    fill(mask, 2 * Wid, 2 * Used, 1, open);
    fill(tower, TowerBitmapWid, TowerBitmapHei, 3, towerGrey);
    fill(towerMask, TowerBitmapWid, TowerBitmapHei, 1, open);
    record();
    layOutMonument(font.set(), text::testing::longStr(U"TOT").data());
    raster::RasterSubPixels = 4;
    setSearchlightAngles(6);
    DistributorFade = 0;
    driver::DistributorImageReady = false;
  }
  ~DistributorPixelTest() override {
    layOutMonument({}, text::testing::longStr(U"").data());
    recordDistributorPictures({}, {}, {}, {});
    raster::RasterSubPixels = 1;
    DistributorFade = 0;
    driver::DistributorImageReady = false;
    setSearchlightAngles(6);
  }

  void record() { recordDistributorPictures(backdrop, mask, tower, towerMask); }

  Pixel draw(int32_t column, int32_t row, bool fullRender = false) {
    Pixel p{1, 2, 3};
    drawDistributorPixel(&p.r, &p.g, &p.b, column, row, *scratch, fullRender);
    return p;
  }

  std::vector<unsigned char> drawFrame(bool fullRender) {
    std::vector<unsigned char> grey(size_t(Wid) * Hei);
    for (int32_t row = 0; row < Hei; row++)
      for (int32_t column = 0; column < Wid; column++) {
        const Pixel p = draw(column, row, fullRender);
        EXPECT_TRUE(p.r == p.g && p.g == p.b) << column << " " << row;
        grey[size_t(row) * Wid + column] = p.g;
      }
    return grey;
  }

  // The pixel under screen point (x, y).
  static int32_t columnOf(double x) { return int32_t((x + 1.175) / 2.35 * frame::ImageWid); }
  static int32_t rowOf(double y) {
    return int32_t(frame::ImageHeiLetterBox + (0.5 - y) * frame::ImageHeiUsed);
  }

  // Far and near light at the pixel's centre.
  static double farAt(int32_t column, int32_t row, bool near = false) {
    double r = 0, g = 0, b = 0;
    searchlightCalc(r, g, b, near, true, frame::pixelToScreenX(column + 0.5),
                    frame::pixelToScreenY(row + 0.5), 1);
    return g;
  }

  // A time at which a far beam lights the pixel and the near one does not.
  static double timeLighting(int32_t column, int32_t row) {
    for (double t = 0; t < 7; t += 0.05) {
      setSearchlightAngles(t);
      if (farAt(column, row) > 0.05 && farAt(column, row, true) == 0) return t;
    }
    ADD_FAILURE() << "no beam reaches " << column << " " << row;
    return 0;
  }

  ScopedFrameSize size{Wid, Hei, Used};
  testing::TestMonumentFont font;
  PlaneImage backdrop, mask, tower, towerMask;
  std::unique_ptr<PixelScratch> scratch = std::make_unique<PixelScratch>();
};

TEST_F(DistributorPixelTest, LetterboxRowsAreBlack) {
  for (int32_t row : {0, Box - 1, Box + Used, Hei - 1})
    for (int32_t column : {0, Wid / 2, Wid - 1}) {
      const Pixel p = draw(column, row);
      EXPECT_EQ(p.r + p.g + p.b, 0) << column << " " << row;
    }
  EXPECT_GT(draw(0, Box).g, 0);
}

TEST_F(DistributorPixelTest, AFacePixelShowsOnlyTheFaceColour) {
  // The middle of the first T's stem, well inside its face.
  double x = -1 + 1 * (2 / 6.375), y = 0.2;  // monument point
  const double mx = x;
  distributorFwdPerspective(x, y);
  const int32_t column = columnOf(x), row = rowOf(y);
  ASSERT_GT(mx, -1);
  setSearchlightAngles(timeLighting(column, row));
  // The face colour of the pixel's last sample; no sky, no far beam.
  const double lastX = frame::pixelToScreenX(column + 0.875);
  const double lastY = frame::pixelToScreenY(row + 0.875);
  EXPECT_EQ(draw(column, row).g, (unsigned char)distributorTextColorG(lastX, lastY));
  // The same beam does light the sky.
  const int32_t skyColumn = columnOf(-1.0);
  EXPECT_GT(draw(skyColumn, Box + 5).g, 0);
}

TEST_F(DistributorPixelTest, BeamsNeedEverySampleOpen) {
  const int32_t column = columnOf(-1.0), row = Box + 5;  // sky, far from the monument
  setSearchlightAngles(timeLighting(column, row));
  const unsigned char lit = draw(column, row).g;
  EXPECT_GT(lit, 120);
  // One mask column of the pixel's right half just below fully open.
  for (int32_t r = 0; r < mask.height; r++)
    mask.planes[0][r * mask.rowBytes + 2 * column + 1] = 254;
  EXPECT_EQ(draw(column, row).g, 120);
}

TEST_F(DistributorPixelTest, TheTowerCoversBeamsAndMonument) {
  const int32_t left = columnOf(TowerLeft) + 1, right = columnOf(TowerRight) - 1;
  const int32_t top = rowOf(TowerTop) + 1, bottom = rowOf(TowerBottom) - 1;
  ASSERT_LT(left, right);
  for (double t : {0.0, 1.3, 4.1}) {
    setSearchlightAngles(t);
    for (int32_t row = top; row <= bottom; row++)
      for (int32_t column = left; column <= right; column++)
        ASSERT_EQ(draw(column, row).g, 77) << column << " " << row;
  }
}

TEST_F(DistributorPixelTest, TheFadeTakesItsAmountOffAfterTheStaticPicture) {
  const unsigned char closed[3] = {0, 0, 0}, bright[3] = {255, 200, 255};
  fill(mask, 2 * Wid, 2 * Used, 1, closed);
  fill(backdrop, 2 * Wid, 2 * Used, 3, bright);
  record();
  setDistributorFade(0);
  ASSERT_EQ(DistributorFade, 220);
  const int32_t column = columnOf(-1.0), row = Box + 5;
  EXPECT_EQ(draw(column, row, true).g, 200);  // the static picture is drawn unfaded
  driver::DistributorImageReady = true;
  EXPECT_EQ(draw(column, row, true).g, 0);
  EXPECT_EQ(draw(column, row, false).g, 200);  // the preview is never faded
}

TEST_F(DistributorPixelTest, FadedFramesAreTheFullPictureFaded) {
  // Every stored pixel is grey (checked by drawFrame) and, once the static
  // picture is buffered, a render frame is the preview's picture less the fade.
  setSearchlightAngles(2.2);
  const std::vector<unsigned char> full = drawFrame(false);
  driver::DistributorImageReady = true;
  for (double strength : {0.0, 0.5, 1.0}) {
    setDistributorFade(strength);
    const std::vector<unsigned char> faded = drawFrame(true);
    for (size_t i = 0; i < full.size(); i++)
      ASSERT_EQ(faded[i], std::max(0, full[i] - DistributorFade))
          << i << " fade " << DistributorFade;
  }
}

TEST_F(DistributorPixelTest, BufferedPictureAndRedrawnBandsMakeTheFullFrame) {
  // As the render does it: the static picture (only the steady beam) drawn
  // once, then per frame the buffer faded plus the moving beams' bands
  // redrawn from the cached still parts. The reference is drawn without the cache.
  allocateDistributorStillCache(Wid, Hei);
  const std::vector<unsigned char> still = drawFrame(true);
  driver::DistributorImageReady = true;
  for (double t : {0.4, 3.0, 5.9}) {
    setSearchlightAngles(t);
    setDistributorFade(0.7);
    std::vector<unsigned char> frame(still.size());
    for (size_t i = 0; i < still.size(); i++) frame[i] = std::max(0, still[i] - DistributorFade);
    raster::nullRaster(true, true);
    forceRasterSearchlight(false, true);
    for (int32_t row = 0; row < Hei; row++) {
      int32_t* spans = raster::Raster[row];
      for (int k = 0; k < 4; k++)
        for (int32_t c = raster::layerStarts(spans, 1)[k]; c < raster::layerEnds(spans, 1)[k]; c++)
          frame[size_t(row) * Wid + c] = draw(c, row, true).g;
    }
    raster::nullRaster(true, true);
    DistributorStillRecords cache;
    cache.swap(DistributorStillCache);
    ASSERT_EQ(frame, drawFrame(true)) << "t " << t;
    cache.swap(DistributorStillCache);
  }
  releaseDistributorStillCache();
}

TEST_F(DistributorPixelTest, TheInformationLineCoversAllButTheFade) {
  // A bitmap font whose glyphs are solid: a pixel inside a character's box
  // is fully covered.
  std::vector<std::optional<cbf::CbfGlyph>> slots(0x80);
  slots['I'] = cbf::CbfGlyph{6, std::vector<uint8_t>(60, 255)};
  slots['a'] = cbf::CbfGlyph{6, std::vector<uint8_t>(60, 255)};
  slots[' '] = cbf::CbfGlyph{3, std::vector<uint8_t>(30, 0)};
  slots[1] = cbf::CbfGlyph{4, std::vector<uint8_t>(40, 255)};
  text::convertSpecialCaseTables();
  std::optional<std::vector<unsigned char>> font = cbf::writeCbf(10, slots);
  ASSERT_TRUE(font && cbf::prepareBitmapFont(*font));
  const cbf::Cbf saved = cbf::CbfDistInfo;
  cbf::CbfDistInfo = font->data();
  const std::vector<int32_t> line = text::testing::longStr(U"II a");
  text::copyTextLong(texts::DistInfoText, line.data(), text::DistInfoCapacity);
  ASSERT_FALSE(prepareDistInfoChars().has_value());

  const unsigned char white[3] = {255, 255, 255};
  fill(backdrop, 2 * Wid, 2 * Used, 3, white);
  record();
  // Large enough that a pixel fits between the small letters' top and the capitals'.
  ScopedFrameSize large(1920, 1080, 817);
  const double middle = (DistInfoTop + DistInfoBottom) / 2;
  const int32_t row = rowOf(middle);
  const int32_t capital = columnOf((DistInfoChar[0].left + DistInfoChar[0].right) / 2);
  const int32_t small = columnOf((DistInfoChar[3].left + DistInfoChar[3].right) / 2);
  for (double t : {0.0, 2.5}) {
    setSearchlightAngles(t);
    EXPECT_EQ(draw(capital, row).g, 132);
    EXPECT_EQ(draw(small, row).g, 132);
    // Between the small letters' top and the capitals' only capitals are drawn.
    const int32_t high = rowOf((DistInfoTop + DistInfoLowerTop) / 2);
    EXPECT_EQ(draw(small, high).g, 255);
    EXPECT_EQ(draw(capital, high).g, 132);
  }
  driver::DistributorImageReady = true;
  DistributorFade = 100;
  EXPECT_EQ(draw(capital, row, true).g, 32);

  texts::DistInfoText[0] = 0;
  prepareDistInfoChars();
  cbf::CbfDistInfo = saved;
}

// Every record comes back as it was kept, packed into its slot or kept in
// its row's list, and a later record of the same pixel replaces it.
TEST(DistributorStillRecordsTest, RecordsComeBackExactly) {
  ScopedFrameSize size(Wid, Hei, Used);
  ASSERT_TRUE(allocateDistributorStillCache(Wid, Hei));
  const struct {
    CachedStill still;
    double base;  // what comes back: the finished colour is cut to its byte
  } cases[] = {
      {{0, 0}, 0},                  // finished black
      {{255, 0}, 255},              // finished white
      {{131.75, 0}, 131},           // finished, cut as the stored byte is
      {{2040 / 16.0, 1}, 127.5},    // open sky, a 4 x 4 sum
      {{4080 / 16.0, -1}, 255},     // open sky under the tower or the near beam
      {{0, 1}, 0},                  // black sky
      {{100.1, 1}, 100.1},          // not a sixteenth: kept whole
      {{77.3125, 0.4375}, 77.3125},  // a partly covered sky pixel
      {{12.5, -0.75}, 12.5},        // the same under an overlay
  };
  const int32_t row = Box + 3;
  // Columns from the right, so that the row's list is not filled in order.
  for (int32_t k = 0; k < int32_t(std::size(cases)); k++)
    keepStillRecord(Wid - 1 - 7 * k, row, cases[k].still);
  for (int32_t k = 0; k < int32_t(std::size(cases)); k++) {
    const CachedStill back = recordedStillAt(Wid - 1 - 7 * k, row);
    EXPECT_EQ(back.base, cases[k].base) << k;
    EXPECT_EQ(back.bgOpen, cases[k].still.bgOpen) << k;
  }
  EXPECT_FALSE(recordedStillAt(Wid - 2, row).filled());  // never kept
  EXPECT_FALSE(recordedStillAt(0, row + 1).filled());

  // Drawn again: packed over kept, and kept over packed.
  keepStillRecord(Wid - 1 - 7 * 6, row, {3, 1});
  keepStillRecord(Wid - 1, row, {5.5, 0.25});
  EXPECT_EQ(recordedStillAt(Wid - 1 - 7 * 6, row).base, 3);
  EXPECT_EQ(recordedStillAt(Wid - 1, row).base, 5.5);
  EXPECT_EQ(recordedStillAt(Wid - 1, row).bgOpen, 0.25);
  EXPECT_EQ(recordedStillAt(Wid - 1 - 7, row).base, 255);  // its neighbour unchanged

  // A cache of another frame size holds nothing for this one.
  ScopedFrameSize other(Wid * 2, Hei, Used);
  EXPECT_FALSE(distributorStillCacheFits(Wid - 1, row));
  EXPECT_FALSE(recordedStillAt(Wid - 1, row).filled());
  releaseDistributorStillCache();
  EXPECT_EQ(DistributorStillCache.slots.size(), 0u);
}

// The pictures loaded before are put back for the tests after the one that
// holds this; moved, so that their planes still point into their pixels.
struct KeptPictures {
  PlaneImage* live[4] = {&BackdropBitmap, &TowerBitmap, &TowerMaskBitmap,
                         &SearchlightMaskBitmap};
  PlaneImage images[4];
  int32_t width = DistributorBackdropWid, height = DistributorBackdropHei;
  KeptPictures() {
    for (int k = 0; k < 4; k++) std::swap(images[k], *live[k]);
  }
  ~KeptPictures() {
    for (int k = 0; k < 4; k++) std::swap(images[k], *live[k]);
    DistributorBackdropWid = width, DistributorBackdropHei = height;
  }
};

// The render's way at 1920 x 1080 with the built pictures and font: the
// static picture drawn once into the cache, then each frame the buffer
// faded and the beams' bands redrawn from the cached still parts. Every
// byte must be that of the frame drawn in full without the cache.
TEST(DistributorStillCacheTest, RedrawnBandsAtFullHdMatchTheFrameDrawnInFull) {
  ScopedFrameSize size(1920, 1080, 817);
  KeptPictures kept;
  text::convertSpecialCaseTables();
  if (DistributorGlyph.empty()) {
    ASSERT_FALSE(processDistributorFont().has_value());
  }
  ASSERT_FALSE(loadDistributorImages().has_value());
  const std::vector<int32_t> name = text::testing::longStr(U"HARBOUR LIGHT PICTURES");
  text::copyTextLong(texts::DistributorText, name.data(), text::DistributorCapacity);
  prepareToDrawDistributorImage(nullptr, 0);
  raster::RasterSubPixels = 4;
  driver::DistributorImageReady = false;
  setSearchlightAngles(0);
  auto scratch = std::make_unique<PixelScratch>();
  const int32_t wid = frame::ImageWid, hei = frame::ImageHei;
  auto drawFrame = [&] {
    std::vector<unsigned char> grey(size_t(wid) * hei);
    unsigned char r, g, b;
    for (int32_t row = 0; row < hei; row++)
      for (int32_t column = 0; column < wid; column++) {
        drawDistributorPixelRender(&r, &g, &b, column, row, *scratch);
        grey[size_t(row) * wid + column] = g;
      }
    return grey;
  };
  ASSERT_TRUE(allocateDistributorStillCache(wid, hei));
  const std::vector<unsigned char> still = drawFrame();
  driver::DistributorImageReady = true;
  // The monument's screen box, where the far beams cross the gaps between letters.
  const int32_t left = int32_t(frame::screenToPixelX(-0.38));
  const int32_t right = int32_t(frame::screenToPixelX(0.71667));
  const int32_t top = int32_t(frame::screenToPixelY(0.47333));
  const int32_t bottom = int32_t(frame::screenToPixelY(-0.34));
  const struct {
    double seconds, fade;
  } frames[] = {{0.5, 1.0}, {2.9, 0.9}, {4.4, 0.8}};
  for (const auto& f : frames) {
    setSearchlightAngles(f.seconds);
    setDistributorFade(f.fade);
    std::vector<unsigned char> frame(still.size());
    for (size_t i = 0; i < still.size(); i++) frame[i] = std::max(0, still[i] - DistributorFade);
    raster::nullRaster(true, true);
    forceRasterSearchlight(false, true);
    unsigned char r, g, b;
    for (int32_t row = 0; row < hei; row++) {
      int32_t* spans = raster::Raster[row];
      for (int k = 0; k < 4; k++)
        for (int32_t c = raster::layerStarts(spans, 1)[k]; c < raster::layerEnds(spans, 1)[k];
             c++) {
          drawDistributorPixelRender(&r, &g, &b, c, row, *scratch);
          frame[size_t(row) * wid + c] = g;
        }
    }
    raster::nullRaster(true, true);
    DistributorStillRecords cache;
    cache.swap(DistributorStillCache);
    const std::vector<unsigned char> full = drawFrame();
    cache.swap(DistributorStillCache);
    int64_t differing = 0, beamedMonument = 0;
    for (int32_t row = 0; row < hei; row++)
      for (int32_t column = 0; column < wid; column++) {
        const size_t i = size_t(row) * wid + column;
        differing += frame[i] != full[i];
        const bool inMonument = column >= left && column <= right && row >= top && row <= bottom;
        beamedMonument += inMonument && full[i] > std::max(0, still[i] - DistributorFade);
      }
    EXPECT_EQ(differing, 0) << "t " << f.seconds;
    EXPECT_GT(beamedMonument, 1000) << "t " << f.seconds;  // the beams do cross the monument
  }
  releaseDistributorStillCache();
  driver::DistributorImageReady = false;
  DistributorFade = 0;
  raster::RasterSubPixels = 1;
  texts::DistributorText[0] = 0;
  recordDistributorPictures({}, {}, {}, {});
  layOutMonument({}, text::testing::longStr(U"").data());
  setSearchlightAngles(6);
}

// The letter test's inside grids and bevel-free cells, the side search's
// skip of characters right of the sample, and the monument's clear cells
// are shortcuts with an exact twin: without them (no grid cells, no skip)
// every pixel must come out the same, in the preview
// (every beam) and in the render's static picture, for names of one short
// row, of many rows, and of other scripts, with and without an
// information line.
TEST(DistributorShortcutTest, FramesWithoutTheShortcutsAreTheSame) {
  ScopedFrameSize size(480, 270, 204);
  KeptPictures kept;
  text::convertSpecialCaseTables();
  if (DistributorGlyph.empty()) {
    ASSERT_FALSE(processDistributorFont().has_value());
  }
  ASSERT_FALSE(loadDistributorImages().has_value());
  const cbf::Cbf savedInfoFont = cbf::CbfDistInfo;
  if (!cbf::CbfDistInfo) {
    ASSERT_FALSE(cbf::loadCbfDistInfo().has_value());
  }
  raster::RasterSubPixels = 4;
  driver::DistributorImageReady = false;
  setSearchlightAngles(2.5);
  DistributorFade = 0;
  const struct {
    std::u32string name, info;
  } layouts[] = {
      {U"NORTHWIND", U"A Northwind Release"},
      {U"THE WANDERING COMPANY OF LANTERN BEARERS AND MAKERS OF MOVING PICTURES", U""},
      {U"\u03A8\u03A5\u03A7\u0397 \u0424\u0418\u041B\u042C\u041C 1984", U"Distributed in 2027"},
      {U"OQ&SG", U""},
  };
  auto scratch = std::make_unique<PixelScratch>();
  auto drawFrame = [&](bool fullRender) {
    std::vector<unsigned char> grey;
    unsigned char r, g, b;
    for (int32_t row = 0; row < frame::ImageHei; row++)
      for (int32_t column = 0; column < frame::ImageWid; column++) {
        drawDistributorPixel(&r, &g, &b, column, row, *scratch, fullRender);
        grey.push_back(g);
      }
    return grey;
  };
  for (const auto& layout : layouts) {
    const std::vector<int32_t> name = text::testing::longStr(layout.name);
    const std::vector<int32_t> info = text::testing::longStr(layout.info);
    text::copyTextLong(texts::DistributorText, name.data(), text::DistributorCapacity);
    text::copyTextLong(texts::DistInfoText, info.data(), text::DistInfoCapacity);
    ASSERT_EQ(prepareDistInfoChars(), std::nullopt);
    prepareToDrawDistributorImage(nullptr, 0);
    ASSERT_GT(DistributorRows, 0);
    const std::vector<unsigned char> preview = drawFrame(false), still = drawFrame(true);
    // The same layout without its shortcuts.
    std::vector<geometry::InsideGrid> grids(MonumentGlyphGrids.size());
    grids.swap(MonumentGlyphGrids);
    std::vector<std::vector<uint64_t>> clear(MonumentBevelClear.size());
    clear.swap(MonumentBevelClear);
    MonumentReachGrid reach;
    std::swap(reach, MonumentReach);
    for (int32_t i = 0; i < DistributorRow[DistributorRows - 1].end; i++)
      DistributorChar[i].sideLeft = -1e300;
    EXPECT_EQ(drawFrame(false), preview) << std::string(layout.name.begin(), layout.name.end());
    EXPECT_EQ(drawFrame(true), still) << std::string(layout.name.begin(), layout.name.end());
    grids.swap(MonumentGlyphGrids);
    clear.swap(MonumentBevelClear);
    std::swap(reach, MonumentReach);
  }
  raster::RasterSubPixels = 1;
  texts::DistributorText[0] = 0;
  texts::DistInfoText[0] = 0;
  ASSERT_EQ(prepareDistInfoChars(), std::nullopt);
  cbf::CbfDistInfo = savedInfoFont;
  recordDistributorPictures({}, {}, {}, {});
  layOutMonument({}, text::testing::longStr(U"").data());
  setSearchlightAngles(6);
}

uint64_t fnv1a(const std::vector<unsigned char>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Frames of a Greek and a Cyrillic name with the built pictures and font,
// drawn in full as the render draws them, compared by hash with the
// committed ones. The stage draws nothing at random, so no seed is needed.
// Regenerate only on purpose (TITLEGEN_UPDATE_GOLDEN=1), saying why in the
// commit.
TEST(DistributorGoldenFrameTest, GreekAndCyrillicNamesAreDrawnAsCommitted) {
  ScopedFrameSize size(640, 272, 272);
  KeptPictures kept;
  text::convertSpecialCaseTables();
  if (DistributorGlyph.empty()) {
    ASSERT_FALSE(processDistributorFont().has_value());
  }
  ASSERT_FALSE(loadDistributorImages().has_value());
  raster::RasterSubPixels = 4;
  driver::DistributorImageReady = false;
  setSearchlightAngles(2.5);
  DistributorFade = 0;
  const struct {
    const char* label;
    std::u32string name;
  } names[] = {
      {"greek", U"\u0391\u0398\u0397\u039D\u0391 \u03A8\u03A5\u03A7\u0397 "
                U"\u039E\u0395\u039D\u039F\u03A6\u03A9\u039D"},
      {"cyrillic", U"\u041C\u041E\u0421\u041A\u0412\u0410 \u0424\u0418\u041B\u042C\u041C "
                   U"\u0402\u0423\u0420\u0402\u0415\u0412\u0414\u0410\u041D"},
  };
  auto scratch = std::make_unique<PixelScratch>();
  std::string actual;
  for (const auto& n : names) {
    const std::vector<int32_t> name = text::testing::longStr(n.name);
    text::copyTextLong(texts::DistributorText, name.data(), text::DistributorCapacity);
    prepareToDrawDistributorImage(nullptr, 0);
    std::vector<unsigned char> rgb;
    unsigned char r, g, b;
    for (int32_t row = 0; row < frame::ImageHei; row++)
      for (int32_t column = 0; column < frame::ImageWid; column++) {
        drawDistributorPixelRender(&r, &g, &b, column, row, *scratch);
        rgb.insert(rgb.end(), {r, g, b});
      }
    actual += std::string(n.label) + " " + std::to_string(fnv1a(rgb)) + "\n";
  }
  raster::RasterSubPixels = 1;
  texts::DistributorText[0] = 0;
  recordDistributorPictures({}, {}, {}, {});
  layOutMonument({}, text::testing::longStr(U"").data());
  setSearchlightAngles(6);
  const std::string golden = std::string(TITLEGEN_SOURCE_RESOURCES) +
                             "/../stages/distributor/distributor_golden_frames.txt";
  if (std::getenv("TITLEGEN_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << actual;
    GTEST_SKIP() << "golden frames rewritten";
  }
  std::ifstream in(golden, std::ios::binary);
  const std::string committed((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
  EXPECT_EQ(actual, committed);
}

}  // namespace
}  // namespace distributor
