// A small hand-made distributor font for the monument tests: a few glyphs in
// glyph units (baseline -1, cap line 1, left side -1) with the record layout
// and loop directions of the built-in font (outer loops clockwise, holes
// anticlockwise), so that layout and shading can be checked by hand.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/outline_stream.h"
#include "stages/distributor/monument_glyphs.h"

namespace distributor::testing {

constexpr double L = geometry::LoopMarker;
constexpr double C = geometry::ControlMarker;

// Codes of the fixture glyphs; every other code below 256 has none.
constexpr int32_t Space = 32, LetterA = 65, LetterI = 73, LetterO = 79, LetterQ = 81, LetterT = 84;

class TestMonumentFont {
 public:
  TestMonumentFont() {
    values_.push_back(0);  // code 0, so that the box outline starts at 1
    values_.insert(values_.end(), {-1, 1, 1, 1, 1, -1, -1, -1, geometry::EndMarker});
    records_.resize(256, DistributorGlyphRecord{2, 1});
    add(Space, {-1, -1, -0.25, -1});
    add(LetterA,
        {-1,      -1,      -0.1875, 1,  0.1875, 1, 1,      -1,      0.5,   -1,     0.3223, -0.5625,
         -0.3223, -0.5625, -0.5,    -1, L,      0, 0.2308, -0.1953, -0.25, 0.1953, -0.25});
    add(LetterI, {-1, -1, -1, 1, -0.25, 1, -0.25, -1});
    add(LetterO, ring());
    // A box with a tail reaching down to -1.55.
    add(LetterQ, {-1, -1, -1, 1, 1, 1, 1, -1, 0.5, -1, 0.5, -1.55, 0, -1.55, 0, -1});
    add(LetterT, {-0.28125, -1, -0.28125, 0.5, -1, 0.5, -0.875, 1, 0.875, 1, 1, 0.5, 0.28125, 0.5,
                  0.28125, -1});
  }

  MonumentGlyphSet set() const {
    return {values_.data(), records_.data(), int32_t(records_.size())};
  }
  const double* outline(int32_t code) const { return values_.data() + records_[code].start; }
  const double* box() const { return values_.data() + 1; }

 private:
  void add(int32_t code, const std::vector<double>& outline) {
    DistributorGlyphRecord& r = records_[code];
    r.start = int32_t(values_.size());
    r.width = 0;
    for (size_t i = 0; i < outline.size();) {
      if (outline[i] == L) {
        i++;
        continue;
      }
      if (outline[i] == C) i++;
      r.width = std::max(r.width, outline[i] + 1);
      i += 2;
    }
    if (r.width == 0) r.width = 2;
    values_.insert(values_.end(), outline.begin(), outline.end());
    values_.push_back(geometry::EndMarker);
  }

  // The circle of radius 1 as eight control points, clockwise, and a hole of
  // radius 0.375, anticlockwise.
  static std::vector<double> ring() {
    const double k = 0.41421356;
    const double outer[8][2] = {{k, 1},   {1, k},   {1, -k}, {k, -1},
                                {-k, -1}, {-1, -k}, {-1, k}, {-k, 1}};
    std::vector<double> v;
    for (const auto& p : outer) v.insert(v.end(), {C, p[0], p[1]});
    v.push_back(L);
    for (int i = 7; i >= 0; i--) v.insert(v.end(), {C, outer[i][0] * 0.375, outer[i][1] * 0.375});
    return v;
  }

  std::vector<double> values_;
  std::vector<DistributorGlyphRecord> records_;
};

}  // namespace distributor::testing
