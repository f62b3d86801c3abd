// A minimal PNG writer for the proof sheets the font tools draw: 8-bit RGB,
// stored without compression (the sheets are looked at, not shipped).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/message.h"

namespace tools {

// rgb holds width * height * 3 bytes, row 0 at the top.
Message writePng(const std::string& path, int32_t width, int32_t height,
                 const std::vector<uint8_t>& rgb);

}  // namespace tools
