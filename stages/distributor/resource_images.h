// The four pictures of the distributor logo, read from the resources at
// start-up and decoded into 8-bit planes: "RUR Backdrop" (24-bit, any width
// that is a multiple of 16), "Tower" (24-bit, 64 x 144), "Tower Mask" (8-bit
// opacity, 64 x 144) and "Searchlight Mask" (8-bit, the backdrop's size,
// 255 where beams may shine).
//
// Files: BMP with the 54-byte header; 24-bit pixels from byte 54 as blue,
// green, red, 8-bit levels from byte 1078 after a 256-colour table (ignored).
// Rows are stored bottom-up and packed, with no fill at row ends.
// Planes: row 0 on top, stride = width rounded up to 16; sample c of (x, y)
// is planes[c][y * rowBytes + x] (red, green, blue; a mask has one plane).
// Loaded by the main thread before any worker starts; read-only afterwards.
#pragma once
#include <cstdint>
#include <vector>

#include "core/message.h"

namespace distributor {

struct PlaneImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t rowBytes = 0;
  int32_t planeCount = 0;
  std::vector<unsigned char> pixels;  // the planes one after another
  unsigned char* planes[3] = {nullptr, nullptr, nullptr};
};

inline PlaneImage BackdropBitmap;
inline PlaneImage TowerBitmap;
inline PlaneImage TowerMaskBitmap;
inline PlaneImage SearchlightMaskBitmap;

inline int32_t DistributorBackdropWid = 0;
inline int32_t DistributorBackdropHei = 0;
inline int32_t TowerBitmapWid = 64;
inline int32_t TowerBitmapHei = 144;

// Largest backdrop side accepted, so that a damaged header cannot ask for
// gigabytes of planes.
constexpr int32_t MaxResourceImageSide = 8192;

// What a picture file must be to be read.
struct ImageRequirement {
  int32_t bits;          // 24 or 8
  int32_t width;         // 0: any width that is a multiple of 16
  int32_t height;        // 0: any height up to MaxResourceImageSide
};

// Checks a picture file against its requirement; on success gives its size.
bool checkResourceImage(const std::vector<unsigned char>& file, ImageRequirement need,
                        int32_t& width, int32_t& height);

// Decodes a checked file into planes of its own size.
void decodeResourceImage(const std::vector<unsigned char>& file, int32_t bits, int32_t width,
                         int32_t height, PlaneImage& image);

// Reads, checks and decodes the four pictures in order: backdrop, tower,
// tower mask, searchlight mask (the mask must match the backdrop's size).
// The first failure gives its "... failed to load." message; then nothing is
// decoded and the pictures held before stay as they were.
Message loadDistributorImages();

}  // namespace distributor
