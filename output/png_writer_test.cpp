#include "output/png_writer.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/file_size_limit_testing.h"
#include "core/frame_order_testing.h"
#include "core/frame_image.h"
#include "core/frame_size_testing.h"
#include "output/png_frame_writer.h"

namespace {

namespace fs = std::filesystem;

// A PNG file decoded to top-down RGB rows; empty when it does not decode.
std::vector<uint8_t> decode(const fs::path& path, uint32_t& width, uint32_t& height) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  std::vector<uint8_t> rgb;
  if (spng_get_ihdr(ctx, &ihdr) == 0 && ihdr.bit_depth == 8 &&
      ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR) {
    width = ihdr.width;
    height = ihdr.height;
    rgb.resize(size_t(width) * height * 3);
    if (spng_decode_image(ctx, rgb.data(), rgb.size(), SPNG_FMT_RGB8, 0) != 0) rgb.clear();
  }
  spng_ctx_free(ctx);
  return rgb;
}

// A sample that differs by plane, column, row and a seed.
uint8_t sample(int c, int x, int y, int seed) { return uint8_t(c * 85 + x * 7 + y * 13 + seed * 31); }

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("titlegen_png_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(PngTest, PlanesWithPaddedRowsDecodeToTheirPixels) {
  const struct {
    int width, height, stride;
  } cases[] = {{1, 1, 16}, {5, 3, 16}, {321, 9, 336}, {640, 4, 640}};
  for (auto c : cases) {
    std::vector<unsigned char> planes[3];
    for (int p = 0; p < 3; p++) {
      planes[p].assign(size_t(c.stride) * c.height, 0xEE);  // the padding must not show
      for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) planes[p][size_t(y) * c.stride + x] = sample(p, x, y, 0);
    }
    const unsigned char* const sources[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    const fs::path path = dir / "t.png";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_TRUE(png::writePng(fd, sources, c.stride, c.width, c.height)) << c.width;
    ::close(fd);
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> rgb = decode(path, width, height);
    ASSERT_EQ(rgb.size(), size_t(c.width) * c.height * 3) << c.width;
    EXPECT_EQ(width, uint32_t(c.width));
    EXPECT_EQ(height, uint32_t(c.height));
    size_t wrong = 0;
    for (int y = 0; y < c.height; y++)
      for (int x = 0; x < c.width; x++)
        for (int p = 0; p < 3; p++) wrong += rgb[(size_t(y) * c.width + x) * 3 + p] != sample(p, x, y, 0);
    EXPECT_EQ(wrong, 0u) << c.width << " x " << c.height;
  }
}

TEST(PngNames, FrameNumbersFillTheTenDigits) {
  EXPECT_EQ(png::frameFileName(0), "Frame0000000000.png");
  EXPECT_EQ(png::frameFileName(1234567), "Frame0001234567.png");
}

void paintFrame(int seed) {
  for (int c = 0; c < 3; c++)
    for (int32_t y = 0; y < frame::ImageHei; y++)
      for (int32_t x = 0; x < frame::ImageWid; x++)
        frame::Planes[c][size_t(y) * frame::PreviewRowBytes + x] = sample(c, x, y, seed);
}

TEST_F(PngTest, ThePoolWritesEachFrameWithItsOwnPixels) {
  const ScopedFrameSize size(321, 136, 136);
  frame::createBitmap();
  {
    png::PngFrameWriter writer(3);
    for (int i = 0; i < 12; i++) {
      paintFrame(i);
      ASSERT_EQ(writer.write(dir.string(), uint32_t(i)), std::nullopt);
    }
    ASSERT_EQ(writer.finish(), std::nullopt);
  }
  size_t files = 0;
  for (auto& entry : fs::directory_iterator(dir)) files += entry.path().extension() == ".png";
  EXPECT_EQ(files, 12u);  // and no partial file
  for (int i = 0; i < 12; i++) {
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> rgb = decode(dir / png::frameFileName(uint32_t(i)), width, height);
    ASSERT_EQ(rgb.size(), size_t(321) * 136 * 3) << i;
    size_t wrong = 0;
    for (int y = 0; y < 136; y++)
      for (int x = 0; x < 321; x++)
        for (int p = 0; p < 3; p++) wrong += rgb[(size_t(y) * 321 + x) * 3 + p] != sample(p, x, y, i);
    EXPECT_EQ(wrong, 0u) << "frame " << i;
  }
}

// A writer that wrote small frames keeps their storage; at another size it
// reserves storage for that size, and every frame still gets its own
// pixels.
TEST_F(PngTest, LargeFramesAfterSmallOnesGetTheirOwnPixels) {
  const struct {
    int32_t width, height;
    uint32_t firstFrame;
  } sizes[] = {{321, 136, 0}, {3840, 2160, 8}, {321, 136, 12}};
  png::PngFrameWriter writer(2);
  for (const auto& size : sizes) {
    const ScopedFrameSize scoped(size.width, size.height, size.height);
    frame::createBitmap();
    for (uint32_t i = size.firstFrame; i < size.firstFrame + 4; i++) {
      paintFrame(int(i));
      ASSERT_EQ(writer.write(dir.string(), i), std::nullopt);
    }
    ASSERT_EQ(writer.finish(), std::nullopt);
    for (uint32_t i = size.firstFrame; i < size.firstFrame + 4; i++) {
      uint32_t width = 0, height = 0;
      const std::vector<uint8_t> rgb = decode(dir / png::frameFileName(i), width, height);
      ASSERT_EQ(rgb.size(), size_t(size.width) * size.height * 3) << i;
      size_t wrong = 0;
      for (int32_t y = 0; y < size.height; y++)
        for (int32_t x = 0; x < size.width; x++)
          for (int p = 0; p < 3; p++)
            wrong += rgb[(size_t(y) * size.width + x) * 3 + p] != sample(p, x, y, int(i));
      EXPECT_EQ(wrong, 0u) << "frame " << i;
    }
  }
}

// Held pictures repeat a frame: a frame equal to the one before it takes that
// one's bytes instead of an encoding, but only then, and only across a
// finish when nothing was kept from before it.
TEST_F(PngTest, AFrameEqualToTheOneBeforeIsWrittenWithoutEncoding) {
  const ScopedFrameSize size(321, 136, 136);
  frame::createBitmap();
  const int seeds[] = {0, 0, 0, 1, 1, 0, 2, 2, 2, 2, 0, 1};
  const int n = int(std::size(seeds));
  png::PngFrameWriter writer(3);
  for (int i = 0; i < n; i++) {
    paintFrame(seeds[i]);
    ASSERT_EQ(writer.write(dir.string(), uint32_t(i)), std::nullopt);
  }
  ASSERT_EQ(writer.finish(), std::nullopt);
  EXPECT_EQ(writer.encodedFrames(), 6);  // the first of each run
  // After a finish the same picture is encoded once more: the frame before
  // it is no longer kept.
  ASSERT_EQ(writer.write(dir.string(), uint32_t(n)), std::nullopt);
  ASSERT_EQ(writer.finish(), std::nullopt);
  EXPECT_EQ(writer.encodedFrames(), 7);

  for (int i = 0; i <= n; i++) {
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> rgb = decode(dir / png::frameFileName(uint32_t(i)), width, height);
    ASSERT_EQ(rgb.size(), size_t(321) * 136 * 3) << i;
    const int seed = i < n ? seeds[i] : seeds[n - 1];
    size_t wrong = 0;
    for (int y = 0; y < 136; y++)
      for (int x = 0; x < 321; x++)
        for (int p = 0; p < 3; p++)
          wrong += rgb[(size_t(y) * 321 + x) * 3 + p] != sample(p, x, y, seed);
    EXPECT_EQ(wrong, 0u) << "frame " << i;
  }
}

// Bytes that do not compress: a frame of them makes a large file.
void paintNoise() {
  uint32_t state = 12345;
  for (int c = 0; c < 3; c++)
    for (int32_t y = 0; y < frame::ImageHei; y++)
      for (int32_t x = 0; x < frame::ImageWid; x++) {
        state = state * 1664525u + 1013904223u;
        frame::Planes[c][size_t(y) * frame::PreviewRowBytes + x] = uint8_t(state >> 24);
      }
}

// Frames are encoded several at a time but put in place in frame order: when
// one fails, none handed over after it is left on disk, whole or partial, and
// every one before it is. Pairs of equal frames take the repeat's path too.
TEST_F(PngTest, NoFrameAfterAFailedOneIsLeftOnDisk) {
  const ScopedFrameSize size(320, 136, 136);
  frame::createBitmap();
  for (int failing : {0, 3, 11}) {
    // A flat frame fits, a noisy one does not.
    expectNoFrameAfterAFailedOne<png::PngFrameWriter>(
        dir, failing, 16384,
        [](uint32_t f, bool failing) {
          if (failing)
            paintNoise();
          else
            frame::fillImage(uint8_t(f / 2), 0, 0);
        },
        png::frameFileName);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
}

TEST_F(PngTest, ARenamedFolderKeepsItsFrames) {
  const ScopedFrameSize size(320, 136, 136);
  frame::createBitmap();
  paintFrame(2);
  const fs::path moved = dir.string() + "-moved";
  expectARenamedFolderKeepsItsFrames<png::PngFrameWriter>(dir, moved, png::frameFileName);
  uint32_t width = 0, height = 0;
  EXPECT_EQ(decode(moved / png::frameFileName(3), width, height).size(), 320u * 136 * 3);
  fs::remove_all(moved);
}

TEST_F(PngTest, AFailedFrameIsReportedAndLeavesNoFile) {
  const ScopedFrameSize size(320, 136, 136);
  frame::createBitmap();
  paintFrame(1);
  png::PngFrameWriter writer(2);
  // A missing folder is known at once.
  EXPECT_EQ(writer.write((dir / "missing").string(), 0), "The destination folder does not exist.");
  Message later;
  {
    const FileSizeLimit diskFull(2048);  // the header fits, the pixels do not
    EXPECT_EQ(writer.write(dir.string(), 0), std::nullopt);  // found by the encoder
    later = writer.finish();
  }
  EXPECT_EQ(later, "Unable to write file. " + (dir / "Frame0000000000.png").string() +
                       " (File too large)");
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(writer.finish(), std::nullopt);  // reported once
}

}  // namespace

namespace {

// Noise from a seed: frames that neither pack nor compress.
void paintSeededNoise(uint32_t seed) {
  uint32_t state = seed * 2654435761u + 1;
  for (int c = 0; c < 3; c++)
    for (int32_t y = 0; y < frame::ImageHei; y++)
      for (int32_t x = 0; x < frame::ImageWid; x++) {
        state = state * 1664525u + 1013904223u;
        frame::Planes[c][size_t(y) * frame::PreviewRowBytes + x] = uint8_t(state >> 24);
      }
}

// Whether the file holds exactly the frame image as it is now.
bool holdsTheImage(const fs::path& path) {
  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> rgb = decode(path, width, height);
  if (rgb.size() != size_t(frame::ImageWid) * frame::ImageHei * 3) return false;
  for (int32_t y = 0; y < frame::ImageHei; y++)
    for (int32_t x = 0; x < frame::ImageWid; x++)
      for (int c = 0; c < 3; c++)
        if (rgb[(size_t(y) * frame::ImageWid + x) * 3 + c] !=
            frame::Planes[c][size_t(y) * frame::PreviewRowBytes + x])
          return false;
  return true;
}

// Several passes convert every row of a frame again, each time over the
// rows the one before stored: the file holds the rows as the last pass
// left them. Enough passes over rows that do not pack fill the frame's
// storage; the frame is then converted afresh, never written broken.
TEST_F(PngTest, RowsConvertedByEveryPassGiveTheLastPassesPixels) {
  const ScopedFrameSize size(320, 136, 136);
  frame::createBitmap();
  png::PngFrameWriter writer(2);
  for (int passes : {1, 2, 3, 5}) {
    output::FrameBuffer* buffer = writer.frameBuffer();
    ASSERT_NE(buffer, nullptr);
    for (int pass = 0; pass < passes; pass++) {
      paintSeededNoise(uint32_t(passes * 10 + pass));
      // Bottom half first, as workers may finish rows in any order.
      buffer->convertRows(68, 68);
      buffer->convertRows(0, 68);
    }
    buffer->filled = true;
    ASSERT_EQ(writer.write(dir.string(), uint32_t(passes)), std::nullopt);
    ASSERT_EQ(writer.finish(), std::nullopt);
    EXPECT_TRUE(holdsTheImage(dir / png::frameFileName(uint32_t(passes)))) << passes << " passes";
  }
}

// A pass that stopped early left rows unconverted (or stale): write()
// converts the whole frame itself.
TEST_F(PngTest, AFrameThePassesDidNotFillIsConvertedWhole) {
  const ScopedFrameSize size(320, 136, 136);
  frame::createBitmap();
  png::PngFrameWriter writer(2);
  output::FrameBuffer* buffer = writer.frameBuffer();
  ASSERT_NE(buffer, nullptr);
  paintSeededNoise(1);
  buffer->convertRows(0, 100);
  paintSeededNoise(2);  // drawn on, not converted
  ASSERT_EQ(writer.write(dir.string(), 0), std::nullopt);
  ASSERT_EQ(writer.finish(), std::nullopt);
  EXPECT_TRUE(holdsTheImage(dir / png::frameFileName(0)));
}

// The frames waiting for encoders hold no more than the writer's budget
// (two at least, whatever they hold), and frames that pack small are held
// many at once within it.
TEST_F(PngTest, FramesInFlightStayWithinTheByteBudget) {
  const ScopedFrameSize size(320, 136, 136);
  frame::createBitmap();
  // A noise frame holds its packed rows and its file's bytes, each a
  // little over three bytes a pixel.
  const size_t noiseFrame = size_t(6.1 * 320 * 136);
  const struct {
    size_t budget;
    size_t mostHeld;
  } cases[] = {
      {4 * noiseFrame, 4 * noiseFrame + noiseFrame / 50},
      {1, 2 * noiseFrame + noiseFrame / 50},  // two in flight whatever they hold
  };
  for (const auto& c : cases) {
    png::PngFrameWriter writer(6, c.budget);
    for (uint32_t i = 0; i < 24; i++) {
      paintSeededNoise(i);
      ASSERT_EQ(writer.write(dir.string(), i), std::nullopt);
    }
    ASSERT_EQ(writer.finish(), std::nullopt);
    EXPECT_LE(writer.peakHeldBytes(), c.mostHeld) << c.budget;
    EXPECT_GE(writer.peakHeldBytes(), noiseFrame * 9 / 10) << c.budget;  // it counted the frames
    for (uint32_t i : {0u, 23u}) {
      paintSeededNoise(i);
      EXPECT_TRUE(holdsTheImage(dir / png::frameFileName(i))) << i;
    }
  }
}

}  // namespace
