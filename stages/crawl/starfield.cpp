/*
 * Makes the random star table, works out which stars can light each image row, and gives the
 * brightness at a point; it also loads a picture as the custom background. starLev relies on the
 * ranges in SubStar, so these must be rebuilt after a change to the stars or to the frame size.
 * For a custom picture, readCustomStarfield checks the decoder's result first, then has
 * createStarfieldBitmap replace the old bitmap, and last splits the pixels into three planes.
 */
#include "stages/crawl/starfield.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include "core/frame_image.h"
#include "core/image_decoder.h"
#include "core/numeric.h"
#include "core/paths.h"

namespace starfield {

void generateStarfield() {
  for (StarEntry& star : Star) {
    // The field reaches 2 percent past the picture, to 1.1985 and 0.51, so stars just outside
    // still shine in. The order of the draws decides which field a given seed produces.
    star.x = (numeric::rnd0to1() * 2.35 - 1.175) * 1.02;
    star.y = (numeric::rnd0to1() - 0.5) * 1.02;
    // Three uniform draws summed give a bell-shaped spread below 0.003.
    double s = 0;
    for (int i = 0; i < 3; i++) s += numeric::rnd0to1() * 0.003 / 3;
    star.v = s * s;
  }
  // Only the heights are sorted; every star keeps the x and v drawn for it.
  // All draws are independent, so the field stays random, now ordered by y.
  double heights[StarCount];
  for (int k = 0; k < StarCount; k++) heights[k] = Star[k].y;
  std::sort(heights, heights + StarCount);
  for (int k = 0; k < StarCount; k++) Star[k].y = heights[k];
  // The ranges hold indices into Star, so they can be built only after the sort.
  createSubStarRanges();
}

// True when the distance d is under three spreads, tested in squares to avoid a root. With s =
// 0.002, v is 4e-6: d = 0.005 gives 6.25 and counts, d = 0.006 gives 9 and does not.
bool starRelevant(int k, double y2, double y1) {
  double d = std::abs(y2 - Star[k].y) - (y1 - y2);
  if (d < 0) d = 0;
  return d * d / Star[k].v < 9;
}

void createSubStarRanges() {
  const int32_t rows = std::min<int32_t>(frame::ImageHei, MaxRows);
  for (int32_t j = 0; j < rows; j++) {
    // The starting value doubles as the empty range: starLev's loop then runs zero times.
    StarRange range{StarCount, 0};
    const double y1 = frame::pixelToScreenY(j - 0.5), y2 = frame::pixelToScreenY(j + 0.5);
    for (int k = 0; k < StarCount; k++)
      if (starRelevant(k, y2, y1)) {
        // Spots differ in size, so a star between first and end may miss the row; starLev tests
        // each one again.
        range.end = k + 1;
        if (range.first == StarCount) range.first = k;
      }
    SubStar[j] = range;
  }
}

// row must be one that createSubStarRanges has filled for the current frame size. One star gives
// 0.67 at its centre; two on the same point would give 1.34 and are capped at 1.
double starLev(int32_t row, double x, double y) {
  const StarRange range = SubStar[row];
  double sum = 0;
  for (int k = range.first; k < range.end; k++) {
    const double dx = x - Star[k].x, dy = y - Star[k].y;
    const double e = (dx * dx + dy * dy) / Star[k].v;
    if (e < 9) sum += std::pow(2.71828183, -0.5 * e);
  }
  return std::min(1.0, 0.67 * sum);
}

bool createStarfieldBitmap(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  const int32_t rowBytes = numeric::forceDiv(width, 16);
  const size_t plane = size_t(rowBytes) * size_t(height);
  // Filled as a local first, so running out of memory leaves the old bitmap and its plane pointers
  // usable.
  std::vector<unsigned char> pixels;
  try {
    pixels.assign(plane * 3, 0);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  // From here on the old plane pointers refer to memory that is freed on return, so they are set
  // anew below.
  CustomStarfieldBitmap.swap(pixels);
  CustomStarfieldWid = width;
  CustomStarfieldHei = height;
  CustomStarfieldRowBytes = rowBytes;
  for (int c = 0; c < 3; c++)
    CustomStarfieldBitmapPlanes[c] = CustomStarfieldBitmap.data() + plane * size_t(c);
  return true;
}

Message readCustomStarfield(const std::string& path) {
  const char* unreadable =
      "Unable to load the starfield image.  Choose another image or select \u201cAuto\u201d.";
  // No file is named: refused here, before a decoder can complain about it.
  if (path.empty() || !imagedecoder::TheImageDecoder) return unreadable;
  imagedecoder::DecodedImage image;
  switch (imagedecoder::TheImageDecoder(paths::expandTilde(path), image)) {
    case imagedecoder::DecodeResult::Ok:
      break;
    case imagedecoder::DecodeResult::Unreadable:
      return unreadable;
    case imagedecoder::DecodeResult::OutOfMemory:
      return "Unable to create image structure; OS may be running out of memory.";
    case imagedecoder::DecodeResult::TooLarge:
      return "The starfield image is too large.  Choose a smaller image or select \u201cAuto\u201d.";
  }
  // A decoder that hands back fewer bytes than it claims is not trusted.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() < size_t(image.width) * size_t(image.height) * 3)
    return unreadable;
  // This call gives up the old picture, so the checks on the decoded image have to come before it.
  if (!createStarfieldBitmap(image.width, image.height))
    return "Unable to process the starfield image; OS may be running out of memory.  (e)";
  const size_t rowIn = size_t(image.width) * 3;
  for (int32_t i = 0; i < image.height; i++) {
    const unsigned char* in = image.rgb.data() + rowIn * size_t(i);
    const size_t rowOut = size_t(i) * size_t(CustomStarfieldRowBytes);
    // Splits interleaved RGB into planes. The input rows are packed while the output rows have
    // padding, which stays 0.
    for (int32_t x = 0; x < image.width; x++)
      for (int c = 0; c < 3; c++) CustomStarfieldBitmapPlanes[c][rowOut + x] = in[3 * x + c];
  }
  return std::nullopt;
}

}  // namespace starfield
