// Compares PNG compression settings on real frames: reads the BMP frame
// files of a folder (every Nth), encodes each at several zlib levels and
// filter choices, and prints the encoding time per frame and the bytes.
// The frames' own setting was picked from these figures. Then it prints
// what the frames take packed as they wait for an encoder, and what packing
// and unpacking their rows cost against the plain interleave.
#include <CLI/CLI.hpp>
#include <spng.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output/packed_frame.h"
#include "output/png_writer.h"

namespace fs = std::filesystem;

namespace {

struct Planes {
  int width = 0, height = 0;
  std::vector<unsigned char> data;  // red, green, blue planes
};

Planes readBmp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  Planes p;
  auto word = [&](size_t at) {
    return int(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 | uint8_t(bytes[at + 2]) << 16 |
               uint8_t(bytes[at + 3]) << 24);
  };
  p.width = word(18);
  p.height = word(22);
  const size_t row = 4 * ((3 * size_t(p.width) + 3) / 4), plane = size_t(p.width) * p.height;
  p.data.resize(plane * 3);
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++) {
      const char* px = bytes.data() + 54 + row * (p.height - 1 - y) + 3 * x;
      for (int c = 0; c < 3; c++) p.data[c * plane + size_t(y) * p.width + x] = uint8_t(px[2 - c]);
    }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"PNG settings on real frames: encoding time and size."};
  std::string folder;
  int every = 10;
  int rounds = 5;
  app.add_option("folder", folder, "Folder of BMP frame files")->required();
  app.add_option("--every", every, "Take every Nth frame");
  app.add_option("--rounds", rounds, "Time every setting this many times, in turn, and print the median")
      ->check(CLI::Range(1, 100));
  CLI11_PARSE(app, argc, argv);

  std::vector<fs::path> names;
  for (auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".bmp") names.push_back(entry.path());
  std::sort(names.begin(), names.end());
  std::vector<Planes> frames;
  for (size_t i = 0; i < names.size(); i += size_t(every)) frames.push_back(readBmp(names[i]));
  if (frames.empty()) return 1;

  const struct {
    const char* name;
    int filters;
  } filters[] = {{"none", SPNG_FILTER_CHOICE_NONE},
                 {"sub", SPNG_FILTER_CHOICE_SUB},
                 {"up", SPNG_FILTER_CHOICE_UP},
                 {"paeth", SPNG_FILTER_CHOICE_PAETH},
                 {"all", SPNG_FILTER_CHOICE_ALL}};
  struct Setting {
    int level, strategy, filters;
    const char *strategyName, *filterName;
  };
  std::vector<Setting> settings;
  for (int level : {1, 2, 3, 6})
    for (const auto& f : filters)
      settings.push_back({level, Z_DEFAULT_STRATEGY, f.filters, "default", f.name});
  // Run-length matching looks only one pixel back, so only the filters that
  // turn repeats into runs are worth pairing with it; its level changes
  // nothing but the header.
  for (const auto& f : filters)
    settings.push_back({1, Z_RLE, f.filters, "rle", f.name});
  // Huffman codes alone, and fixed codes, to see what the matching and the
  // codes' tables cost.
  settings.push_back({1, Z_HUFFMAN_ONLY, SPNG_FILTER_CHOICE_NONE, "huffman", "none"});
  settings.push_back({1, Z_HUFFMAN_ONLY, SPNG_FILTER_CHOICE_UP, "huffman", "up"});
  settings.push_back({1, Z_FIXED, SPNG_FILTER_CHOICE_NONE, "fixed", "none"});
  std::printf("%zu frames of %d x %d\nlevel  strategy  filters  ms/frame  MB/frame\n",
              frames.size(), frames[0].width, frames[0].height);
  const std::string scratch = (fs::temp_directory_path() / "titlegen_png_bench.png").string();
  // The settings take turns, round after round, so that a machine whose
  // speed drifts slows them all alike; the median of each is printed.
  std::vector<std::vector<double>> times(settings.size());
  std::vector<uint64_t> bytes(settings.size());
  for (int round = 0; round < rounds; round++)
    for (size_t i = 0; i < settings.size(); i++) {
      const png::Compression compression{settings[i].level, settings[i].strategy,
                                         settings[i].filters};
      bytes[i] = 0;
      const auto begin = std::chrono::steady_clock::now();
      for (const Planes& p : frames) {
        const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const size_t plane = size_t(p.width) * p.height;
        const unsigned char* const planes[3] = {p.data.data(), p.data.data() + plane,
                                                p.data.data() + 2 * plane};
        if (!png::writePng(fd, planes, p.width, p.width, p.height, compression)) return 1;
        bytes[i] += uint64_t(::lseek(fd, 0, SEEK_END));
        ::close(fd);
      }
      times[i].push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
  for (size_t i = 0; i < settings.size(); i++) {
    std::vector<double>& t = times[i];
    std::sort(t.begin(), t.end());
    std::printf("%5d  %-8s  %-7s  %8.1f  %8.3f\n", settings[i].level, settings[i].strategyName,
                settings[i].filterName, 1000 * t[t.size() / 2] / frames.size(),
                bytes[i] / 1e6 / frames.size());
  }
  fs::remove(scratch);

  // One thread, every row of every frame taken: packed as the workers
  // pack them, interleaved as the raw rows were, unpacked as the encoder
  // reads them.
  double packSeconds = 0, interleaveSeconds = 0, unpackSeconds = 0;
  uint64_t packedBytes = 0, rawBytes = 0, check = 0;
  for (const Planes& p : frames) {
    const size_t plane = size_t(p.width) * p.height;
    std::vector<unsigned char> packed(png::packedRowBound(p.width) * size_t(p.height)),
        raw(3 * plane), row(3 * size_t(p.width));
    std::vector<size_t> starts(size_t(p.height) + 1);
    auto begin = std::chrono::steady_clock::now();
    for (int y = 0; y < p.height; y++) {
      const size_t at = size_t(y) * p.width;
      starts[size_t(y) + 1] = starts[size_t(y)] +
          png::packRow(packed.data() + starts[size_t(y)], p.data.data() + at,
                       p.data.data() + plane + at, p.data.data() + 2 * plane + at, p.width);
    }
    auto now = std::chrono::steady_clock::now();
    packSeconds += std::chrono::duration<double>(now - begin).count();
    begin = now;
    for (int y = 0; y < p.height; y++) {
      const size_t at = size_t(y) * p.width;
      png::convertRgbRow(raw.data() + 3 * at, p.data.data() + at, p.data.data() + plane + at,
                         p.data.data() + 2 * plane + at, p.width);
    }
    now = std::chrono::steady_clock::now();
    interleaveSeconds += std::chrono::duration<double>(now - begin).count();
    begin = now;
    for (int y = 0; y < p.height; y++) {
      png::unpackRow(row.data(), packed.data() + starts[size_t(y)],
                     starts[size_t(y) + 1] - starts[size_t(y)], p.width);
      check += row[size_t(y) % row.size()];
    }
    unpackSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    packedBytes += starts.back();
    rawBytes += 3 * plane;
  }
  const double n = double(frames.size());
  std::printf(
      "rows packed: %.3f MB/frame of %.3f MB raw; pack %.2f ms/frame, interleave %.2f, unpack "
      "%.2f (one thread; %llu)\n",
      packedBytes / 1e6 / n, rawBytes / 1e6 / n, 1000 * packSeconds / n,
      1000 * interleaveSeconds / n, 1000 * unpackSeconds / n, (unsigned long long)(check % 10));
  return 0;
}
