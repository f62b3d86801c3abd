#include "core/frame_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "core/frame_folder.h"
#include "core/frame_order_testing.h"
#include "core/frame_image.h"

namespace {

namespace fs = std::filesystem;

class FrameWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("titlegen_writer_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    useFrameSize(320, 136);
  }
  void TearDown() override { fs::remove_all(dir); }
  static void useFrameSize(int32_t width, int32_t height) {
    frame::setImageWid(width);
    frame::setImageHei(height);
    frame::setImageHeiUsed(height);
    frame::createBitmap();
  }
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
  }
  std::string bytesOf(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir;
};

// A frame whose file is made while it is drawn is written exactly as one
// whose file is made when it is handed over; a file made for a frame that is
// never handed over (the render stopped, or went on with another frame) is
// removed.
TEST_F(FrameWriterTest, PreparedFilesAreWrittenOrRemoved) {
  bmp::FrameWriter writer(2);
  frame::fillImage(200, 10, 90);
  ASSERT_EQ(bmp::createAndWriteBmpFile(dir.string(), 99), std::nullopt);
  const std::string expected = bytesOf("Frame0000000099.bmp");

  writer.prepare(dir.string(), 0);
  EXPECT_EQ(files().count(bmp::partialFileName(0)), 1u);
  EXPECT_EQ(writer.write(dir.string(), 0), std::nullopt);
  writer.prepare(dir.string(), 1);  // then frame 2 comes instead
  EXPECT_EQ(writer.write(dir.string(), 2), std::nullopt);
  EXPECT_EQ(writer.write(dir.string(), 3), std::nullopt);  // never prepared
  writer.prepare(dir.string(), 4);  // stopped while frame 4 was drawn
  EXPECT_EQ(writer.finish(), std::nullopt);

  EXPECT_EQ(files(), (std::set<std::string>{"Frame0000000000.bmp", "Frame0000000002.bmp",
                                            "Frame0000000003.bmp", "Frame0000000099.bmp"}));
  for (const char* name : {"Frame0000000000.bmp", "Frame0000000002.bmp", "Frame0000000003.bmp"})
    EXPECT_EQ(bytesOf(name), expected) << name;
}

// Slots kept from small frames are let go where a large frame allows fewer,
// and every frame still gets its own pixels.
TEST_F(FrameWriterTest, LargeFramesAfterSmallOnesGetTheirOwnPixels) {
  bmp::FrameWriter writer(3);
  const struct {
    int32_t width, height;
    uint32_t firstFrame;
  } sizes[] = {{320, 136, 0}, {3840, 2160, 10}, {320, 136, 20}};
  const fs::path reference = dir / "reference";  // each frame written alone
  fs::create_directories(reference);
  for (const auto& size : sizes) {
    useFrameSize(size.width, size.height);
    for (uint32_t i = size.firstFrame; i < size.firstFrame + 6; i++) {
      frame::fillImage(uint8_t(i), uint8_t(3 * i), uint8_t(7 * i));
      ASSERT_EQ(bmp::createAndWriteBmpFile(reference.string(), i), std::nullopt);
      ASSERT_EQ(writer.write(dir.string(), i), std::nullopt);
    }
    ASSERT_EQ(writer.finish(), std::nullopt);
    for (uint32_t i = size.firstFrame; i < size.firstFrame + 6; i++) {
      const std::string written = bytesOf(bmp::frameFileName(i));
      EXPECT_EQ(written.size(), bmp::bmpFileBytes(size.width, size.height)) << i;
      EXPECT_TRUE(written == bytesOf("reference/" + bmp::frameFileName(i))) << i;
    }
  }
}

TEST_F(FrameWriterTest, AFileThatCannotBePreparedFailsItsFrame) {
  bmp::FrameWriter writer(2);
  const std::string missing = (dir / "missing").string();
  writer.prepare(missing, 0);
  EXPECT_EQ(writer.write(missing, 0), "The destination folder does not exist.");
  EXPECT_EQ(writer.finish(), std::nullopt);
  EXPECT_TRUE(files().empty());
}

// Frames are written several at a time but put in place in frame order: when
// one fails, none handed over after it is left on disk, whole or partial, and
// every one before it is.
TEST_F(FrameWriterTest, NoFrameAfterAFailedOneIsLeftOnDisk) {
  const size_t small = bmp::bmpFileBytes(320, 136);
  for (int failing : {0, 3, 11}) {
    // Only the larger frame does not fit.
    expectNoFrameAfterAFailedOne<bmp::FrameWriter>(
        dir, failing, small + 1,
        [](uint32_t f, bool failing) {
          useFrameSize(failing ? 640 : 320, 136);
          frame::fillImage(uint8_t(f), 0, 0);
        },
        bmp::frameFileName);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
}

TEST_F(FrameWriterTest, ARenamedFolderKeepsItsFrames) {
  const fs::path moved = dir.string() + "-moved";
  expectARenamedFolderKeepsItsFrames<bmp::FrameWriter>(dir, moved, bmp::frameFileName);
  fs::remove_all(moved);
}

// The writer holds its folder from the first frame until finish(): another
// render of any frame into it is refused meanwhile, and none after.
TEST_F(FrameWriterTest, TheFolderIsHeldUntilFinish) {
  bmp::FrameWriter writer(2);
  frame::fillImage(1, 2, 3);
  ASSERT_EQ(writer.write(dir.string(), 7), std::nullopt);
  EXPECT_EQ(bmp::createAndWriteBmpFile(dir.string(), 500), bmp::folderInUseMessage(dir.string()));
  EXPECT_EQ(writer.finish(), std::nullopt);
  EXPECT_EQ(bmp::createAndWriteBmpFile(dir.string(), 500), std::nullopt);
  EXPECT_EQ(files(), (std::set<std::string>{"Frame0000000007.bmp", "Frame0000000500.bmp"}));
}

TEST(FrameWriterRing, HoldsTheBudgetAndEnoughForEveryWriter) {
  const struct {
    size_t frameBytes;
    int writers, slots;
  } cases[] = {
      {bmp::bmpFileBytes(960, 540), 3, int(bmp::FrameWriter::RingBytes / 1555254)},
      {bmp::bmpFileBytes(1920, 1080), 3, int(bmp::FrameWriter::RingBytes / 6220854)},
      // A large frame: what LargeRingBytes holds, never more than the least,
      // never fewer than two.
      {bmp::bmpFileBytes(3200, 1800), 3, 4},
      {bmp::bmpFileBytes(3200, 1800), 0, 3},
      {bmp::bmpFileBytes(3840, 2160), 8, 3},
      {bmp::bmpFileBytes(7680, 4320), 3, 2},
      {SIZE_MAX, 1, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bmp::FrameWriter::ringSize(c.frameBytes, c.writers), c.slots) << c.frameBytes;
}

}  // namespace
