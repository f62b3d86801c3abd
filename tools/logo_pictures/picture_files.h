// Writing the logo pictures: BMP files in the layout the logo reads (54-byte
// header; 24-bit pixels as blue, green, red, or 8-bit levels after a grey
// 256-colour table; rows bottom-up with no fill), and PNG proofs to look at.
#pragma once
#include <string>
#include <vector>

#include "tools/logo_pictures/picture.h"

namespace logo_pictures {

// The whole BMP file; the width times the bytes per pixel must be a multiple
// of 4 so that rows need no fill.
std::vector<unsigned char> encodeBmp(const Picture& picture);

// A PNG proof (stored, uncompressed deflate); grey for one channel.
std::vector<unsigned char> encodePng(const Picture& picture);

// A picture shrunk by a whole factor, averaging each block.
Picture shrink(const Picture& picture, int32_t factor);

// Only the green channel, as grey: how the logo shows the picture.
Picture greenAsGrey(const Picture& picture);

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace logo_pictures
