/*
 * Checks the picture loader in three stages: header checks on files built in memory, decoding into
 * planes, and loading all four pictures from a folder. The built files carry a pixel pattern
 * computed from row and byte position, so an expected plane value can be worked out by hand. The
 * folder tests write such files to a temporary directory and point the resource lookup there; the
 * last test lifts that limit and loads the real pictures. Loading writes global images that
 * outlive a test, so a test that compares against earlier pictures loads its own starting set
 * first.
 */
#include "stages/distributor/resource_images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/resources.h"

namespace distributor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Stores v lowest byte first, as BMP headers do: 1078 becomes 54, 4, 0, 0. Negative sizes are
// passed as uint32_t and so keep their two's complement bits. The four bytes from at must already
// exist, as b is not grown.
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; k++) b[at + k] = (unsigned char)(v >> (8 * k));
}

// A well-formed picture file whose k-th pixel byte in file row i is
// (i * 7 + k) & 255, so that every byte says where it came from.
Bytes bmpFile(int32_t bits, int32_t width, int32_t height) {
  const uint32_t offset = bits == 8 ? 1078 : 54;
  // Rows are packed, so 24 bits at 32 x 4 give 384 bytes and a file of 438. The product is taken
  // in int32_t, which is ample for the small sizes used here.
  const uint32_t data = uint32_t(width * height * bits / 8);
  Bytes b(offset + data, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, offset + data);
  put32(b, 10, offset);
  put32(b, 14, 40);
  put32(b, 18, uint32_t(width));
  put32(b, 22, uint32_t(height));
  b[26] = 1;
  b[28] = (unsigned char)bits;
  for (int32_t i = 0; i < height; i++)
    for (int32_t j = 0; j < width * bits / 8; j++)
      b[offset + size_t(i) * size_t(width * bits / 8) + j] = (unsigned char)((i * 7 + j) & 255);
  return b;
}

TEST(ResourceImage, DamagedHeadersAreRefused) {
  const ImageRequirement backdrop{24, 0, 0}, tower{24, 64, 144}, mask{8, 64, 144};
  struct Case {
    const char* what;
    ImageRequirement need;
    Bytes file;
    std::function<void(Bytes&)> damage;
  };
  // Each file starts well formed and is spoiled in one respect; where the damage does nothing, the
  // file is sound but does not meet the requirement. The negative and huge widths are still
  // multiples of 16, so the remainder test alone would let them through. The huge one needs 2^30 *
  // 4 * 3 bytes, which wraps to 0 in 32 bits, so a size computed that way would seem to fit.
  const Case cases[] = {
      {"not BM", backdrop, bmpFile(24, 32, 4), [](Bytes& b) { b[1] = 'A'; }},
      {"shorter than a header", backdrop, bmpFile(24, 32, 4), [](Bytes& b) { b.resize(40); }},
      {"32 bits", backdrop, bmpFile(24, 32, 4), [](Bytes& b) { b[28] = 32; }},
      {"8 bits where 24 are read", backdrop, bmpFile(8, 32, 4), [](Bytes&) {}},
      {"24 bits where 8 are read", mask, bmpFile(24, 64, 144), [](Bytes&) {}},
      {"compressed", backdrop, bmpFile(24, 32, 4), [](Bytes& b) { b[30] = 1; }},
      {"pixels elsewhere", backdrop, bmpFile(24, 32, 4), [](Bytes& b) { b[10] = 60; }},
      {"zero width", backdrop, bmpFile(24, 32, 4), [](Bytes& b) { put32(b, 18, 0); }},
      {"negative width", backdrop, bmpFile(24, 32, 4), [](Bytes& b) { put32(b, 18, uint32_t(-32)); }},
      {"width not a multiple of 16", backdrop, bmpFile(24, 24, 4), [](Bytes&) {}},
      {"zero height", backdrop, bmpFile(24, 32, 4), [](Bytes& b) { put32(b, 22, 0); }},
      {"top-down rows", backdrop, bmpFile(24, 32, 4), [](Bytes& b) { put32(b, 22, uint32_t(-4)); }},
      {"unbounded height", backdrop, bmpFile(24, 32, 4),
       [](Bytes& b) { put32(b, 22, MaxResourceImageSide + 1); }},
      {"huge width", backdrop, bmpFile(24, 32, 4), [](Bytes& b) { put32(b, 18, 1u << 30); }},
      {"one byte short", backdrop, bmpFile(24, 32, 4), [](Bytes& b) { b.pop_back(); }},
      {"mask one byte short", mask, bmpFile(8, 64, 144), [](Bytes& b) { b.pop_back(); }},
      {"tower of the wrong width", tower, bmpFile(24, 48, 144), [](Bytes&) {}},
      {"tower of the wrong height", tower, bmpFile(24, 64, 143), [](Bytes&) {}},
  };
  for (const Case& c : cases) {
    // The table is const, so the damage is done to a copy.
    Bytes file = c.file;
    c.damage(file);
    int32_t width = -1, height = -1;
    EXPECT_FALSE(checkResourceImage(file, c.need, width, height)) << c.what;
  }
}

TEST(ResourceImage, SoundFilesGiveTheirSize) {
  int32_t width = 0, height = 0;
  EXPECT_TRUE(checkResourceImage(bmpFile(24, 48, 5), {24, 0, 0}, width, height));
  EXPECT_EQ(width, 48);
  EXPECT_EQ(height, 5);
  EXPECT_TRUE(checkResourceImage(bmpFile(8, 64, 144), {8, 64, 144}, width, height));
  // A file longer than its rows (trailing bytes) is still sound.
  Bytes longer = bmpFile(24, 64, 144);
  // The length needed is a lower bound, not an exact match.
  longer.resize(longer.size() + 10);
  EXPECT_TRUE(checkResourceImage(longer, {24, 64, 144}, width, height));
}

TEST(ResourceImage, DecodingTurnsRowsOverAndSplitsChannels) {
  // The mask's width 20 gets a wider stride, 32.
  PlaneImage colour, levels;
  // Plane row 0 comes from file row 2: at x = 1 its blue is 2 * 7 + 3 = 17, green 18 and red 19.
  decodeResourceImage(bmpFile(24, 16, 3), 24, 16, 3, colour);
  ASSERT_EQ(colour.planeCount, 3);
  EXPECT_EQ(colour.rowBytes, 16);
  for (int32_t row = 0; row < 3; row++)
    for (int32_t x = 0; x < 16; x++) {
      const int32_t fileRow = 2 - row;
      const auto at = [&](int c) { return (unsigned char)((fileRow * 7 + 3 * x + c) & 255); };
      EXPECT_EQ(colour.planes[2][row * 16 + x], at(0)) << "blue comes first";
      EXPECT_EQ(colour.planes[1][row * 16 + x], at(1));
      EXPECT_EQ(colour.planes[0][row * 16 + x], at(2));
    }
  // The expected offsets use the stride 32, not the width 20. Plane row 0 is file row 1, so column
  // 5 holds 12; plane row 1 is file row 0, so column 19 holds 19.
  decodeResourceImage(bmpFile(8, 20, 2), 8, 20, 2, levels);
  ASSERT_EQ(levels.planeCount, 1);
  EXPECT_EQ(levels.rowBytes, 32);
  EXPECT_EQ(levels.planes[1], nullptr);
  EXPECT_EQ(levels.planes[0][0 * 32 + 5], (unsigned char)(1 * 7 + 5));
  EXPECT_EQ(levels.planes[0][1 * 32 + 19], (unsigned char)(0 * 7 + 19));
}

// Gives each test an empty folder of its own as the only place where resources are looked up, so
// the built pictures cannot stand in for a file that a test removed.
class DistributorImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/distributor_images_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    resources::OnlyFolders = std::vector<std::string>{folder.string()};
  }
  void TearDown() override {
    // The setting is global; left in place, it would send later tests to a deleted folder.
    resources::OnlyFolders.reset();
    fs::remove_all(folder);
  }
  void write(const std::string& name, const Bytes& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before a load follows. An existing file of that name is replaced.
    std::ofstream(folder / (name + ".bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Only the backdrop and the searchlight mask take the given size, since those two must match;
  // the tower pair is fixed at 64 x 144.
  void writeAll(int32_t width, int32_t height) {
    write("RUR Backdrop", bmpFile(24, width, height));
    write("Tower", bmpFile(24, 64, 144));
    write("Tower Mask", bmpFile(8, 64, 144));
    write("Searchlight Mask", bmpFile(8, width, height));
  }
  fs::path folder;
};

TEST_F(DistributorImages, AllFourLoadIntoPlanesOfTheirSizes) {
  writeAll(32, 6);
  ASSERT_EQ(loadDistributorImages(), std::nullopt);
  EXPECT_EQ(DistributorBackdropWid, 32);
  EXPECT_EQ(DistributorBackdropHei, 6);
  EXPECT_EQ(BackdropBitmap.width, 32);
  EXPECT_EQ(SearchlightMaskBitmap.height, 6);
  EXPECT_EQ(TowerBitmap.width, 64);
  EXPECT_EQ(TowerMaskBitmap.height, 144);
  // The top plane row is the file's last row.
  EXPECT_EQ(SearchlightMaskBitmap.planes[0][0], (unsigned char)(5 * 7));
  EXPECT_EQ(TowerBitmap.planes[0][143 * 64], 2);  // red of the first file pixel
}

TEST_F(DistributorImages, EachFailureNamesItsPicture) {
  struct Case {
    const char* missing;
    Bytes replacement;  // empty: the file is removed
    const char* message;
  };
  // The replacements are well formed but of the wrong size: 30 is no multiple of 16, and the last
  // two masks differ from the 32 x 6 backdrop in height or width alone. The tower mask's message
  // has no space, unlike its file name.
  const Case cases[] = {
      {"RUR Backdrop", {}, "RUR Backdrop failed to load."},
      {"RUR Backdrop", bmpFile(24, 30, 6), "RUR Backdrop failed to load."},
      {"Tower", {}, "Tower failed to load."},
      {"Tower Mask", {}, "TowerMask failed to load."},
      {"Tower Mask", bmpFile(8, 64, 140), "TowerMask failed to load."},
      {"Searchlight Mask", {}, "Searchlight Mask failed to load."},
      {"Searchlight Mask", bmpFile(8, 32, 5), "Searchlight Mask failed to load."},
      {"Searchlight Mask", bmpFile(8, 48, 6), "Searchlight Mask failed to load."},
  };
  // A good load at 16 x 2 gives known pictures to keep. The failing rounds use 32 x 6, so a
  // backdrop decoded too early would show in both width and pixels.
  writeAll(16, 2);
  ASSERT_EQ(loadDistributorImages(), std::nullopt);
  // Copying the struct copies the plane pointers as they stand, so the comparison below uses the
  // pixel vector, which has its own storage.
  const PlaneImage before = BackdropBitmap;
  for (const Case& c : cases) {
    // All four are rewritten each round, so the previous case's damage does not carry over.
    writeAll(32, 6);
    if (c.replacement.empty())
      fs::remove(folder / (std::string(c.missing) + ".bmp"));
    else
      write(c.missing, c.replacement);
    EXPECT_EQ(loadDistributorImages(), std::optional<std::string>(c.message)) << c.missing;
    // Nothing is decoded when any of the four fails.
    EXPECT_EQ(DistributorBackdropWid, 16);
    EXPECT_EQ(BackdropBitmap.pixels, before.pixels);
  }
}

TEST(GeneratedImages, TheBuiltPicturesLoad) {
  // The build makes the pictures into its own resources folder; a build-tree
  // run must find them there.
  resources::OnlyFolders.reset();
  ASSERT_EQ(loadDistributorImages(), std::nullopt)
      << "are the logo pictures built (target logo_pictures)?";
  EXPECT_EQ(DistributorBackdropWid, 3840);
  EXPECT_EQ(DistributorBackdropHei, 1634);
  EXPECT_EQ(SearchlightMaskBitmap.width, 3840);
  // The width 3840 is a multiple of 16, so the rows have no padding that would be counted as mask
  // levels.
  int64_t open = 0, shut = 0, other = 0;
  for (unsigned char level : SearchlightMaskBitmap.pixels)
    (level == 255 ? open : level == 0 ? shut : other)++;
  EXPECT_EQ(other, 0);
  EXPECT_GT(open, shut);  // mostly sky
  EXPECT_GT(shut, 0);
}

}  // namespace
}  // namespace distributor
