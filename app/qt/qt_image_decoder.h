// Reads picture files for the engine with Qt's image reader (every format Qt
// and its installed image plugins know). Needs no display and no application
// object, so the command line can use it too.
#pragma once
#include <cstdint>
#include <string>

#include "core/image_decoder.h"

namespace qtimage {

// The most the reader may allocate for one picture: room for an 8K
// starfield (7680 x 4320 and more) at four bytes a pixel, while a damaged or
// hostile header cannot ask for gigabytes.
constexpr int AllocationLimitMegabytes = 512;

// Whether a picture of this size stays within the limit.
bool fitsAllocationLimit(int64_t width, int64_t height);

imagedecoder::DecodeResult decodeImageFile(const std::string& path,
                                           imagedecoder::DecodedImage& out);

// Makes the engine read pictures through decodeImageFile. Call once from
// main, before any render.
void installQtImageDecoder();

}  // namespace qtimage
