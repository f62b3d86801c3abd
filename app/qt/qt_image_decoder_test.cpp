/*
 * Tests the Qt decoder both directly and through the starfield loader that uses it. The tests
 * write picture files to a temporary folder, load them, and compare the result with known pixels
 * or with the message returned on refusal. The loader's picture lives in the starfield namespace
 * and outlasts a call, so tests can check that a refused file leaves the previous one in place.
 */
#include "app/qt/qt_image_decoder.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/numeric.h"
#include "stages/crawl/starfield.h"

namespace {

// A pixel pattern in which a shear, a flip or swapped channels all show.
unsigned char patternRed(int x, int) { return static_cast<unsigned char>(x & 255); }
unsigned char patternGreen(int, int y) { return static_cast<unsigned char>(y); }
// Varies with both coordinates and wraps at 256: x = 100, y = 50 gives 850 & 255 = 82.
unsigned char patternBlue(int x, int y) { return static_cast<unsigned char>((x * 7 + y * 3) & 255); }

// Names are fixed, so a later run reuses the same paths.
std::string tempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/titlegen_qt_image_" + name;
}

// A 24-bit BMP written byte by byte: rows bottom-up, each padded to 4 bytes.
void writeBottomUpBmp(const std::string& path, int width, int height) {
  // Rounds the row up to a multiple of 4 bytes: width 20 needs 60 and gets no padding.
  const int rowBytes = numeric::forceDiv(width * 3, 4);
  // The zero fill also supplies the row padding and every header field not set below. Pixels start
  // after 14 + 40 = 54 header bytes.
  std::vector<unsigned char> file(54 + size_t(rowBytes) * height, 0);
  file[0] = 'B';
  file[1] = 'M';
  numeric::putULongLittleEndian(&file[2], uint32_t(file.size()));
  numeric::putULongLittleEndian(&file[10], 54);
  numeric::putULongLittleEndian(&file[14], 40);
  numeric::putULongLittleEndian(&file[18], uint32_t(width));
  // A positive height marks the rows as bottom-up.
  numeric::putULongLittleEndian(&file[22], uint32_t(height));
  file[26] = 1;
  file[28] = 24;
  for (int y = 0; y < height; y++) {
    // Picture row 0 goes last: with 200 rows of 1000 bytes it starts at 54 + 199000.
    unsigned char* row = &file[54 + size_t(rowBytes) * (height - 1 - y)];
    for (int x = 0; x < width; x++) {
      // BMP stores blue first, so the channels are written in reverse.
      row[3 * x] = patternBlue(x, y);
      row[3 * x + 1] = patternGreen(x, y);
      row[3 * x + 2] = patternRed(x, y);
    }
  }
  // The temporary stream closes at the end of this statement, so the data is in the file before a
  // test reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(file.data()),
                                              std::streamsize(file.size()));
}

// The checksum of PNG chunks.
uint32_t crc32(const unsigned char* bytes, size_t length) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial is
    // applied only when a 1 is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

class QtStarfieldImage : public ::testing::Test {
 protected:
  void SetUp() override { qtimage::installQtImageDecoder(); }
  // Runs even when an ASSERT ends the test early, so listed files are still removed.
  void TearDown() override {
    for (const std::string& path : written) std::remove(path.c_str());
  }
  // Removed in list order, so a folder must come after the files in it.
  std::vector<std::string> written;
};

TEST_F(QtStarfieldImage, PaddedBottomUpBmpIsReadWithoutShear) {
  // 333 pixels make rows of 999 bytes, padded to 1000 in the file.
  const std::string path = tempPath("333x200.bmp");
  written.push_back(path);
  writeBottomUpBmp(path, 333, 200);

  ASSERT_EQ(starfield::readCustomStarfield(path), std::nullopt);
  EXPECT_EQ(starfield::CustomStarfieldWid, 333);
  EXPECT_EQ(starfield::CustomStarfieldHei, 200);
  // Each colour plane has one byte a pixel, with rows padded here from 333 to 336.
  EXPECT_EQ(starfield::CustomStarfieldRowBytes, 336);
  // Mismatches are counted so that a bad decode gives one failure, not up to 199800.
  int wrong = 0;
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 333; x++) {
      const size_t at = size_t(y) * 336 + x;
      wrong += starfield::CustomStarfieldBitmapPlanes[0][at] != patternRed(x, y);
      wrong += starfield::CustomStarfieldBitmapPlanes[1][at] != patternGreen(x, y);
      wrong += starfield::CustomStarfieldBitmapPlanes[2][at] != patternBlue(x, y);
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(QtStarfieldImage, TextFileIsRefusedAndOldImageKept) {
  const std::string picture = tempPath("keep.bmp"), text = tempPath("notes.txt");
  written = {picture, text};
  writeBottomUpBmp(picture, 20, 10);
  ASSERT_EQ(starfield::readCustomStarfield(picture), std::nullopt);
  std::ofstream(text) << "These are notes, not a picture.\n";

  EXPECT_EQ(starfield::readCustomStarfield(text),
            "Unable to load the starfield image.  Choose another image or select \u201cAuto\u201d.");
  EXPECT_EQ(starfield::CustomStarfieldWid, 20);
  EXPECT_EQ(starfield::CustomStarfieldHei, 10);
  // Row 5, column 7 with a row stride of 32, not 20: index 167, where red is 7.
  EXPECT_EQ(starfield::CustomStarfieldBitmapPlanes[0][5 * 32 + 7], patternRed(7, 5));
}

TEST_F(QtStarfieldImage, MissingFileIsRefused) {
  EXPECT_EQ(starfield::readCustomStarfield(tempPath("no_such_file.png")),
            "Unable to load the starfield image.  Choose another image or select \u201cAuto\u201d.");
}

// PNG is built into Qt; JPEG comes from an image plugin, which must load
// without a display or an application object.
TEST_F(QtStarfieldImage, OtherFormatsDecodeWithoutDisplay) {
  struct Case {
    const char* name;
    const char* format;
    // PNG is lossless and must match exactly; JPEG may shift a colour slightly.
    int tolerance;
  };
  for (const Case& c : {Case{"picture.png", "PNG", 0}, Case{"picture.jpg", "JPG", 12}}) {
    SCOPED_TRACE(c.name);
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(QColor(200, 100, 30));
    const std::string path = tempPath(c.name);
    written.push_back(path);
    ASSERT_TRUE(image.save(QString::fromStdString(path), c.format, 95));

    imagedecoder::DecodedImage out;
    ASSERT_EQ(qtimage::decodeImageFile(path, out), imagedecoder::DecodeResult::Ok);
    EXPECT_EQ(out.width, 64);
    EXPECT_EQ(out.height, 48);
    ASSERT_EQ(out.rgb.size(), size_t(64 * 48 * 3));
    // The centre pixel, row 24 and column 32, starts at byte 4704 because decoded rows are packed.
    const size_t mid = (24 * 64 + 32) * 3;
    EXPECT_NEAR(out.rgb[mid], 200, c.tolerance);
    EXPECT_NEAR(out.rgb[mid + 1], 100, c.tolerance);
    EXPECT_NEAR(out.rgb[mid + 2], 30, c.tolerance);
  }
}

// An 8K picture loads; a header that asks for 20000 x 20000 pixels is
// refused as too large before anything is allocated for it.
TEST_F(QtStarfieldImage, An8KPictureLoadsAndAHugeOneIsTooLarge) {
  const std::string big = tempPath("8k.png");
  written.push_back(big);
  {
    QImage image(7680, 4320, QImage::Format_RGB888);
    image.fill(QColor(10, 20, 30));
    ASSERT_TRUE(image.save(QString::fromStdString(big), "PNG", 0));
  }
  // At four bytes a pixel this needs 132710400 bytes, within the limit of 536870912; 20000 x 20000
  // would need 1600000000.
  ASSERT_EQ(starfield::readCustomStarfield(big), std::nullopt);
  EXPECT_EQ(starfield::CustomStarfieldWid, 7680);
  EXPECT_EQ(starfield::CustomStarfieldHei, 4320);

  // A small PNG whose header is rewritten to 20000 x 20000: the size alone
  // must be enough to refuse it.
  const std::string huge = tempPath("huge.png");
  written.push_back(huge);
  {
    QImage image(2, 2, QImage::Format_RGB888);
    image.fill(QColor(1, 2, 3));
    ASSERT_TRUE(image.save(QString::fromStdString(huge), "PNG"));
  }
  std::fstream file(huge, std::ios::in | std::ios::out | std::ios::binary);
  unsigned char header[17];  // "IHDR", then width, height and five bytes more
  // Skips the 8-byte PNG signature and the 4-byte chunk length.
  file.seekg(12);
  file.read(reinterpret_cast<char*>(header), 17);
  for (int k = 0; k < 2; ++k) {
    const uint32_t side = 20000;
    // PNG numbers are big-endian: 20000 becomes 00 00 4E 20, at header[4] for the width and
    // header[8] for the height.
    for (int b = 0; b < 4; ++b) header[4 + 4 * k + b] = static_cast<unsigned char>(side >> (24 - 8 * b));
  }
  unsigned char crc[4];
  // The checksum covers the chunk type and data but not the length. It must match the new size, or
  // the reader could reject the header as damaged instead of reporting its dimensions.
  const uint32_t sum = crc32(header, sizeof header);
  for (int b = 0; b < 4; ++b) crc[b] = static_cast<unsigned char>(sum >> (24 - 8 * b));
  file.seekp(12);
  file.write(reinterpret_cast<char*>(header), 17);
  file.write(reinterpret_cast<char*>(crc), 4);
  // Flushes the new header before the decoder opens the file.
  file.close();
  imagedecoder::DecodedImage out;
  EXPECT_EQ(qtimage::decodeImageFile(huge, out), imagedecoder::DecodeResult::TooLarge);
  EXPECT_EQ(starfield::readCustomStarfield(huge),
            "The starfield image is too large.  Choose a smaller image or select \u201cAuto\u201d.");
  EXPECT_EQ(starfield::CustomStarfieldWid, 7680);  // the old picture is kept
}

TEST_F(QtStarfieldImage, ALeadingTildeIsTheHomeFolder) {
  const std::string home = tempPath("home");
  std::filesystem::create_directories(home);
  const std::string picture = home + "/stars.bmp";
  // The picture comes first because the folder can only be removed once empty.
  written = {picture, home};
  writeBottomUpBmp(picture, 40, 30);
  const char* saved = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer from getenv.
  const std::string previous = saved ? saved : "";
  setenv("HOME", home.c_str(), 1);
  const Message m = starfield::readCustomStarfield("~/stars.bmp");
  // Set back before the assertion, which would otherwise leave the test early with HOME still
  // changed.
  setenv("HOME", previous.c_str(), 1);
  ASSERT_EQ(m, std::nullopt);
  EXPECT_EQ(starfield::CustomStarfieldWid, 40);
}

}  // namespace
