// Loading a bitmap font: conversion, repair and row checks, on the shipped
// crawl font and on a 100 KB font crafted so that every row of every glyph
// points at one long run of empty runs. The checks' work should follow the
// file's size, not slots x height x row length.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/resources.h"
#include "text/cbf_font.h"
#include "text/character_tables.h"

namespace {

void putLittleEndian(std::vector<unsigned char>& bytes, size_t offset, int32_t value) {
  for (int k = 0; k < 4; ++k) bytes[offset + k] = uint32_t(value) >> (8 * k) & 0xff;
}

// 20 glyphs of 1000 rows, 32767 columns wide, all rows sharing run data
// that begins with 8000 zero bytes (empty fill and literal runs).
std::vector<unsigned char> craftedFont() {
  const int32_t height = 1000;
  const int32_t slots = 20;
  const int32_t records = 8 + 4 * slots;
  const int32_t recordSize = 4 + 4 * height;
  const int32_t runData = records + slots * recordSize;
  std::vector<unsigned char> bytes(size_t(runData) + 8000, 0);
  putLittleEndian(bytes, 0, height);
  putLittleEndian(bytes, 4, slots);
  for (int32_t k = 0; k < slots; ++k) {
    const int32_t glyph = records + k * recordSize;
    putLittleEndian(bytes, 8 + 4 * size_t(k), glyph);
    putLittleEndian(bytes, size_t(glyph), 32767);
    for (int32_t j = 0; j < height; ++j) putLittleEndian(bytes, size_t(glyph) + 4 + 4 * j, runData);
  }
  for (int32_t column = 0; column < 32767; column += 255) bytes.push_back(255);
  bytes.push_back(0);
  return bytes;
}

void loadCopies(benchmark::State& state, const std::vector<unsigned char>& file) {
  text::convertSpecialCaseTables();
  for (auto _ : state) {
    std::vector<unsigned char> bytes = file;
    if (!cbf::prepareBitmapFont(bytes)) state.SkipWithError("font rejected");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void BM_LoadCrawlFont(benchmark::State& state) {
  const auto file = resources::readResource("Font (Crawl)", "dat");
  if (!file) {
    state.SkipWithError("Font (Crawl).dat not found");
    return;
  }
  loadCopies(state, *file);
}
BENCHMARK(BM_LoadCrawlFont)->Unit(benchmark::kMillisecond);

void BM_LoadCraftedFont(benchmark::State& state) { loadCopies(state, craftedFont()); }
BENCHMARK(BM_LoadCraftedFont)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
