#include "core/bmp_writer.h"

#include <fcntl.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/frame_image.h"
#include "core/numeric.h"

namespace bmp {

namespace {

// Rows are gathered into one block of this many rows before each write, so
// a frame costs a few system calls instead of one per row.
constexpr int RowsPerWrite = 64;

// One image row as BMP pixels (blue, green, red). Four pixels at a time go
// out as three 32-bit words, which the compiler keeps in registers.
static_assert(std::endian::native == std::endian::little, "the words are packed little-endian");
void interleaveRow(unsigned char* out, const unsigned char* red, const unsigned char* green,
                   const unsigned char* blue, int32_t width) {
  int32_t x = 0;
  for (; x + 4 <= width; x += 4, out += 12) {
    const uint32_t w0 = uint32_t(blue[x]) | uint32_t(green[x]) << 8 | uint32_t(red[x]) << 16 |
                        uint32_t(blue[x + 1]) << 24;
    const uint32_t w1 = uint32_t(green[x + 1]) | uint32_t(red[x + 1]) << 8 |
                        uint32_t(blue[x + 2]) << 16 | uint32_t(green[x + 2]) << 24;
    const uint32_t w2 = uint32_t(red[x + 2]) | uint32_t(blue[x + 3]) << 8 |
                        uint32_t(green[x + 3]) << 16 | uint32_t(red[x + 3]) << 24;
    std::memcpy(out, &w0, 4);
    std::memcpy(out + 4, &w1, 4);
    std::memcpy(out + 8, &w2, 4);
  }
  for (; x < width; x++, out += 3) {
    out[0] = blue[x];
    out[1] = green[x];
    out[2] = red[x];
  }
}

#if defined(__x86_64__)
// The same sixteen pixels at a time with byte shuffles: every frame's bytes
// pass through here once, so it is worth the processor's shuffle
// instruction where there is one (the baseline build lacks it).
//
// Output byte p (0..47) of a group is channel p % 3 (blue, green, red) of
// pixel p / 3; Shuffle[k][c] picks, for output bytes 16k..16k+15, the bytes
// of plane c that land there (0x80: none).
struct ShuffleTable {
  alignas(16) unsigned char bytes[3][3][16];
  constexpr ShuffleTable() : bytes() {
    for (int k = 0; k < 3; k++)
      for (int c = 0; c < 3; c++)
        for (int j = 0; j < 16; j++) {
          const int p = 16 * k + j;
          bytes[k][c][j] = p % 3 == c ? (unsigned char)(p / 3) : 0x80;
        }
  }
};
constexpr ShuffleTable Shuffle;

__attribute__((target("ssse3"))) void interleaveRowShuffled(unsigned char* out,
                                                            const unsigned char* red,
                                                            const unsigned char* green,
                                                            const unsigned char* blue,
                                                            int32_t width) {
  int32_t x = 0;
  for (; x + 16 <= width; x += 16, out += 48) {
    const __m128i planes[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + x)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(green + x)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(red + x))};
    for (int k = 0; k < 3; k++) {
      __m128i bytes = _mm_setzero_si128();
      for (int c = 0; c < 3; c++)
        bytes = _mm_or_si128(
            bytes, _mm_shuffle_epi8(planes[c], _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                   Shuffle.bytes[k][c]))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), bytes);
    }
  }
  interleaveRow(out, red + x, green + x, blue + x, width - x);
}

const bool HasShuffle = [] {
  __builtin_cpu_init();  // needed before the first query from a static initializer
  return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

}  // namespace

bool writeAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= size_t(done);
  }
  return true;
}

void interleave(unsigned char* out, const unsigned char* red, const unsigned char* green,
                const unsigned char* blue, int32_t width) {
#if defined(__x86_64__)
  if (HasShuffle) return interleaveRowShuffled(out, red, green, blue, width);
#endif
  interleaveRow(out, red, green, blue, width);
}

std::string frameFileName(uint32_t frame) {
  char name[] = "Frame0000000000.bmp";
  for (int i = 14; i >= 5 && frame > 0; i--) {
    name[i] = char('0' + frame % 10);
    frame /= 10;
  }
  return name;
}

std::string partialNameOf(const std::string& name) {
  return name + "." + std::to_string(::getpid()) + ".partial";
}

std::string partialFileName(uint32_t frame) { return partialNameOf(frameFileName(frame)); }

Message createFrameFile(const FrameFolder& folder, uint32_t frame, FrameFile& file) {
  return createNamedFrameFile(folder, frameFileName(frame), file);
}

Message createNamedFrameFile(const FrameFolder& folder, const std::string& name,
                             FrameFile& file) {
  file.folderFd = folder.fd();
  file.name = name;
  file.partialName = partialNameOf(name);
  file.path = folder.pathOf(name);
  // A folder in the frame's place could never be replaced by the file.
  struct stat info;
  if (::fstatat(file.folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISDIR(info.st_mode))
    return naming("Unable to create file.", file.path, EISDIR);
  // A partial file of this name is this process's, or one left by a killed
  // render that had its id: replaced. Other renders' are not ours to touch.
  // The exclusive create never follows a symlink planted in its place.
  ::unlinkat(file.folderFd, file.partialName.c_str(), 0);
  file.fd = ::openat(file.folderFd, file.partialName.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (file.fd < 0) return naming("Unable to create file.", folder.pathOf(file.partialName), errno);
  return std::nullopt;
}

void discardFrameFile(FrameFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  if (!file.partialName.empty()) ::unlinkat(file.folderFd, file.partialName.c_str(), 0);
}

size_t bmpRowBytes(int32_t width) { return 4 * ((3 * size_t(width) + 3) / 4); }

size_t bmpFileBytes(int32_t width, int32_t height) {
  return BmpHeaderBytes + bmpRowBytes(width) * size_t(height);
}

void putBmpHeader(unsigned char* header, int32_t width, int32_t height) {
  std::memset(header, 0, BmpHeaderBytes);
  header[0] = 'B';
  header[1] = 'M';
  numeric::putULongLittleEndian(header + 2, uint32_t(bmpFileBytes(width, height)));
  numeric::putULongLittleEndian(header + 10, uint32_t(BmpHeaderBytes));
  numeric::putULongLittleEndian(header + 14, 40);
  numeric::putULongLittleEndian(header + 18, uint32_t(width));
  numeric::putULongLittleEndian(header + 22, uint32_t(height));
  header[26] = 1;
  header[28] = 24;
}

void convertBmpRow(unsigned char* out, const unsigned char* red, const unsigned char* green,
                   const unsigned char* blue, int32_t width) {
  interleave(out, red, green, blue, width);
  std::memset(out + 3 * size_t(width), 0, bmpRowBytes(width) - 3 * size_t(width));
}

bool writeBmp(int fd, const unsigned char* const planes[3], int32_t rowStride, int32_t width,
              int32_t height) {
  const size_t rowBytes = bmpRowBytes(width);
  // One block per thread, reused for every frame; it grows only when the
  // frame widens.
  thread_local std::vector<unsigned char> block;
  if (block.size() < rowBytes * RowsPerWrite) {
    try {
      block.assign(rowBytes * RowsPerWrite, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  unsigned char header[BmpHeaderBytes];
  putBmpHeader(header, width, height);
  bool ok = writeAll(fd, header, sizeof header);

  int inBlock = 0;
  for (int32_t y = height - 1; ok && y >= 0; y--) {
    const size_t offset = size_t(y) * rowStride;
    convertBmpRow(block.data() + rowBytes * inBlock, planes[0] + offset, planes[1] + offset,
                  planes[2] + offset, width);
    if (++inBlock == RowsPerWrite || y == 0) {
      ok = writeAll(fd, block.data(), rowBytes * inBlock);
      inBlock = 0;
    }
  }
  return ok;
}

Message writeUnrenamedFrameFileBytes(FrameFile& file, const unsigned char* bytes, size_t size) {
  errno = 0;
  return closeUnrenamedFrameFile(file, writeAll(file.fd, bytes, size));
}

Message writeFrameFile(FrameFile& file, const unsigned char* const planes[3],
                       int32_t rowStride, int32_t width, int32_t height) {
  errno = 0;
  return closeFrameFile(file, writeBmp(file.fd, planes, rowStride, width, height));
}

Message closeFrameFile(FrameFile& file, bool written) {
  if (Message m = closeUnrenamedFrameFile(file, written)) return m;
  return renameFrameFile(file);
}

Message closeUnrenamedFrameFile(FrameFile& file, bool written) {
  // Keep the failed write's reason before close can overwrite errno.
  int error = written ? 0 : errno;
  bool ok = written;
  if (::close(file.fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  file.fd = -1;
  if (!ok) {
    discardFrameFile(file);
    return naming("Unable to write file.", file.path, error != 0 ? error : EIO);
  }
  return std::nullopt;
}

Message renameFrameFile(FrameFile& file) {
  if (::renameat(file.folderFd, file.partialName.c_str(), file.folderFd, file.name.c_str()) != 0) {
    const int error = errno;
    discardFrameFile(file);
    return naming("Unable to write file.", file.path, error != 0 ? error : EIO);
  }
  return std::nullopt;
}

Message createAndWriteBmpFile(const std::string& folder, uint32_t frame) {
  FrameFolder open;
  if (Message m = open.open(folder, frame, frame)) return m;
  FrameFile file;
  if (Message m = createFrameFile(open, frame, file)) return m;
  const unsigned char* const planes[3] = {frame::Planes[0], frame::Planes[1], frame::Planes[2]};
  return writeFrameFile(file, planes, frame::PreviewRowBytes, frame::ImageWid, frame::ImageHei);
}

}  // namespace bmp
