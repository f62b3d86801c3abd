// Frame files: "Frame0000000000.bmp" onward, 24-bit BMP.
//
// Layout: a 54-byte header ("BM", file size, pixel offset 54, information
// header size 40, width, positive height, 1 plane, 24 bits, no compression),
// then the rows from the bottom of the image to the top, each ImageWid
// pixels as blue, green, red, padded with zeros to a multiple of 4 bytes.
#pragma once
#include <cstdint>
#include <string>

#include "core/message.h"

namespace bmp {

// The file name for a frame number, "Frame0001234567.bmp".
std::string frameFileName(uint32_t frame);

// Writes the frame image as frame file number `frame` into the folder.
// Every write and the close are checked; a failure returns its message.
Message createAndWriteBmpFile(const std::string& folder, uint32_t frame);

// The two halves of that, for writing on another thread: the file is created
// (and the folder checked) first; then the pixels, given as three unpadded
// planes, are written and the file is closed. writeBmpPixels closes fd in any case.
Message createBmpFile(const std::string& folder, uint32_t frame, int& fd, std::string& path);
Message writeBmpPixels(int fd, const std::string& path, const unsigned char* const planes[3],
                       int32_t rowStride, int32_t width, int32_t height);

}  // namespace bmp
