// The scalable faces installed on the machine, as fontconfig lists them:
// what the intro and the crawl may be drawn in besides the shipped fonts.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace fonts {

struct InstalledFace {
  std::string family;  // "DejaVu Serif"
  std::string style;   // "Book"
  std::string file;    // the font file
  int index = 0;       // the face within a collection file
};

// Every face with outlines in a format FreeType reads (TrueType, CFF,
// Type 1), sorted by family and then style, each family and style once (the
// first file in path order wins). Named instances of variable fonts are left
// out: the baker draws a face's default outlines only.
std::vector<InstalledFace> installedFaces();

// The face of that family and style, or none.
std::optional<InstalledFace> findFace(const std::vector<InstalledFace>& faces,
                                      const std::string& family, const std::string& style);

}  // namespace fonts
