#include "output/png_writer.h"

#include <spng.h>
#include <zlib.h>

#include <memory>
#include <new>
#include <vector>

#include "core/bmp_writer.h"
#include "output/packed_frame.h"
#include "output/page_bytes.h"

namespace png {

// zlib level 1, its usual matching and no row filter, chosen with
// bench/png_bench on real frames of the sample at 1920 x 1080 (mostly black,
// with soft glows, stars and anti-aliased letters): 11 ms and 0.19 MB a
// frame on one processor. The frames' long runs of black compress best
// unfiltered: every filter made the files larger and the encoding half as
// slow again or worse, and level 6 saves a fifth of the bytes for twice the
// time, which the encoder threads could not hide behind the drawing.
// Run-length matching alone was no faster (11.4 ms) and made the files half
// as large again (0.28 MB). In another run, on other frames, Huffman codes
// alone took nearly three times as long and made the files five times as
// large (51 ms and 1.19 MB, against 18 ms and 0.22 MB), and fixed codes were
// no faster and a fifth larger.
// So set, the full sequence at 1920 x 1080, rendered into a folder on this
// machine's disk and kept, is on the disk in 9.2 s, against 15.8 s for its
// BMP frames (bench/disk_table.sh, medians of 3). On a RAM disk, where the
// BMP frames cost only memory copies, it took from a little less to a third
// more time than them in our runs: zlib needs more processor time than the
// BMP frames' writes.
const Compression FrameCompression{1, Z_DEFAULT_STRATEGY, SPNG_FILTER_CHOICE_NONE};

namespace {

// The encoder's output, gathered whole into the vector `user` points to: a
// frame's file is one write, and a frame that repeats the one before can be
// written from it again.
int writeToSink(spng_ctx*, void* user, void* data, size_t length) {
  auto& bytes = *static_cast<std::vector<unsigned char>*>(user);
  const auto* from = static_cast<const unsigned char*>(data);
  try {
    bytes.insert(bytes.end(), from, from + length);
  } catch (const std::bad_alloc&) {
    return SPNG_IO_ERROR;
  }
  return 0;
}

int writeToPages(spng_ctx*, void* user, void* data, size_t length) {
  return static_cast<PageBytes*>(user)->append(data, length) ? 0 : SPNG_IO_ERROR;
}

void clearBytes(std::vector<unsigned char>& out) { out.clear(); }
void clearBytes(PageBytes& out) { out.clear(); }
spng_rw_fn* sinkFor(std::vector<unsigned char>&) { return writeToSink; }
spng_rw_fn* sinkFor(PageBytes&) { return writeToPages; }

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

}  // namespace

std::string frameFileName(uint32_t frame) {
  std::string name = bmp::frameFileName(frame);
  name.replace(name.size() - 3, 3, "png");
  return name;
}

void convertRgbRow(unsigned char* out, const unsigned char* red, const unsigned char* green,
                   const unsigned char* blue, int32_t width) {
  // The BMP rows' interleave, blue and red swapped.
  bmp::interleave(out, blue, green, red, width);
}

namespace {

// Encodes the rows that rowAt(y) gives, each 3 * width bytes.
template <typename Out, typename RowAt>
bool encodePng(Out& out, int32_t width, int32_t height, const Compression& compression,
               RowAt rowAt) {
  clearBytes(out);
  std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return false;
  spng_ihdr ihdr{};
  ihdr.width = uint32_t(width);
  ihdr.height = uint32_t(height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  if (spng_set_png_stream(ctx.get(), sinkFor(out), &out) || spng_set_ihdr(ctx.get(), &ihdr) ||
      spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, compression.level) ||
      spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, compression.strategy) ||
      spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, compression.filters) ||
      spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                        SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE))
    return false;
  for (int32_t y = 0; y < height; y++) {
    const int status = spng_encode_row(ctx.get(), rowAt(y), 3 * size_t(width));
    // The last row finishes the image and answers "end of image".
    if (status != 0 && !(status == SPNG_EOI && y == height - 1)) return false;
  }
  return true;
}

}  // namespace

bool writePng(int fd, const unsigned char* const planes[3], int32_t rowStride, int32_t width,
              int32_t height, const Compression& compression) {
  std::vector<unsigned char> row(3 * size_t(width)), bytes;
  return encodePng(bytes, width, height, compression,
                   [&](int32_t y) {
                     const size_t offset = size_t(y) * rowStride;
                     convertRgbRow(row.data(), planes[0] + offset, planes[1] + offset,
                                   planes[2] + offset, width);
                     return row.data();
                   }) &&
         bmp::writeAll(fd, bytes.data(), bytes.size());
}

bool encodePngRows(std::vector<unsigned char>& out, const unsigned char* rows, int32_t width,
                   int32_t height, const Compression& compression) {
  return encodePng(out, width, height, compression,
                   [&](int32_t y) { return rows + 3 * size_t(width) * size_t(y); });
}

size_t pngBytesBound(int32_t width, int32_t height) {
  // Deflate adds a few bytes a block to bytes it cannot shorten, and the
  // file a few dozen for its chunks; twice the rows is far beyond either.
  return 2 * (3 * size_t(width) + 1) * size_t(height) + (size_t(1) << 20);
}

bool encodePackedFrame(PageBytes& out, const PackedFrame& frame, const Compression& compression) {
  std::vector<unsigned char> row;
  try {
    row.resize(3 * size_t(frame.width()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!out.reserve(pngBytesBound(frame.width(), frame.height()))) return false;
  return encodePng(out, frame.width(), frame.height(), compression, [&](int32_t y) {
    frame.unpack(y, row.data());
    return row.data();
  });
}

}  // namespace png
