// The hook through which the engine reads picture files of any format the
// platform understands (the custom starfield). The engine stays free of any
// toolkit: the application installs a decoder at start-up; until then no
// picture file can be read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace imagedecoder {

enum class DecodeResult {
  Ok,
  Unreadable,   // missing, unreadable, or not a picture the platform knows
  OutOfMemory,  // the platform could not make room for the picture
  TooLarge,     // more pixels than the reader accepts for one picture
};

// 24-bit pixels: width x height, three bytes per pixel (red, green, blue),
// rows packed without padding, top row first.
struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<unsigned char> rgb;
};

using ImageDecoder = DecodeResult (*)(const std::string& path, DecodedImage& out);

// Installed once by the application before any render; read on the main
// thread only.
inline ImageDecoder TheImageDecoder = nullptr;

}  // namespace imagedecoder
