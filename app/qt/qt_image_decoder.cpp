#include "app/qt/qt_image_decoder.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstring>
#include <new>

namespace qtimage {

imagedecoder::DecodeResult decodeImageFile(const std::string& path,
                                           imagedecoder::DecodedImage& out) {
  using imagedecoder::DecodeResult;
  QImageReader::setAllocationLimit(AllocationLimitMegabytes);
  QImageReader reader(QString::fromStdString(path));
  // Refused from the header, before the reader tries (and warns on stderr).
  if (const QSize size = reader.size(); size.isValid() && !fitsAllocationLimit(size.width(), size.height()))
    return DecodeResult::TooLarge;
  const QImage image = reader.read();
  if (image.isNull()) return DecodeResult::Unreadable;
  // Alpha is dropped here, as a 24-bit picture has none.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) return DecodeResult::OutOfMemory;
  const size_t rowBytes = size_t(rgb.width()) * 3;
  try {
    out.rgb.assign(rowBytes * size_t(rgb.height()), 0);
  } catch (const std::bad_alloc&) {
    return DecodeResult::OutOfMemory;
  }
  out.width = rgb.width();
  out.height = rgb.height();
  // Qt pads its scan lines to 4 bytes; ours are packed.
  for (int y = 0; y < rgb.height(); y++)
    std::memcpy(out.rgb.data() + rowBytes * size_t(y), rgb.constScanLine(y), rowBytes);
  return DecodeResult::Ok;
}

bool fitsAllocationLimit(int64_t width, int64_t height) {
  // Qt holds a picture being read at up to four bytes a pixel.
  return width * height * 4 <= int64_t{AllocationLimitMegabytes} * 1024 * 1024;
}

void installQtImageDecoder() { imagedecoder::TheImageDecoder = decodeImageFile; }

}  // namespace qtimage
