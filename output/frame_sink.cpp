#include "output/frame_sink.h"

#include <utility>

#include "core/bmp_writer.h"
#include "core/frame_image.h"

namespace output {

namespace {

// Red first: the planes given the other way round to interleave().
void convertRgbRow(unsigned char* out, const unsigned char* red, const unsigned char* green,
                   const unsigned char* blue, int32_t width) {
  bmp::interleave(out, blue, green, red, width);
}

// Sizes the picture for the current frame size; no allocation when it fits.
void fitPicture(Picture& picture) {
  picture.width = frame::ImageWid;
  picture.height = frame::ImageHei;
  picture.rgb.resize(size_t(picture.width) * picture.height * 3);
}

}  // namespace

FrameBuffer* FrameSink::frameBuffer() {
  fitPicture(drawing);
  buffer.firstRow = drawing.rgb.data();
  buffer.rowStep = ptrdiff_t(drawing.width) * 3;
  buffer.convertRow = convertRgbRow;
  buffer.width = drawing.width;
  buffer.height = drawing.height;
  return &buffer;
}

bool FrameSink::takesFrameNow(uint32_t frame) { return !mayTake || mayTake(frame); }

Message FrameSink::write(const std::string&, uint32_t frame) {
  // A pass that did not convert every row (the glow's blur sub-passes leave
  // the frame in the image alone) is converted whole here.
  if (!buffer.filled || buffer.firstRow != drawing.rgb.data()) {
    frameBuffer();
    buffer.convertRows(0, buffer.height);
  }
  buffer.filled = false;
  if (keep && !keep(frame)) return std::nullopt;
  drawing.frame = frame;
  std::swap(drawing, shown);
  if (kept) kept(frame);
  return std::nullopt;
}

}  // namespace output
