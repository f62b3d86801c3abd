// The frame image every stage draws into, its size and letterbox, the
// screen-coordinate mapping and the whole-image copies and fades that the
// render driver applies between the image and the full-size buffers.
//
// Frame image: three 8-bit planes (red, green, blue) of ImageWid x ImageHei
// pixels sharing one row stride PreviewRowBytes (the width rounded up to 16);
// sample c of (x, y) is Planes[c][y * PreviewRowBytes + x], row 0 on top.
// Full-size buffer: ImageWid x ImageHei x 3 bytes, red plane, then green,
// then blue, each with stride ImageWid.
//
// Screen coordinates: x from -1.175 (left edge) to +1.175 (right edge),
// y from +0.5 (top of the picture area) to -0.5 (its bottom); the letterbox
// bars lie outside +-0.5.
#pragma once
#include <cstdint>
#include <vector>

namespace frame {

// Frame size; written by the main thread only while no worker runs.
inline int32_t ImageWid = 320;
inline int32_t ImageHei = 136;
inline int32_t ImageHeiUsed = 136;
inline int32_t ImageHeiLetterBox = 0;

// The frame image. Workers write its pixels under BitmapLock.
inline std::vector<unsigned char> PreviewBitmap;  // the three planes, one block
inline int32_t PreviewBitmapWid = 0;
inline int32_t PreviewBitmapHei = 0;
inline int32_t PreviewRowBytes = 0;
inline unsigned char* Planes[3] = {nullptr, nullptr, nullptr};
inline unsigned char** PreviewRgb = Planes;

void setImageWid(int32_t width);
void setImageHei(int32_t height);
void setImageHeiUsed(int32_t heightUsed);
void calcLetterBox();

// Creates the frame image at the current size (cleared to black) and points
// Planes at it.
void createBitmap();

void fillImage(unsigned char red, unsigned char green, unsigned char blue);
void copyImageToBuffer(unsigned char* buffer);
void copyBufferToImage(const unsigned char* buffer);
void copyBufferToImageWithSubtractiveFade(const unsigned char* buffer, int amount);
void copyBufferToImageWithMultFade(const unsigned char* buffer, double factor);

inline double pixelToScreenX(double x) { return x / ImageWid * 2.35 - 1.175; }
inline double pixelToScreenY(double y) {
  return -((y - ImageHeiLetterBox) / ImageHeiUsed - 0.5);
}
inline double screenToPixelX(double x) { return (x + 1.175) / 2.35 * ImageWid; }
// Lands one row above the exact inverse of pixelToScreenY; callers use it
// for raster bounds and add their own margins.
inline double screenToPixelY(double y) {
  return (ImageHei - 1) - ((y + 0.5) * ImageHeiUsed + ImageHeiLetterBox);
}

}  // namespace frame
