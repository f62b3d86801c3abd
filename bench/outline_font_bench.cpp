// Start-up processing of the three built-in outline fonts: the table check,
// the code conversion and the glyph records, each on a fresh copy of the
// table as the program holds it before start-up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "stages/distributor/distributor_font.h"
#include "stages/filmco/film_co_font.h"
#include "stages/title/title_font.h"

namespace {

// Processing rewrites the codes in place, so every round works on a copy of
// the table taken before anything processed it.
template <class Record>
void processCopies(benchmark::State& state, const double* builtIn, int32_t count,
                   Message (*process)(double*, int32_t, std::vector<Record>&, int32_t&)) {
  const std::vector<double> unprocessed(builtIn, builtIn + count);
  for (auto _ : state) {
    std::vector<double> table = unprocessed;
    std::vector<Record> glyphs;
    int32_t glyphCount = 0;
    if (process(table.data(), count, glyphs, glyphCount)) state.SkipWithError("table refused");
    benchmark::DoNotOptimize(glyphs.data());
  }
}

void BM_DistributorFont(benchmark::State& state) {
  processCopies(state, distributor::DistributorFont, distributor::DistributorFont_elementCount,
                distributor::processDistributorFontTable);
}
BENCHMARK(BM_DistributorFont)->Unit(benchmark::kMicrosecond);

void BM_FilmCoFont(benchmark::State& state) {
  processCopies(state, filmco::FilmCoFont, filmco::FilmCoFont_elementCount,
                filmco::processFilmCoFontTable);
}
BENCHMARK(BM_FilmCoFont)->Unit(benchmark::kMicrosecond);

void BM_TitleFont(benchmark::State& state) {
  processCopies(state, title::TitleFont, title::TitleFont_elementCount,
                title::processTitleFontTable);
}
BENCHMARK(BM_TitleFont)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
