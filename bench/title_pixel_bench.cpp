// The title pixel path at 1920 x 1080 (817 rows used): for one frame of the
// title's box at several viewing distances, the node rows of every image row
// and the coverage of every pixel, drawn on one thread with the sample count
// the workers would choose. Run with the characters' outline and core
// pieces cut once per layout (arg 1) and with every outline walked and every
// core rebuilt for each sample row (arg 0). Also the layout of a long title
// on the main thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/bench_scene.h"
#include "core/frame_image.h"
#include "core/raster.h"
#include "stages/crawl/crawl_state.h"
#include "stages/title/title_font.h"
#include "stages/title/title_pixel.h"
#include "stages/title/title_stage.h"
#include "text/stage_texts.h"

namespace {

// Built once for all benchmarks: the title font can be processed only once.
struct Scene {
  Scene() {
    bench::setUpFullHdFrame();
    bench::reportFailure(title::processTitleFont());
    bench::setStageText(texts::TitleText, "THE EMBER COAST");
    title::prepareToDrawTitleImage(frame::Planes, frame::PreviewRowBytes);
  }
};

const Scene& scene() {
  static const Scene built;
  return built;
}

// The workers' choice for a fine pass: 168 samples over the letters' height
// in pixels, 4 to 16 per axis.
int32_t titleSamples(double dist) {
  const double pixels = title::firstTitleCharHeight() * frame::ImageHeiUsed / dist;
  return std::clamp(int32_t(168 / pixels + 0.5), 4, 16);
}

void drawTitleFrame(benchmark::State& state) {
  scene();
  const double dist = state.range(0) / 10.0;
  title::TitlePiecesCached = false;
  if (state.range(1)) title::cacheTitlePieces();
  crawl::TitleDist = dist;
  crawl::TitleOpacity = 1;
  raster::RasterSubPixels_Title = titleSamples(dist);
  raster::nullRaster(true, true);
  title::forceRasterTitlePreview(false, true);
  auto scratch = std::make_unique<PixelScratch>();
  double sum = 0;
  int64_t pixels = 0;
  for (auto _ : state) {
    for (int32_t y = frame::ImageHeiLetterBox; y < frame::ImageHeiLetterBox + frame::ImageHeiUsed;
         y++) {
      int32_t* row = raster::Raster[y];
      scratch->rowFlag = 0;
      for (int k = 0; k < 4; k++)
        for (int32_t x = raster::layerStarts(row, 1)[k]; x < raster::layerEnds(row, 1)[k]; x++) {
          const title::TitleCoverage c = title::titleCoverage(x, y, *scratch);
          sum += c.cover + c.band;
          pixels++;
        }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["samples"] = raster::RasterSubPixels_Title;
  state.counters["pixels/frame"] = double(pixels) / double(state.iterations());
}
BENCHMARK(drawTitleFrame)
    ->ArgNames({"dist10", "cached"})
    ->ArgsProduct({{8, 20, 60, 150}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The layout of a 45-character title: every kerning advance searched over
// the outlines, several times over while the rows are broken.
void layOutLongTitle(benchmark::State& state) {
  scene();
  for (auto _ : state) {
    bench::setStageText(texts::TitleText, "LANTERNS OVER THE EMBER COAST AND SALT ROAD");
    title::prepareToDrawTitleImage(frame::Planes, frame::PreviewRowBytes);
    benchmark::DoNotOptimize(title::TitleChar[0].left);
  }
}
BENCHMARK(layOutLongTitle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
