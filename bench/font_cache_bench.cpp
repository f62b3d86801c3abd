// The start-up cost of a chosen face at the 240-row box: the first start
// with a new face (bake, fill the gaps from the shipped font, write the
// cache) against a later one (read the cache and load it), and today's load
// of the shipped font for comparison. Prints the figures.
//
//   font_cache_bench [FAMILY STYLE]     (default: DejaVu Serif Book)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/font_cache.h"
#include "app/font_choice.h"
#include "app/installed_fonts.h"
#include "core/resources.h"
#include "text/cbf_font.h"
#include "text/character_tables.h"
#include "tools/cbf_baker.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename Work>
double medianMilliseconds(int runs, Work work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const Clock::time_point start = Clock::now();
    if (!work()) return -1;
    times.push_back(millisecondsSince(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string family = argc > 2 ? argv[1] : "DejaVu Serif";
  const std::string style = argc > 2 ? argv[2] : "Book";
  text::convertSpecialCaseTables();
  const std::optional<fonts::InstalledFace> face =
      fonts::findFace(fonts::installedFaces(), family, style);
  if (!face) {
    std::fprintf(stderr, "font_cache_bench: %s %s is not installed\n", family.c_str(), style.c_str());
    return 1;
  }
  const std::optional<std::vector<unsigned char>> shipped =
      resources::readResource("Font (Crawl)", "dat");
  if (!shipped) {
    std::fprintf(stderr, "font_cache_bench: the shipped crawl font is missing\n");
    return 1;
  }
  const std::filesystem::path cache =
      std::filesystem::temp_directory_path() / ("font_cache_bench." + std::to_string(getpid()));
  std::string error;

  // The parts of a first start, each once: they are seconds, not microseconds.
  Clock::time_point start = Clock::now();
  std::optional<std::vector<unsigned char>> baked =
      baker::bakeCbf(face->file, face->index, fonts::ChosenFontHeight, error);
  const double bake = millisecondsSince(start);
  if (!baked) {
    std::fprintf(stderr, "font_cache_bench: %s\n", error.c_str());
    return 1;
  }
  start = Clock::now();
  const bool merged = fonts::mergeMissingGlyphs(*baked, *shipped, error).has_value();
  const double merge = millisecondsSince(start);

  start = Clock::now();
  std::optional<std::vector<unsigned char>> first =
      fonts::fontForFace(*face, *shipped, cache.string(), error);
  const bool firstLoaded = first && cbf::prepareBitmapFont(*first);
  const double firstStart = millisecondsSince(start);

  const double secondStart = medianMilliseconds(9, [&] {
    std::optional<std::vector<unsigned char>> font =
        fonts::fontForFace(*face, *shipped, cache.string(), error);
    return font && cbf::prepareBitmapFont(*font);
  });
  const double shippedLoad = medianMilliseconds(9, [] { return !cbf::loadCbfCrawl(); });
  std::filesystem::remove_all(cache);
  if (!merged || !firstLoaded || secondStart < 0 || shippedLoad < 0) {
    std::fprintf(stderr, "font_cache_bench: %s\n", error.c_str());
    return 1;
  }

  std::printf("%s %s (%s), %d-row box, %zu bytes baked and merged\n", family.c_str(),
              style.c_str(), face->file.c_str(), fonts::ChosenFontHeight, first->size());
  std::printf("  first start (bake + merge + cache write + load): %9.1f ms\n", firstStart);
  std::printf("    of which the bake alone:                       %9.1f ms\n", bake);
  std::printf("    of which the merge with the shipped font:      %9.1f ms\n", merge);
  std::printf("  second start (cache read + load), median of 9:   %9.1f ms\n", secondStart);
  std::printf("  the shipped crawl font's load, median of 9:      %9.1f ms\n", shippedLoad);
  return 0;
}
