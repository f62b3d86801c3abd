/*
 * Converts frame image rows into an output's layout and falls back to the BMP writer when no
 * output is installed.
 */
#include "core/frame_output.h"

#include "core/frame_image.h"
#include "core/frame_writer.h"

namespace output {

// The caller keeps first + count within height; the planes advance by PreviewRowBytes, not width.
void FrameBuffer::convertRows(int32_t first, int32_t count) {
  for (int32_t y = first; y < first + count; y++) {
    const size_t offset = size_t(y) * frame::PreviewRowBytes;
    convertRow(firstRow + y * rowStep, frame::Planes[0] + offset, frame::Planes[1] + offset,
               frame::Planes[2] + offset, width);
  }
}

std::string FrameOutput::completedNote() const {
  return "(To join the image files into a movie, see the compositing tutorial at "
         "https://titlegen.example.org/tutorial/compositing.)";
}

FrameOutput& frameOutput() { return TheFrameOutput ? *TheFrameOutput : bmp::frameWriter(); }

}  // namespace output
