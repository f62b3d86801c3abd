/*
 * Builds whole BMP and PNG files in memory from a Picture and writes byte vectors to disk, with
 * two helpers that derive smaller or grey pictures. Both encoders append to one growing vector, so
 * the order of the calls is the file layout. Numbers are split into bytes by shifts, low byte
 * first for BMP and deflate lengths, high byte first for PNG fields, so the output doesn't depend
 * on the machine's byte order.
 */
#include "tools/logo_pictures/picture_files.h"

#include <algorithm>
#include <fstream>

namespace logo_pictures {

namespace {

void put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int k = 0; k < 4; k++) out.push_back((unsigned char)(v >> (8 * k)));
}
void put16(std::vector<unsigned char>& out, uint32_t v) {
  out.push_back((unsigned char)v);
  out.push_back((unsigned char)(v >> 8));
}
void put32be(std::vector<unsigned char>& out, uint32_t v) {
  for (int k = 3; k >= 0; k--) out.push_back((unsigned char)(v >> (8 * k)));
}

uint32_t crc32(const unsigned char* data, size_t size) {
  uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < size; i++) {
    crc ^= data[i];
    for (int k = 0; k < 8; k++) crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
  }
  return ~crc;
}

// The length counts the data alone, while the checksum covers the type and the data. That is why
// start is taken after the length is written.
void pngChunk(std::vector<unsigned char>& out, const char* type,
              const std::vector<unsigned char>& data) {
  put32be(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32be(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<unsigned char> encodeBmp(const Picture& p) {
  // A grey table has 256 entries of 4 bytes, so levels begin at byte 54 + 1024 = 1078; colour
  // pixels begin at 54.
  const uint32_t palette = p.channels == 1 ? 1024 : 0;
  const uint32_t offset = 54 + palette;
  const uint32_t dataBytes = uint32_t(p.width) * uint32_t(p.height) * uint32_t(p.channels);
  std::vector<unsigned char> out;
  out.reserve(offset + dataBytes);
  out.push_back('B');
  out.push_back('M');
  put32(out, offset + dataBytes);
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, uint32_t(p.width));
  // A positive height declares the rows bottom-up, which the pixel loop below must match.
  put32(out, uint32_t(p.height));
  put16(out, 1);
  put16(out, uint32_t(8 * p.channels));
  put32(out, 0);  // uncompressed
  put32(out, dataBytes);
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  put32(out, p.channels == 1 ? 256 : 0);
  put32(out, 0);
  for (uint32_t k = 0; k < palette / 4; k++) {
    out.push_back((unsigned char)k);
    out.push_back((unsigned char)k);
    out.push_back((unsigned char)k);
    out.push_back(0);
  }
  for (int32_t y = p.height - 1; y >= 0; y--)
    for (int32_t x = 0; x < p.width; x++) {
      const unsigned char* px = p.at(x, y);
      if (p.channels == 1) {
        out.push_back(px[0]);
      } else {
        out.push_back(px[2]);
        out.push_back(px[1]);
        out.push_back(px[0]);
      }
    }
  return out;
}

std::vector<unsigned char> encodePng(const Picture& p) {
  static const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  std::vector<unsigned char> out(signature, signature + 8);
  std::vector<unsigned char> header;
  put32be(header, uint32_t(p.width));
  put32be(header, uint32_t(p.height));
  header.push_back(8);
  header.push_back(p.channels == 1 ? 0 : 2);
  header.push_back(0);
  header.push_back(0);
  header.push_back(0);
  pngChunk(out, "IHDR", header);

  std::vector<unsigned char> raw;
  const size_t rowBytes = size_t(p.width) * size_t(p.channels);
  for (int32_t y = 0; y < p.height; y++) {
    // Each PNG row starts with its filter type; 0 means the bytes are stored unchanged.
    raw.push_back(0);
    raw.insert(raw.end(), p.at(0, y), p.at(0, y) + rowBytes);
  }
  std::vector<unsigned char> z = {0x78, 0x01};
  // Adler-32 runs over the unpacked rows, not the block headers, and goes last in the zlib stream.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465, the
  // second marked final. The test for at == 0 gives empty data its one final block.
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n >= raw.size() ? 1 : 0);
    put16(z, uint32_t(n));
    put16(z, uint32_t(~n & 0xffff));
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    if (n == 0) break;
  }
  put32be(z, (b << 16) | a);
  pngChunk(out, "IDAT", z);
  pngChunk(out, "IEND", {});
  return out;
}

// Division drops leftover edge pixels: width 10 by factor 4 gives 2 columns. Half the block's area
// is added to round to nearest, so a sum of 10 over 2 by 2 pixels gives 3. The factor must be
// positive.
Picture shrink(const Picture& p, int32_t f) {
  Picture out(p.width / f, p.height / f, p.channels);
  for (int32_t y = 0; y < out.height; y++)
    for (int32_t x = 0; x < out.width; x++)
      for (int32_t c = 0; c < p.channels; c++) {
        int32_t sum = 0;
        for (int32_t j = 0; j < f; j++)
          for (int32_t i = 0; i < f; i++) sum += p.at(x * f + i, y * f + j)[c];
        out.at(x, y)[c] = (unsigned char)((sum + f * f / 2) / (f * f));
      }
  return out;
}

Picture greenAsGrey(const Picture& p) {
  Picture out(p.width, p.height, 1);
  for (int32_t y = 0; y < p.height; y++)
    for (int32_t x = 0; x < p.width; x++)
      out.at(x, y)[0] = p.channels == 1 ? p.at(x, y)[0] : p.at(x, y)[1];
  return out;
}

// Replaces an existing file; if it can't be opened, the stream stays failed and the result is
// false.
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace logo_pictures
