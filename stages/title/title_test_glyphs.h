// A small hand-made title font for the title tests: a few glyphs in glyph
// units with the record layout, loop directions and edge markers of the
// built-in font, so that layout and shading can be checked against numbers
// worked out by hand.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "geometry/outline_stream.h"
#include "stages/title/title_glyph_set.h"

namespace title::testing {

constexpr double L = geometry::LoopMarker;
constexpr double P = geometry::PartMarker;
constexpr double C = geometry::ControlMarker;
constexpr double Arc = geometry::AutoArcMarker;

// Codes of the fixture glyphs.
constexpr int32_t Box = 0, Space = 32, Dot = 46, LetterA = 65, LetterB = 66, LetterE = 69,
                  Comb = 77, LetterO = 79, LetterQ = 81, LetterS = 83, LetterT = 84, LetterV = 86,
                  LetterZ = 90, ARing = 197;

struct Edges {
  int32_t topLeft = -1, topRight = -1, bottomLeft = -1, bottomRight = -1;
};

class TestTitleFont {
 public:
  TestTitleFont() {
    values_.push_back(0);  // code 0, so that the box outline starts at 1
    records_.resize(ARing + 1, noGlyph());
    add(Box, {0, 0, 0, 54, 54, 54, 54, 0});
    add(Space, {0, 0, 20, 0});
    add(Dot, {P, C, 4.94974746, 7, C, 7, 4.94974746, C, 7, 2.05025254, C, 4.94974746, 0, C,
              2.05025254, 0, C, 0, 2.05025254, C, 0, 4.94974746, C, 2.05025254, 7});
    add(LetterA, aOutline());
    add(LetterB, {0, 0, 0, 54, 50, 54, 50, 0});  // a plain slab: straight sides, no bars
    add(LetterE, {0, 0, 0, 54, 50, 54, 50, 36.4, 18, 36.4, 18, 30, 40, 30, 40, 24, 18, 24, 18,
                  17.6, 50, 17.6, 50, 0},
        {-1, 4, -1, 20});
    add(LetterO, {0, 10, 0, 44, Arc, 10, 54, 40, 54, Arc, 50, 44, 50, 10, Arc, 40, 0, 10, 0, Arc,
                  L, 15, 15, 35, 15, 35, 39, 15, 39});
    add(LetterQ, {0, 0, 0, 54, 54, 54, 54, 0, 40, 0, 40, -10, 30, -10, 30, 0});
    add(LetterS, {0, 54, 60, 54, 60, 36.4, 16, 36.4, 16, 33, 60, 33, 60, 0, 0, 0, 0, 17.6, 44,
                  17.6, 44, 21, 0, 21},
        {-1, 2, 14, -1});
    add(LetterT, {64, 54, 64, 36.4, 41.6, 36.4, 41.6, 0, 22.4, 0, 22.4, 36.4, 0, 36.4, 0, 54},
        {12, 0, -1, -1});
    add(LetterV, {0, 54, 20, 54, 30.2, 20, 40.4, 54, 60.4, 54, 40, 0, 20.4, 0});
    add(LetterZ, {0, 54, 60, 54, 60, 40, 22, 17.6, 60, 17.6, 60, 0, 0, 0, 0, 14, 38, 36.4, 0,
                  36.4},
        {18, -1, -1, 8});
    std::vector<double> ring = aOutline();
    ring.insert(ring.end(), {L, P, 24, 58, 24, 70, 36, 70, 36, 58});
    add(ARing, ring);
    add(Comb, combOutline());
    // Codes without a glyph of their own keep the box, as the built-in font's do.
  }

  // A glyph of its own for code, replacing the fixture's.
  void add(int32_t code, const std::vector<double>& outline, Edges edges = {}) {
    if (code >= int32_t(records_.size())) records_.resize(code + 1, noGlyph());
    TitleGlyphRecord& r = records_[code];
    r = TitleGlyphRecord{};
    r.width = 0;
    r.start = int32_t(values_.size());
    values_.insert(values_.end(), outline.begin(), outline.end());
    values_.push_back(geometry::EndMarker);
    for (size_t i = 0; i < outline.size();) {
      const double v = outline[i];
      if (v == L || v == P || v == Arc) {
        i++;
        continue;
      }
      if (v == C) i++;
      r.width = std::max(r.width, outline[i]);
      r.top = std::max(r.top, outline[i + 1]);
      r.bottom = std::min(r.bottom, outline[i + 1]);
      i += 2;
    }
    if (r.width == 0) r.width = 54;
    r.topLeftEdge = edges.topLeft;
    r.topRightEdge = edges.topRight;
    r.bottomLeftEdge = edges.bottomLeft;
    r.bottomRightEdge = edges.bottomRight;
  }

  TitleGlyphRecord& record(int32_t code) { return records_[code]; }

  TitleGlyphSet set() const {
    return {values_.data(), records_.data(), int32_t(records_.size())};
  }

  static constexpr int32_t CombTeeth = 50;

 private:
  // The record of a code without a glyph: the 54-wide box.
  static TitleGlyphRecord noGlyph() {
    TitleGlyphRecord r;
    r.width = 54;
    return r;
  }

  static std::vector<double> aOutline() {
    return {0,     0,    15.9, 54, 44.5, 54, 60.4, 0,    40.07, 0, 38.15, 8.25, 22.25,
            8.25,  20.33, 0,   L,  26.7, 22.9, 33.7, 22.9, 30.2,  34.1};
  }

  // Teeth 0.6 wide and 0.6 apart on a base 5 high: two crossings per tooth
  // above the base.
  static std::vector<double> combOutline() {
    std::vector<double> v = {0, 0};
    for (int32_t k = 0; k < CombTeeth; k++) {
      const double x = k * 1.2;
      v.insert(v.end(), {x, 54, x + 0.6, 54, x + 0.6, 5});
      if (k + 1 < CombTeeth) v.insert(v.end(), {x + 1.2, 5});
    }
    v.insert(v.end(), {CombTeeth * 1.2 - 0.6, 0});
    return v;
  }

  std::vector<double> values_;
  std::vector<TitleGlyphRecord> records_;
};

// A text as a long string (terminated), from ASCII.
inline std::vector<int32_t> longText(const char* ascii) {
  std::vector<int32_t> text;
  for (const char* c = ascii; *c; c++) text.push_back(static_cast<unsigned char>(*c));
  text.push_back(0);
  return text;
}

}  // namespace title::testing
