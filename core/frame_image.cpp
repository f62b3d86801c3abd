#include "core/frame_image.h"

#include <algorithm>
#include <cstring>

#include "core/numeric.h"

namespace frame {

void calcLetterBox() { ImageHeiLetterBox = (ImageHei - ImageHeiUsed) / 2; }

void setImageWid(int32_t width) {
  ImageWid = width;
  calcLetterBox();
}

void setImageHei(int32_t height) {
  ImageHei = height;
  calcLetterBox();
}

void setImageHeiUsed(int32_t heightUsed) {
  ImageHeiUsed = heightUsed;
  calcLetterBox();
}

void createBitmap() {
  PreviewBitmapWid = ImageWid;
  PreviewBitmapHei = ImageHei;
  PreviewRowBytes = numeric::forceDiv(ImageWid, 16);
  const size_t plane = size_t(PreviewRowBytes) * size_t(ImageHei);
  PreviewBitmap.assign(plane * 3, 0);
  for (int c = 0; c < 3; c++) Planes[c] = PreviewBitmap.data() + plane * c;
  PreviewRgb = Planes;
}

void fillImage(unsigned char red, unsigned char green, unsigned char blue) {
  if (!Planes[0]) return;
  const unsigned char values[3] = {red, green, blue};
  for (int c = 0; c < 3; c++)
    for (int y = 0; y < ImageHei; y++)
      std::memset(Planes[c] + size_t(y) * PreviewRowBytes, values[c], size_t(ImageWid));
}

void copyImageToBuffer(unsigned char* buffer) {
  const size_t plane = size_t(ImageWid) * ImageHei;
  for (int c = 0; c < 3; c++)
    for (int y = 0; y < ImageHei; y++)
      std::memcpy(buffer + c * plane + size_t(y) * ImageWid,
                  Planes[c] + size_t(y) * PreviewRowBytes, size_t(ImageWid));
}

void copyBufferToImage(const unsigned char* buffer) {
  const size_t plane = size_t(ImageWid) * ImageHei;
  for (int c = 0; c < 3; c++)
    for (int y = 0; y < ImageHei; y++)
      std::memcpy(Planes[c] + size_t(y) * PreviewRowBytes,
                  buffer + c * plane + size_t(y) * ImageWid, size_t(ImageWid));
}

namespace {

// Copies the buffer into the frame image, each sample through fade (a
// function of the sample value alone). The frame's size and planes are read
// into locals first: a byte store may alias any global, so a loop reading
// the globals would reload them at every byte and could not be vectorised.
template <class Fade>
void copyBufferToImageThrough(const unsigned char* buffer, Fade fade) {
  const int32_t width = ImageWid, height = ImageHei;
  const size_t rowBytes = size_t(PreviewRowBytes);
  unsigned char* const planes[3] = {Planes[0], Planes[1], Planes[2]};
  const size_t plane = size_t(width) * height;
  for (int c = 0; c < 3; c++)
    for (int y = 0; y < height; y++) {
      const unsigned char* from = buffer + c * plane + size_t(y) * width;
      unsigned char* to = planes[c] + size_t(y) * rowBytes;
      for (int x = 0; x < width; x++) to[x] = fade(from[x]);
    }
}

// Both fades depend on the sample value alone, so 256 table entries can
// stand for a multiply per sample.
void copyBufferToImageThroughTable(const unsigned char* buffer, const unsigned char table[256]) {
  copyBufferToImageThrough(buffer, [table](unsigned char v) { return table[v]; });
}

}  // namespace

void copyBufferToImageWithSubtractiveFade(const unsigned char* buffer, int amount) {
  if (amount < 0 || amount > 255) {
    // Outside a byte's range the table keeps the byte arithmetic's wrap.
    unsigned char table[256];
    for (int v = 0; v < 256; v++) table[v] = v > amount ? (unsigned char)(v - amount) : 0;
    copyBufferToImageThroughTable(buffer, table);
    return;
  }
  // A saturating subtraction, which the compiler turns into whole-vector
  // steps: the copy runs on the main thread between a frame's passes.
  const unsigned char a = (unsigned char)amount;
  copyBufferToImageThrough(buffer,
                           [a](unsigned char v) { return (unsigned char)(std::max(v, a) - a); });
}

void copyBufferToImageWithMultFade(const unsigned char* buffer, double factor) {
  unsigned char table[256];
  for (int v = 0; v < 256; v++) table[v] = (unsigned char)(int)(v * factor + 0.5);
  copyBufferToImageThroughTable(buffer, table);
}

}  // namespace frame
