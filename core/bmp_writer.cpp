#include "core/bmp_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

std::string frameFileName(uint32_t frame) {
  char name[] = "Frame0000000000.bmp";
  for (int i = 14; i >= 5 && frame > 0; i--) {
    name[i] = char('0' + frame % 10);
    frame /= 10;
  }
  return name;
}

std::string expandTilde(const std::string& path) {
  if (path.empty() || path[0] != '~') return path;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + path.substr(1);
}

Message createAndWriteBmpFile(const std::string& folder, uint32_t frame) {
  const std::string dir = expandTilde(folder);
  struct stat info;
  if (::stat(dir.c_str(), &info) != 0) return "The destination folder does not exist.";

  const int32_t width = frame::ImageWid, height = frame::ImageHei;
  const size_t rowBytes = 4 * ((3 * size_t(width) + 3) / 4);
  // One block reused for every frame; it grows only when the frame widens.
  static std::vector<unsigned char> block;
  if (block.size() < rowBytes * RowsPerWrite) {
    try {
      block.assign(rowBytes * RowsPerWrite, 0);
    } catch (const std::bad_alloc&) {
      return "Unable to allocate NSData object when writing file.";
    }
  }

  const std::string path = dir + "/" + frameFileName(frame);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return "Unable to create file.";

  unsigned char header[54] = {};
  header[0] = 'B';
  header[1] = 'M';
  numeric::putULongLittleEndian(header + 2, uint32_t(54 + rowBytes * height));
  numeric::putULongLittleEndian(header + 10, 54);
  numeric::putULongLittleEndian(header + 14, 40);
  numeric::putULongLittleEndian(header + 18, uint32_t(width));
  numeric::putULongLittleEndian(header + 22, uint32_t(height));
  header[26] = 1;
  header[28] = 24;
  bool ok = writeAll(fd, header, sizeof header);

  const unsigned char* red = frame::Planes[0];
  const unsigned char* green = frame::Planes[1];
  const unsigned char* blue = frame::Planes[2];
  int inBlock = 0;
  for (int32_t y = height - 1; ok && y >= 0; y--) {
    unsigned char* out = block.data() + rowBytes * inBlock;
    const size_t offset = size_t(y) * frame::PreviewRowBytes;
    for (int32_t x = 0; x < width; x++) {
      out[3 * x] = blue[offset + x];
      out[3 * x + 1] = green[offset + x];
      out[3 * x + 2] = red[offset + x];
    }
    std::memset(out + 3 * size_t(width), 0, rowBytes - 3 * size_t(width));
    if (++inBlock == RowsPerWrite || y == 0) {
      ok = writeAll(fd, block.data(), rowBytes * inBlock);
      inBlock = 0;
    }
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) return "Unable to write file. " + path;
  return std::nullopt;
}

}  // namespace bmp
