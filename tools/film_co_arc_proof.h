// A proof of the film-company logo's geometry: the name bent onto the outer
// arc, the suffix under the inner arc, the bow and the curly frill, filled
// flat through the engine's layout, bending and crossing rules.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Draws name and suffix (as typed: they are prepared and laid out here) into
// an RGB image of width x width / 2.35 pixels.
std::vector<uint8_t> drawFilmCoArcProof(const std::u32string& name, const std::u32string& suffix,
                                        int32_t width, int32_t& height);

}  // namespace tools
