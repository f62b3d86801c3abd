// The font baker: renders a TrueType face into a Cbf bitmap font, and the
// list of the three faces titlegen ships, with where they come from.
// Used by the titlegen_font_baker program and by the test that checks the
// committed font files are what the baker makes today.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace baker {

// One shipped font: the resource it becomes and the face it is made from.
struct BakedFont {
  const char* resourceName;  // "Font (Crawl)": the file is "<name>.dat"
  const char* sourceFile;    // the TrueType file of the Debian package
  const char* package;       // the Debian package that installs it
  const char* licence;       // the licence the face is distributed under
  int32_t height;            // box height H in pixels
};

// The crawl, intro and information-line fonts.
const std::vector<BakedFont>& shippedFonts();

// The code points whose ink sets each font's scale and baseline: the Latin
// letters, punctuation and signs the fonts have always held. Letters added
// later are placed in the box these make, so that adding them never moves a
// glyph already shipped; ink of theirs beyond the box is clipped.
std::vector<int32_t> boxCodePoints();

// The code points every font covers (when its face has them), ascending:
// the box's, Greek and Cyrillic. The placeholder 1 is added as a copy of '?'.
std::vector<int32_t> coveredCodePoints();

// The Cbf file of the face at sourceFile with box height `height`: every
// glyph `height` rows tall with the baseline on one fixed row, as wide as
// its advance. On failure none, with the reason in `error`. `clipped`, when
// given, receives the characters before the mathematical signs of which the
// box cut more than one row of ink at the top or bottom.
std::optional<std::vector<unsigned char>> bakeCbf(const std::string& sourceFile, int32_t height,
                                                  std::string& error,
                                                  std::vector<int32_t>* clipped = nullptr);
// The same for face `faceIndex` of a font collection file.
std::optional<std::vector<unsigned char>> bakeCbf(const std::string& sourceFile, int32_t faceIndex,
                                                  int32_t height, std::string& error,
                                                  std::vector<int32_t>* clipped = nullptr);

}  // namespace baker
