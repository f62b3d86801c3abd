/*
 * Converts rows of the frame image for an output, and supplies the default completion note and
 * output.
 */
#include "core/frame_output.h"

#include "core/frame_image.h"
#include "core/frame_writer.h"
#include "core/resources.h"

namespace output {

void FrameBuffer::convertRows(int32_t first, int32_t count) {
  for (int32_t y = first; y < first + count; y++) {
    const size_t offset = size_t(y) * frame::PreviewRowBytes;
    // When storeRow is set, the layout fields are not read and may stay null.
    if (storeRow) {
      storeRow(store, y, frame::Planes[0] + offset, frame::Planes[1] + offset,
               frame::Planes[2] + offset);
      continue;
    }
    // With a negative rowStep, as for BMP, firstRow points at the last row in memory and row 1
    // lands just before it.
    convertRow(firstRow + y * rowStep, frame::Planes[0] + offset, frame::Planes[1] + offset,
               frame::Planes[2] + offset, width);
  }
}

std::string FrameOutput::completedNote() const {
  // The page ships with the program's other resources.
  const std::optional<std::string> page = resources::resourceFileUrl("joining_frames", "html");
  if (!page)
    return "(To join the image files into a movie, see joining_frames.html among titlegen's "
           "resource files.)";
  return "(To join the image files into a movie, see the page at " + *page + ".)";
}

// The BMP writer starts its threads on first use, so this call starts none while another output is
// installed.
FrameOutput& frameOutput() { return TheFrameOutput ? *TheFrameOutput : bmp::frameWriter(); }

}  // namespace output
