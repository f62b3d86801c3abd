// titlegen_font_baker: bakes the three bitmap fonts titlegen ships from
// their TrueType faces into resources/ (or another folder), or checks that
// the files there are what it would bake.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/resources.h"
#include "tools/cbf_baker.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "Usage: titlegen_font_baker [--check] [FOLDER]\n"
               "Bakes \"Font (Crawl).dat\", \"Font (Intro).dat\" and \"Font (DistInfo).dat\" into\n"
               "FOLDER (default: the source tree's resources). With --check, writes nothing and\n"
               "fails when a file there differs from a fresh bake.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string folder = TITLEGEN_SOURCE_RESOURCES;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--check") == 0)
      check = true;
    else if (argv[k][0] == '-')
      return usage();
    else
      folder = argv[k];
  }

  int failures = 0;
  for (const baker::BakedFont& font : baker::shippedFonts()) {
    const std::string path = (std::filesystem::path(folder) / font.resourceName).string() + ".dat";
    std::string error;
    std::vector<int32_t> clipped;
    std::optional<std::vector<unsigned char>> baked =
        baker::bakeCbf(font.sourceFile, font.height, error, &clipped);
    if (!baked) {
      std::fprintf(stderr, "%s: %s\n", font.resourceName, error.c_str());
      ++failures;
      continue;
    }
    if (check) {
      const bool current = resources::readWholeFile(path) == baked;
      std::printf("%s: %s\n", path.c_str(), current ? "current" : "differs from a fresh bake");
      failures += current ? 0 : 1;
      continue;
    }
    // Write beside the target and rename, so a failed write never leaves a
    // half font in place of a good one.
    const std::string temporary = path + ".baking";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(baked->data()), std::streamsize(baked->size()));
      if (!out.flush()) {
        std::fprintf(stderr, "Cannot write %s.\n", temporary.c_str());
        std::filesystem::remove(temporary);
        ++failures;
        continue;
      }
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
      std::fprintf(stderr, "Cannot replace %s: %s\n", path.c_str(), renameError.message().c_str());
      std::filesystem::remove(temporary);
      ++failures;
      continue;
    }
    std::printf("%s: %zu bytes from %s\n", path.c_str(), baked->size(), font.sourceFile);
    for (int32_t c : clipped) std::printf("  U+%04X clipped by the box\n", unsigned(c));
  }
  return failures == 0 ? 0 : 1;
}
