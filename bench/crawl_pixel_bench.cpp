// The crawl pixel loop at 1920 x 1080 (817 rows used): one full-render frame
// of the crawl's trapezoid at several crawl positions, drawn on one thread
// over a star buffer, in the program's crawl font (or, where the resources
// are missing, a 48-row font of anti-aliased rings).
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/frame_image.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "stages/crawl/crawl_stage.h"
#include "stages/crawl/starfield.h"
#include "text/cbf_font.h"
#include "text/cbf_writer.h"

namespace {

constexpr int32_t Height = 48;

// A letter-like ring with soft edges, its size varying with the code point.
cbf::CbfGlyph ringGlyph(int32_t code) {
  // Widths run from 18 to 34 columns: code 65 gives 18 + 65 % 17 = 32, so outer is 15 and inner
  // 7.5.
  cbf::CbfGlyph g;
  g.width = 18 + code % 17;
  const double cx = g.width / 2.0, cy = Height / 2.0, outer = g.width / 2.0 - 1, inner = outer / 2;
  for (int32_t row = 0; row < Height; row++)
    for (int32_t col = 0; col < g.width; col++) {
      // Row distance is scaled by width / Height, so the ring is an ellipse that fills the 48-row
      // box whatever the glyph's width.
      const double d = std::hypot((col + 0.5 - cx) * 1.0, (row + 0.5 - cy) * g.width / Height);
      // Ink ramps from 0 to 1 over one unit of distance at either edge; the smaller ramp wins,
      // leaving the middle and the corners empty.
      const double ink = std::min(std::clamp(outer - d, 0.0, 1.0), std::clamp(d - inner, 0.0, 1.0));
      g.coverage.push_back(uint8_t(ink * 255));
    }
  return g;
}

std::vector<unsigned char> makeFont() {
  // Slots are indexed by character code; those not set below stay without a glyph.
  std::vector<std::optional<cbf::CbfGlyph>> slots(128);
  for (int32_t c = 33; c < 127; c++) slots[c] = ringGlyph(c);
  cbf::CbfGlyph space;
  space.width = 14;
  space.coverage.assign(size_t(14 * Height), 0);
  slots[' '] = space;
  cbf::CbfGlyph empty;
  slots['\r'] = empty;
  std::vector<unsigned char> bytes = *cbf::writeCbf(Height, slots);
  cbf::prepareBitmapFont(bytes);
  return bytes;
}

std::vector<int32_t> crawlText() {
  const std::string paragraph =
      "The harbour lights are failing. Old keepers, working from a drowned tower, have "
      "charted a safe passage through the storm wall, and the news travels fast between the "
      "coastal towns while the long winter goes on. ";
  std::string s = "CHAPTER NINE\r\rTHE STORM WALL\r\r";
  while (s.size() < 2000) s += paragraph;
  std::vector<int32_t> text(s.begin(), s.end());
  // The layout call gets a bare pointer and no length, so the text carries its own terminating 0.
  text.push_back(0);
  return text;
}

// Owns the memory that cbf::CbfCrawl (with the ring font) and driver::CrawlBufferStars point into,
// so it must outlive every draw; drawCrawlFrame keeps it static and builds it once.
struct Scene {
  std::vector<unsigned char> rings;
  std::vector<unsigned char> stars;
  Scene() {
    frame::setImageWid(1920);
    frame::setImageHei(1080);
    frame::setImageHeiUsed(817);
    // A true result means the load failed. The replacement font has to be in place before the
    // layout below reads CbfCrawl.
    if (cbf::loadCbfCrawl()) {
      rings = makeFont();
      cbf::CbfCrawl = rings.data();
    }
    const std::vector<int32_t> text = crawlText();
    crawl::layoutCrawlText(text.data(), cbf::CbfCrawl);
    stars.assign(size_t(1920) * 1080 * 3, 40);
    driver::CrawlBufferStars = stars.data();
    driver::StarsImageReady = true;
    starfield::AutoStarfield = true;
    timeline::initTimeline();
  }
};

void drawCrawlFrame(benchmark::State& state) {
  static Scene scene;
  // The argument is in hundredths: 30 becomes 0.3.
  const double frac = state.range(0) / 100.0;
  crawl::applyCrawlState(19, frac);
  raster::nullRaster(true, true);
  crawl::forceRasterCrawl(false, true);
  raster::RasterSubPixels = 4;
  crawl::readyCrawlRowArray(4);
  PixelScratch scratch;
  unsigned char rgb[3][1920];
  int64_t pixels = 0;
  for (auto _ : state) {
    // The scratch outlives an iteration, and -1 matches no y, so no row is carried over from the
    // previous frame.
    scratch.crawlRow.row = -1;  // as every pass starts
    for (int32_t y = 0; y < frame::ImageHei; y++) {
      int32_t* row = raster::Raster[y];
      scratch.rowFlag = 0;
      // A row holds up to four half-open spans; one whose start is not below its end draws
      // nothing.
      for (int k = 0; k < 4; k++)
        for (int32_t x = raster::layerStarts(row, 1)[k]; x < raster::layerEnds(row, 1)[k]; x++) {
          crawl::drawCrawlPixelRender(&rgb[0][x], &rgb[1][x], &rgb[2][x], x, y, scratch);
          pixels++;
        }
    }
    benchmark::DoNotOptimize(rgb);
  }
  // The count runs over all iterations, hence the division.
  state.counters["pixels/frame"] = double(pixels) / double(state.iterations());
  state.counters["glyph rows"] = cbf::cbfHeight(cbf::CbfCrawl);
}
BENCHMARK(drawCrawlFrame)->Arg(0)->Arg(30)->Arg(70)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
