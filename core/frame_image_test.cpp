/*
 * Checks the frame image's geometry, copies and fades against values worked out by hand, then the
 * number helpers, and last the BMP writer by reading its files back from a temporary folder. The
 * frame size and planes are globals that keep their values from one test to the next, so a test
 * that draws or writes a frame calls setFrame first. From there pixels go through Planes to
 * createAndWriteBmpFile, and the checks look at file bytes, sizes and folder contents. Failed
 * writes are provoked with a file size limit held for one block.
 */
#include "core/frame_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/bmp_writer.h"
#include "core/file_size_limit_testing.h"
#include "core/numeric.h"

namespace {

namespace fs = std::filesystem;

// createBitmap comes last because it allocates from the size the setters leave behind. It also
// clears the image and repoints Planes, so plane pointers taken before this call must not be used
// after it.
void setFrame(int w, int h, int used) {
  frame::setImageWid(w);
  frame::setImageHei(h);
  frame::setImageHeiUsed(used);
  frame::createBitmap();
}

// A file that cannot be opened gives an empty vector, so callers must check the size before they
// index into it.
std::vector<unsigned char> readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FrameImage, LetterboxAndStride) {
  // The bar height is an integer division: (136 - 102) / 2 = 17, while (136 - 103) / 2 drops the
  // half and gives 16. Width 321 rounds up to a stride of 336.
  struct Case {
    int w, h, used, box, stride;
  } cases[] = {{320, 136, 102, 17, 320}, {320, 136, 103, 16, 320}, {321, 136, 136, 0, 336}};
  for (auto c : cases) {
    setFrame(c.w, c.h, c.used);
    EXPECT_EQ(frame::ImageHeiLetterBox, c.box);
    EXPECT_EQ(frame::PreviewRowBytes, c.stride);
  }
}

TEST(FrameImage, ScreenMapping) {
  // The bars are (272 - 200) / 2 = 36 rows each, so the picture runs from y = 36 to 236. Row 100
  // maps to 0.18, and back to 271 - (0.68 * 200 + 36) = 99.
  setFrame(640, 272, 200);
  EXPECT_DOUBLE_EQ(frame::pixelToScreenX(0), -1.175);
  EXPECT_DOUBLE_EQ(frame::pixelToScreenX(640), 1.175);
  EXPECT_DOUBLE_EQ(frame::pixelToScreenY(frame::ImageHeiLetterBox), 0.5);
  EXPECT_DOUBLE_EQ(frame::pixelToScreenY(frame::ImageHeiLetterBox + 200), -0.5);
  EXPECT_DOUBLE_EQ(frame::screenToPixelX(0), 320);
  // One row above the exact inverse.
  EXPECT_NEAR(frame::screenToPixelY(frame::pixelToScreenY(100)), 99, 1e-9);
}

TEST(FrameImage, FadesAndCopies) {
  setFrame(320, 136, 136);
  const size_t size = 320 * 136 * 3;
  std::vector<unsigned char> buffer(size), back(size);
  // An amount of 220 takes 220 to 0 and 255 to 35; the sample of 1 lies below the amount and would
  // clamp to 0.
  buffer[0] = 220;
  buffer[1] = 255;
  buffer[2] = 1;
  frame::copyBufferToImageWithSubtractiveFade(buffer.data(), 220);
  EXPECT_EQ(frame::Planes[0][0], 0);
  EXPECT_EQ(frame::Planes[0][1], 35);
  // The 0.5 added before truncation rounds halves up: 255 * 0.5 + 0.5 = 128, and 1 * 0.5 + 0.5 =
  // 1.
  frame::copyBufferToImageWithMultFade(buffer.data(), 0.5);
  EXPECT_EQ(frame::Planes[0][1], 128);
  EXPECT_EQ(frame::Planes[0][2], 1);
  // Green plane of the buffer starts after the whole red plane.
  buffer[320 * 136 + 5] = 77;
  frame::copyBufferToImage(buffer.data());
  EXPECT_EQ(frame::Planes[1][5], 77);
  // The plain copy has replaced the faded pixels, so the round trip must return the buffer
  // unchanged.
  frame::copyImageToBuffer(back.data());
  EXPECT_EQ(back, buffer);
}

// The subtractive fade of every byte value by every amount a fade can have,
// and a little beyond, on a frame whose rows are padded: each result must be
// the byte arithmetic's, and the padding must stay as it was.
TEST(FrameImage, SubtractiveFadeOfEveryValue) {
  setFrame(321, 136, 136);
  const size_t plane = 321 * 136;
  std::vector<unsigned char> buffer(plane * 3);
  // Steps of 7 visit all 256 byte values within 256 samples, so each 321-sample row contains every
  // value; i / 321 shifts the pattern from row to row.
  for (size_t i = 0; i < buffer.size(); i++) buffer[i] = (unsigned char)((i * 7 + i / 321) % 256);
  // Amounts outside 0 to 255 take the table path, where results wrap: with -3, 255 becomes 258 and
  // is stored as 2. With 258 no value exceeds the amount, so all become 0.
  for (int amount = -3; amount <= 258; amount++) {
    // Column 321 is the first padding byte of a 336-byte row; a copy running one sample too far
    // would overwrite the 99.
    for (int c = 0; c < 3; c++)
      for (int y = 0; y < 136; y++) frame::Planes[c][size_t(y) * 336 + 321] = 99;
    frame::copyBufferToImageWithSubtractiveFade(buffer.data(), amount);
    // Mismatches are counted so that a broken fade reports once per amount rather than once per
    // sample.
    int64_t wrong = 0;
    for (int c = 0; c < 3; c++)
      for (int y = 0; y < 136; y++) {
        const unsigned char* row = frame::Planes[c] + size_t(y) * 336;
        for (int x = 0; x < 321; x++) {
          const int v = buffer[size_t(c) * plane + size_t(y) * 321 + size_t(x)];
          wrong += row[x] != (v > amount ? (unsigned char)(v - amount) : 0);
        }
        wrong += row[321] != 99;
      }
    EXPECT_EQ(wrong, 0) << "amount " << amount;
  }
}

TEST(Numeric, Helpers) {
  EXPECT_EQ(numeric::forceDiv(320, 16), 320);
  EXPECT_EQ(numeric::forceDiv(321, 16), 336);
  unsigned char bytes[4];
  numeric::putULongLittleEndian(bytes, 130614);
  // 130614 is 0x1FE36, so the lowest byte, 0x36, must come first.
  EXPECT_EQ(bytes[0], 130614 & 0xff);
  EXPECT_EQ(numeric::getULongLittleEndian(bytes), 130614u);
  numeric::seedRandom(true, 7);
  for (int i = 0; i < 1000; i++) {
    const double v = numeric::rnd0to1();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
  }
}

// The number is padded to ten digits, the same width partialFrameNumber expects when it looks for
// left partial files.
TEST(BmpWriter, FileNames) {
  EXPECT_EQ(bmp::frameFileName(0), "Frame0000000000.bmp");
  EXPECT_EQ(bmp::frameFileName(2816), "Frame0000002816.bmp");
  EXPECT_EQ(bmp::frameFileName(1234567), "Frame0001234567.bmp");
}

// Every width's row comes out as blue, green, red per pixel, then zeros up
// to the next multiple of four bytes, whichever way the row is converted.
TEST(BmpWriter, RowsOfEveryWidthInterleaveAndPad) {
  std::vector<unsigned char> planes[3];
  // Each plane has its own start and step (0, 101 and 202 at x = 0), so swapped colours show up.
  for (int c = 0; c < 3; c++)
    for (int x = 0; x < 3840; x++) planes[c].push_back((unsigned char)(x * (c + 3) + c * 101));
  // Widths 1 to 4 need 1, 2, 3 and 0 padding bytes. Those around 16, 32 and 48 test the row's tail
  // just below, at and just above a multiple of 16.
  for (int32_t width : {1, 2, 3, 4, 5, 15, 16, 17, 31, 32, 33, 47, 48, 49, 321, 963, 3840}) {
    const size_t bytes = bmp::bmpRowBytes(width);
    std::vector<unsigned char> out(bytes + 8, 0xEE);
    bmp::convertBmpRow(out.data(), planes[0].data(), planes[1].data(), planes[2].data(), width);
    std::vector<unsigned char> expected;
    for (int32_t x = 0; x < width; x++)
      for (int c : {2, 1, 0}) expected.push_back(planes[c][x]);
    // Growing to the full row length appends the zero padding; for width 1 that is one byte after
    // the three colour bytes.
    expected.resize(bytes, 0);
    expected.resize(bytes + 8, 0xEE);  // nothing written past the row
    EXPECT_EQ(out, expected) << "width " << width;
  }
}

class BmpFileTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("titlegen_bmp_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(BmpFileTest, HeaderRowsAndPadding) {
  setFrame(321, 136, 136);
  frame::fillImage(0, 0, 0);
  // Top-left pixel red 10, green 20, blue 30; bottom-left blue 200.
  frame::Planes[0][0] = 10;
  frame::Planes[1][0] = 20;
  frame::Planes[2][0] = 30;
  // Row 135 is the bottom of the image, so this sample must be the first pixel byte in the file.
  frame::Planes[2][135 * frame::PreviewRowBytes] = 200;
  ASSERT_EQ(bmp::createAndWriteBmpFile(dir.string(), 3), std::nullopt);
  const auto bytes = readAll(dir / "Frame0000000003.bmp");
  const size_t row = 964;  // 963 data bytes padded to a multiple of 4
  ASSERT_EQ(bytes.size(), 54 + row * 136);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(numeric::getULongLittleEndian(&bytes[2]), 54 + row * 136);
  EXPECT_EQ(numeric::getULongLittleEndian(&bytes[10]), 54u);
  EXPECT_EQ(numeric::getULongLittleEndian(&bytes[14]), 40u);
  EXPECT_EQ(numeric::getULongLittleEndian(&bytes[18]), 321u);
  // The height is stored as a positive number, which in a BMP means that the rows run bottom-up.
  EXPECT_EQ(numeric::getULongLittleEndian(&bytes[22]), 136u);
  EXPECT_EQ(bytes[26], 1);
  EXPECT_EQ(bytes[28], 24);
  // Rows run bottom-up, pixels blue-green-red.
  EXPECT_EQ(bytes[54], 200);
  const size_t top = 54 + row * 135;
  EXPECT_EQ(bytes[top], 30);
  EXPECT_EQ(bytes[top + 1], 20);
  EXPECT_EQ(bytes[top + 2], 10);
  // The byte after the first row's 963 data bytes is its single padding byte.
  EXPECT_EQ(bytes[54 + 963], 0);
}

TEST_F(BmpFileTest, SizeOfTheSmallestFrame) {
  setFrame(320, 136, 136);
  // The trailing slash must not matter. Rows of 960 bytes need no padding, so the size is 54 + 960
  // * 136 = 130614.
  ASSERT_EQ(bmp::createAndWriteBmpFile(dir.string() + "/", 0), std::nullopt);
  EXPECT_EQ(fs::file_size(dir / "Frame0000000000.bmp"), 130614u);
}

TEST_F(BmpFileTest, Failures) {
  setFrame(320, 136, 136);
  EXPECT_EQ(bmp::createAndWriteBmpFile("", 0), "The destination folder does not exist.");
  EXPECT_EQ(bmp::createAndWriteBmpFile((dir / "missing").string(), 0),
            "The destination folder does not exist.");
  // A folder where the frame file should go cannot be created as a file.
  fs::create_directories(dir / "Frame0000000001.bmp");
  // The message must name the final frame file, not the partial name used while writing.
  EXPECT_EQ(bmp::createAndWriteBmpFile(dir.string(), 1),
            "Unable to create file. " + (dir / "Frame0000000001.bmp").string() + " (Is a directory)");
}

// Names in the folder other than the frame files a reader would take.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // Directory iteration has no defined order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(BmpFileTest, AFailedWriteLeavesNoFileBehind) {
  setFrame(320, 136, 136);
  Message m;
  {
    const FileSizeLimit diskFull(4096);  // the header fits, the pixels do not
    m = bmp::createAndWriteBmpFile(dir.string(), 2);
  }
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(*m, "Unable to write file. " + (dir / "Frame0000000002.bmp").string() +
                    " (File too large)");
  // The listing includes hidden names, so an empty one also rules out a left partial file or lock
  // file.
  EXPECT_TRUE(namesIn(dir).empty());
}

TEST_F(BmpFileTest, AnOldFrameIsReplacedOnlyByAWholeOne) {
  setFrame(320, 136, 136);
  std::ofstream(dir / "Frame0000000005.bmp") << "an old frame";
  {
    const FileSizeLimit diskFull(4096);
    EXPECT_TRUE(bmp::createAndWriteBmpFile(dir.string(), 5).has_value());
  }
  // The 12 bytes are the old text, so the failed write never touched the file under its final
  // name.
  EXPECT_EQ(fs::file_size(dir / "Frame0000000005.bmp"), 12u);  // untouched
  ASSERT_EQ(bmp::createAndWriteBmpFile(dir.string(), 5), std::nullopt);
  EXPECT_EQ(fs::file_size(dir / "Frame0000000005.bmp"), 130614u);
}

TEST_F(BmpFileTest, StalePartialFilesAndSymlinksAreReplacedNotWrittenThrough) {
  setFrame(320, 136, 136);
  const fs::path outside = dir / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "target") << "not a frame";
  // A partial file of a killed render that had this process's id, and
  // symlinks where the files go.
  std::ofstream(dir / bmp::partialFileName(6)) << "half a frame";
  fs::create_symlink(outside / "target", dir / "Frame0000000007.bmp");
  fs::create_symlink(outside / "target", dir / bmp::partialFileName(8));
  for (uint32_t frame : {6u, 7u, 8u}) EXPECT_EQ(bmp::createAndWriteBmpFile(dir.string(), frame), std::nullopt);

  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"Frame0000000006.bmp", "Frame0000000007.bmp",
                                                     "Frame0000000008.bmp", "outside"}));
  for (const char* name : {"Frame0000000006.bmp", "Frame0000000007.bmp", "Frame0000000008.bmp"}) {
    // file_size follows symlinks and would report the right size even for a frame written through
    // one, so the link itself is checked too.
    EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(fs::file_size(dir / name), 130614u) << name;
  }
  EXPECT_EQ(fs::file_size(outside / "target"), 11u);
}

TEST_F(BmpFileTest, ATildeDestinationIsInTheHomeFolder) {
  const char* oldHome = std::getenv("HOME");
  // The value is copied because setenv may invalidate the pointer getenv returned.
  const std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", dir.c_str(), 1);
  setFrame(320, 136, 136);
  const Message m = bmp::createAndWriteBmpFile("~", 4);
  // HOME is restored before the checks, and removed again if it was unset, since an empty value is
  // not the same as none.
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
  EXPECT_EQ(m, std::nullopt);
  EXPECT_TRUE(fs::exists(dir / "Frame0000000004.bmp"));
}

}  // namespace
