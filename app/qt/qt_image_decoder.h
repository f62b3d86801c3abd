// Reads picture files for the engine with Qt's image reader (every format Qt
// and its installed image plugins know). Needs no display and no application
// object, so the command line can use it too.
#pragma once
#include <string>

#include "core/image_decoder.h"

namespace qtimage {

imagedecoder::DecodeResult decodeImageFile(const std::string& path,
                                           imagedecoder::DecodedImage& out);

// Makes the engine read pictures through decodeImageFile. Call once from
// main, before any render.
void installQtImageDecoder();

}  // namespace qtimage
