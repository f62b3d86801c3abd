// The distributor pixel path at 1920 x 1080 (817 rows used), on one thread
// with 4 x 4 samples as a render draws it: the one-time pass of the whole
// static picture (also at 3840 x 2160, 1634 rows used), and the per-frame redraw of the moving beams' bands (their
// old and new positions, a twenty-fourth of a second apart), from the
// render's cache of the static picture (arg 1) or drawn in full (arg 0);
// and the main thread's fading copy of the buffered picture of stages 1 and 3
// (arg: the amount taken off; 0 times the intro's multiplying fade instead);
// and the memory the render's cache of the static picture takes at 1920 x
// 1080 and 3840 x 2160, sized and once the static picture is recorded in it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_scene.h"
#include "core/frame_image.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "stages/distributor/distributor_font.h"
#include "stages/distributor/distributor_pixel.h"
#include "stages/distributor/distributor_stage.h"
#include "stages/distributor/resource_images.h"
#include "text/stage_texts.h"

namespace {

struct Scene {
  Scene() {
    bench::setUpFullHdFrame();
    bench::reportFailure(distributor::processDistributorFont());
    bench::reportFailure(distributor::loadDistributorImages());
    bench::setStageText(texts::DistributorText, "SILVERPINE PICTURES");
    distributor::prepareToDrawDistributorImage(frame::Planes, frame::PreviewRowBytes);
    raster::RasterSubPixels = 4;
  }
};

const Scene& scene() {
  static const Scene built;
  return built;
}

// Draws the marked pixels of the high layer; returns how many.
int64_t drawMarked(PixelScratch& scratch, int64_t& sum) {
  int64_t pixels = 0;
  unsigned char r, g, b;
  for (int32_t y = 0; y < frame::ImageHei; y++) {
    int32_t* row = raster::Raster[y];
    scratch.rowFlag = 0;
    for (int k = 0; k < 4; k++)
      for (int32_t x = raster::layerStarts(row, 1)[k]; x < raster::layerEnds(row, 1)[k]; x++) {
        distributor::drawDistributorPixelRender(&r, &g, &b, x, y, scratch);
        sum += g;
        pixels++;
      }
  }
  return pixels;
}

// Sets the frame to width x height with used rows, and the scene's layout
// for it.
void setFrameSize(int32_t width, int32_t height, int32_t used) {
  frame::setImageWid(width);
  frame::setImageHei(height);
  frame::setImageHeiUsed(used);
  frame::createBitmap();
  distributor::prepareToDrawDistributorImage(frame::Planes, frame::PreviewRowBytes);
}

void staticPicture(benchmark::State& state) {
  scene();
  setFrameSize(int32_t(state.range(0)), int32_t(state.range(1)), int32_t(state.range(2)));
  driver::DistributorImageReady = false;
  distributor::setSearchlightAngles(0);
  raster::nullRaster(true, true);
  raster::forceRasterWholeImage(false, true);
  auto scratch = std::make_unique<PixelScratch>();
  int64_t sum = 0, pixels = 0;
  for (auto _ : state) pixels += drawMarked(*scratch, sum);
  benchmark::DoNotOptimize(sum);
  state.counters["pixels/s"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
  setFrameSize(1920, 1080, 817);
}
BENCHMARK(staticPicture)
    ->Args({1920, 1080, 817})
    ->Args({3840, 2160, 1634})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void beamBands(benchmark::State& state) {
  scene();
  if (state.range(1)) {
    distributor::allocateDistributorStillCache(frame::ImageWid, frame::ImageHei);
    driver::DistributorImageReady = false;
    raster::nullRaster(true, true);
    raster::forceRasterWholeImage(false, true);
    auto scratch = std::make_unique<PixelScratch>();
    int64_t sum = 0;
    drawMarked(*scratch, sum);
  } else {
    distributor::releaseDistributorStillCache();
  }
  driver::DistributorImageReady = true;
  distributor::setDistributorFade(1);
  const double t = state.range(0) / 10.0;  // seconds into the beams' motion
  raster::nullRaster(true, true);
  distributor::setSearchlightAngles(t);
  distributor::forceRasterSearchlight(false, true);
  distributor::setSearchlightAngles(t + 1 / 24.0);
  distributor::forceRasterSearchlight(false, true);
  state.counters["marked"] = double(raster::countMarked(1));
  auto scratch = std::make_unique<PixelScratch>();
  int64_t sum = 0, pixels = 0;
  for (auto _ : state) pixels += drawMarked(*scratch, sum);
  benchmark::DoNotOptimize(sum);
  state.counters["pixels/s"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(beamBands)->ArgsProduct({{0, 30, 60}, {0}})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(beamBands)
    ->ArgsProduct({{0, 30, 60}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

void stillCacheMemory(benchmark::State& state) {
  const int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
  for (auto _ : state) {
    if (!distributor::allocateDistributorStillCache(width, height)) state.SkipWithError("no memory");
    benchmark::ClobberMemory();
  }
  state.counters["MiB"] =
      double(distributor::distributorStillCacheBytes()) / (1024.0 * 1024.0);
  distributor::releaseDistributorStillCache();
}
BENCHMARK(stillCacheMemory)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The cache once the static picture is recorded in it, as a render's first
// frame leaves it.
void stillCacheFilled(benchmark::State& state) {
  scene();
  setFrameSize(int32_t(state.range(0)), int32_t(state.range(1)), int32_t(state.range(2)));
  driver::DistributorImageReady = false;
  distributor::setSearchlightAngles(0);
  raster::nullRaster(true, true);
  raster::forceRasterWholeImage(false, true);
  auto scratch = std::make_unique<PixelScratch>();
  int64_t sum = 0;
  for (auto _ : state) {
    if (!distributor::allocateDistributorStillCache(frame::ImageWid, frame::ImageHei))
      state.SkipWithError("no memory");
    drawMarked(*scratch, sum);
  }
  benchmark::DoNotOptimize(sum);
  const double bytes = double(distributor::distributorStillCacheBytes());
  state.counters["MiB"] = bytes / (1024.0 * 1024.0);
  state.counters["B/px"] = bytes / (double(frame::ImageWid) * frame::ImageHei);
  distributor::releaseDistributorStillCache();
  setFrameSize(1920, 1080, 817);
}
BENCHMARK(stillCacheFilled)
    ->Args({1920, 1080, 817})
    ->Args({3840, 2160, 1634})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void fadeCopy(benchmark::State& state) {
  scene();
  std::vector<unsigned char> buffer(size_t(frame::ImageWid) * frame::ImageHei * 3);
  for (size_t i = 0; i < buffer.size(); i++) buffer[i] = (unsigned char)(i * 37 % 251);
  const int amount = int(state.range(0));
  for (auto _ : state) {
    // The intro's multiplying fade of the same size beside it (arg 0).
    if (amount > 0)
      frame::copyBufferToImageWithSubtractiveFade(buffer.data(), amount);
    else
      frame::copyBufferToImageWithMultFade(buffer.data(), 0.5);
    benchmark::ClobberMemory();
  }
  state.counters["bytes/s"] =
      benchmark::Counter(double(buffer.size()) * double(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(fadeCopy)->Arg(110)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
