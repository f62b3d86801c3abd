// PNG frame files: "Frame0000000000.png" onward, the same pixels as the BMP
// frames as 8-bit RGB (colour type 2, no alpha, no interlace), rows from the
// top of the image down. Encoded with libspng.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace png {

// The file name for a frame number, "Frame0001234567.png".
std::string frameFileName(uint32_t frame);

// How hard zlib works, how it looks for repeats (Z_DEFAULT_STRATEGY, Z_RLE,
// ...) and which row filters the encoder may choose from (libspng's
// SPNG_FILTER_CHOICE_* bits). The frames use the defaults; the benchmark
// compares others.
struct Compression {
  int level;
  int strategy;
  int filters;
};
extern const Compression FrameCompression;

// Encodes three planes (red, green, blue, rowStride bytes apart) as a PNG
// written to fd; false when encoding or a write fails. The descriptor is left
// open.
bool writePng(int fd, const unsigned char* const planes[3], int32_t rowStride, int32_t width,
              int32_t height, const Compression& compression = FrameCompression);

// The PNG file's bytes, into `out` (replacing what it held), from rows
// already in the file's pixel order (red, green, blue, 3 * width bytes a
// row, rows from the top), as convertRgbRow lays them out; false when
// encoding fails.
bool encodePngRows(std::vector<unsigned char>& out, const unsigned char* rows, int32_t width,
                   int32_t height, const Compression& compression = FrameCompression);
// The same from a frame's packed rows, every one stored, into pages that
// the caller gives back (reserved here for the largest file of that size).
class PackedFrame;
class PageBytes;
// The most bytes a PNG file of this size can take.
size_t pngBytesBound(int32_t width, int32_t height);
bool encodePackedFrame(PageBytes& out, const PackedFrame& frame,
                       const Compression& compression = FrameCompression);
void convertRgbRow(unsigned char* out, const unsigned char* red, const unsigned char* green,
                   const unsigned char* blue, int32_t width);

}  // namespace png
