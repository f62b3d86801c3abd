// Frame files: "Frame0000000000.bmp" onward, 24-bit BMP.
//
// Layout: a 54-byte header ("BM", file size, pixel offset 54, information
// header size 40, width, positive height, 1 plane, 24 bits, no compression),
// then the rows from the bottom of the image to the top, each ImageWid
// pixels as blue, green, red, padded with zeros to a multiple of 4 bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/frame_folder.h"
#include "core/message.h"

namespace bmp {

// The file name for a frame number, "Frame0001234567.bmp".
std::string frameFileName(uint32_t frame);
// The name a frame file is written under before it is renamed into place:
// the name with this process's id and ".partial" added, so that renders in
// two processes never share one ("Frame0001234567.bmp.4711.partial").
// Never taken for a frame.
std::string partialFileName(uint32_t frame);
std::string partialNameOf(const std::string& name);

// Writes the frame image as frame file number `frame` into the folder.
// Every write and the close are checked; a failure returns its message.
Message createAndWriteBmpFile(const std::string& folder, uint32_t frame);

// A frame file being written: the pixels go to the partial file, which
// replaces the frame file only once it is whole, so a frame file is either
// complete or absent, whatever stops the program. An existing frame file or
// symlink of that name is replaced, never written through. Both names are
// in the open folder the file was created in.
struct FrameFile {
  int fd = -1;
  int folderFd = -1;        // the FrameFolder's, open while the file is
  std::string name;         // the frame file
  std::string partialName;  // where it is written first
  std::string path;         // the frame file's path, for messages
};

// The two halves of createAndWriteBmpFile, for writing on another thread: the
// partial file is created first, replacing one this process left; then the
// pixels, given as three unpadded planes, are written, the file closed and
// renamed into place. writeFrameFile closes the file and removes the partial
// file in any case.
Message createFrameFile(const FrameFolder& folder, uint32_t frame, FrameFile& file);
Message writeFrameFile(FrameFile& file, const unsigned char* const planes[3],
                       int32_t rowStride, int32_t width, int32_t height);
// Gives up a created frame file without writing it.
void discardFrameFile(FrameFile& file);

// The same steps for a frame file of another format: the file name is the
// caller's, and once the caller has written the descriptor, closeFrameFile
// closes it and renames it into place when `written`, or else removes it.
Message createNamedFrameFile(const FrameFolder& folder, const std::string& name,
                             FrameFile& file);
Message closeFrameFile(FrameFile& file, bool written);
// closeFrameFile in two steps, for writers that rename their files in an
// order of their own: the close (removing the partial file when it or the
// writing failed), then the rename (removing it when that fails).
Message closeUnrenamedFrameFile(FrameFile& file, bool written);
Message renameFrameFile(FrameFile& file);

// A frame file's bytes as they stand in memory: the size of a whole file,
// its header, and one image row as the file stores it (padding included).
size_t bmpFileBytes(int32_t width, int32_t height);
size_t bmpRowBytes(int32_t width);
constexpr size_t BmpHeaderBytes = 54;
void putBmpHeader(unsigned char* header, int32_t width, int32_t height);
void convertBmpRow(unsigned char* out, const unsigned char* red, const unsigned char* green,
                   const unsigned char* blue, int32_t width);
// The row's pixels alone, 3 * width bytes, blue first; the planes given the
// other way round make them red first.
void interleave(unsigned char* out, const unsigned char* red, const unsigned char* green,
                const unsigned char* blue, int32_t width);

// Writes every byte, going on after a short write or a signal; false when a
// write fails (errno tells why).
bool writeAll(int fd, const unsigned char* data, size_t size);

// Writes a whole file's bytes to a created frame file and closes it, leaving
// the renaming to renameFrameFile; a failure removes the partial file.
Message writeUnrenamedFrameFileBytes(FrameFile& file, const unsigned char* bytes, size_t size);

// The BMP bytes of three unpadded planes, written to fd; false when a write
// fails. The descriptor is left open.
bool writeBmp(int fd, const unsigned char* const planes[3], int32_t rowStride, int32_t width,
              int32_t height);

}  // namespace bmp
