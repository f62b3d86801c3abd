/*
 * Loads four BMP pictures and splits them into byte planes. The create functions first read and
 * check the files and hold their bytes in file-level buffers; loadDistributorImages then decodes
 * them and releases each buffer after use. The backdrop must come first, because the searchlight
 * mask is checked against its size. The decoder makes no checks of its own and relies on
 * checkResourceImage having accepted the file.
 */
#include "stages/distributor/resource_images.h"

#include <optional>
#include <string>

#include "core/resources.h"

namespace distributor {

namespace {

// A BMP file header takes 14 bytes and its info header 40. An 8-bit file adds 256 palette entries
// of 4 bytes, so its pixels start at 1078.
constexpr int64_t HeaderBytes = 54;
constexpr int64_t PaletteBytes = 1024;

int64_t pixelDataStart(int32_t bits) { return bits == 8 ? HeaderBytes + PaletteBytes : HeaderBytes; }

// The caller must make sure that four bytes exist at this offset. Each byte is widened before its
// shift, since 128 or more shifted by 24 would overflow a signed int.
uint32_t littleEndian32(const std::vector<unsigned char>& file, size_t at) {
  return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
         uint32_t(file[at + 3]) << 24;
}

uint32_t littleEndian16(const std::vector<unsigned char>& file, size_t at) {
  return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8;
}

void createPlanes(PlaneImage& image, int32_t width, int32_t height, int32_t planeCount) {
  image.width = width;
  image.height = height;
  // Rounds up to a multiple of 16: a width of 100 gives 112 bytes, while 96 stays 96.
  image.rowBytes = (width + 15) / 16 * 16;
  image.planeCount = planeCount;
  const size_t planeBytes = size_t(image.rowBytes) * size_t(height);
  image.pixels.assign(planeBytes * size_t(planeCount), 0);
  // The planes point into pixels, so they are set after assign, which may move the buffer. Planes
  // beyond planeCount become null.
  for (int c = 0; c < 3; c++)
    image.planes[c] = c < planeCount ? image.pixels.data() + planeBytes * size_t(c) : nullptr;
}

// A picture file as read, before decoding; released once decoded.
std::optional<std::vector<unsigned char>> DistBackdropData, TowerData, TowerMaskData,
    SearchlightMaskData;

// Afterwards data holds a file only if it passed the check, and width and height are written only
// then. An empty Message means success.
Message readChecked(const char* resourceName, const char* messageName, ImageRequirement need,
                    std::optional<std::vector<unsigned char>>& data, int32_t& width,
                    int32_t& height) {
  data = resources::readResource(resourceName, "bmp");
  if (!data || !checkResourceImage(*data, need, width, height)) {
    data.reset();
    return std::string(messageName) + " failed to load.";
  }
  return std::nullopt;
}

// The zeros ask for no fixed size, so the file decides it within the general limits.
Message createDistributorBackdropImage() {
  int32_t width = 0, height = 0;
  if (Message m = readChecked("RUR Backdrop", "RUR Backdrop", {24, 0, 0}, DistBackdropData, width,
                              height))
    return m;
  DistributorBackdropWid = width;
  DistributorBackdropHei = height;
  return std::nullopt;
}

Message createTowerImages() {
  int32_t width = 0, height = 0;
  if (Message m = readChecked("Tower", "Tower", {24, TowerBitmapWid, TowerBitmapHei}, TowerData,
                              width, height))
    return m;
  return readChecked("Tower Mask", "TowerMask", {8, TowerBitmapWid, TowerBitmapHei},
                     TowerMaskData, width, height);
}

// Needs the size that createDistributorBackdropImage stores, so it must run after it.
Message createSearchlightMaskImage() {
  int32_t width = 0, height = 0;
  return readChecked("Searchlight Mask", "Searchlight Mask",
                     {8, DistributorBackdropWid, DistributorBackdropHei}, SearchlightMaskData,
                     width, height);
}

// Decodes a file read and checked before into its planes, then lets the
// file go.
void decodeAndRelease(std::optional<std::vector<unsigned char>>& data, int32_t bits,
                      int32_t width, int32_t height, PlaneImage& image) {
  // data must hold a file here, as it is dereferenced without a test.
  decodeResourceImage(*data, bits, width, height, image);
  data.reset();
}

}  // namespace

bool checkResourceImage(const std::vector<unsigned char>& file, ImageRequirement need,
                        int32_t& width, int32_t& height) {
  // Comes first because the header fields below are read without further bounds checks.
  if (file.size() < size_t(HeaderBytes)) return false;
  if (file[0] != 'B' || file[1] != 'M') return false;
  const uint32_t bits = littleEndian16(file, 28);
  if (bits != uint32_t(need.bits)) return false;
  if (littleEndian32(file, 30) != 0) return false;  // compressed
  // The pixels are read where this layout puts them; a file that says they
  // start elsewhere would be drawn as garbage.
  if (littleEndian32(file, 10) != uint32_t(pixelDataStart(need.bits))) return false;
  // Read as signed so that a negative value shows, then widened so that the size calculation below
  // cannot overflow.
  const int64_t w = int32_t(littleEndian32(file, 18));
  const int64_t h = int32_t(littleEndian32(file, 22));
  // Bottom-up rows only: a negative height (top-down rows) is refused too.
  if (w <= 0 || h <= 0 || w > MaxResourceImageSide || h > MaxResourceImageSide) return false;
  // BMP rows are padded to four bytes, but the decoder steps by the bare pixel bytes. A width
  // divisible by 16 needs no padding: 16 pixels of 24 bits take 48 bytes.
  if (need.width ? w != need.width : w % 16 != 0) return false;
  if (need.height && h != need.height) return false;
  const int64_t rowBytes = w * (need.bits / 8);
  // Extra bytes after the pixels are accepted; only a file that is too short is refused.
  if (int64_t(file.size()) < pixelDataStart(need.bits) + rowBytes * h) return false;
  width = int32_t(w);
  height = int32_t(h);
  return true;
}

void decodeResourceImage(const std::vector<unsigned char>& file, int32_t bits, int32_t width,
                         int32_t height, PlaneImage& image) {
  createPlanes(image, width, height, bits == 24 ? 3 : 1);
  const unsigned char* data = file.data() + pixelDataStart(bits);
  for (int32_t i = 0; i < height; i++) {
    // The file stores its bottom row first and the planes their top row: at height 100, file row 0
    // goes to plane row 99.
    const size_t planeRow = size_t(height - 1 - i) * size_t(image.rowBytes);
    if (bits == 24) {
      const unsigned char* in = data + size_t(i) * size_t(width) * 3;
      for (int32_t j = 0; j < width; j++) {
        // The file holds blue, green, red, so the planes end up in the order red, green, blue.
        image.planes[2][planeRow + j] = in[3 * j];
        image.planes[1][planeRow + j] = in[3 * j + 1];
        image.planes[0][planeRow + j] = in[3 * j + 2];
      }
    } else {
      const unsigned char* in = data + size_t(i) * size_t(width);
      // The palette is skipped, and the stored byte itself becomes the plane's value.
      for (int32_t j = 0; j < width; j++) image.planes[0][planeRow + j] = in[j];
    }
  }
}

Message loadDistributorImages() {
  // All four are read and checked before any is decoded, so a failure
  // leaves the pictures held before untouched.
  const int32_t oldWidth = DistributorBackdropWid, oldHeight = DistributorBackdropHei;
  Message m = createDistributorBackdropImage();
  // Later steps run only while no message is set, so the first failure is the one returned.
  if (!m) m = createTowerImages();
  if (!m) m = createSearchlightMaskImage();
  if (m) {
    DistBackdropData.reset();
    TowerData.reset();
    TowerMaskData.reset();
    SearchlightMaskData.reset();
    // The backdrop step may have stored a new size before a later picture failed. Putting the old
    // one back keeps it in step with the planes still held.
    DistributorBackdropWid = oldWidth;
    DistributorBackdropHei = oldHeight;
    return m;
  }
  decodeAndRelease(DistBackdropData, 24, DistributorBackdropWid, DistributorBackdropHei,
                   BackdropBitmap);
  decodeAndRelease(TowerData, 24, TowerBitmapWid, TowerBitmapHei, TowerBitmap);
  decodeAndRelease(TowerMaskData, 8, TowerBitmapWid, TowerBitmapHei, TowerMaskBitmap);
  decodeAndRelease(SearchlightMaskData, 8, DistributorBackdropWid, DistributorBackdropHei,
                   SearchlightMaskBitmap);
  return std::nullopt;
}

}  // namespace distributor
