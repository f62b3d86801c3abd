#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tools/logo_pictures/backdrop.h"
#include "tools/logo_pictures/picture_files.h"
#include "tools/logo_pictures/tower.h"

namespace logo_pictures {
namespace {

// The pictures are made by the build on every machine; these hashes of the
// files pin them, so a change shows up here and is made on purpose (and the
// golden frames that show them are regenerated with it).
TEST(LogoPictures, TheFilesAreTheSameOnEveryMachine) {
  const Backdrop backdrop = makeBackdrop();
  const Tower tower = makeTower();
  EXPECT_EQ(fnv1a(encodeBmp(backdrop.colour)), 0x50453d8a12d35bc9ull) << "RUR Backdrop";
  EXPECT_EQ(fnv1a(encodeBmp(backdrop.mask)), 0xd5cfff9cc896bb19ull) << "Searchlight Mask";
  EXPECT_EQ(fnv1a(encodeBmp(tower.colour)), 0x6a8816abd3618605ull) << "Tower";
  EXPECT_EQ(fnv1a(encodeBmp(tower.opacity)), 0x3dc4ad0700651c5eull) << "Tower Mask";
}

TEST(LogoPictures, TheSkyIsDarkEnoughForTheBeamsAndTheMaskIsSharp) {
  const Backdrop backdrop = makeBackdrop();
  ASSERT_EQ(backdrop.colour.width % 16, 0);
  std::vector<unsigned char> sky;
  for (int32_t y = 0; y < BackdropHeight; y++)
    for (int32_t x = 0; x < BackdropWidth; x++) {
      const unsigned char m = backdrop.mask.at(x, y)[0];
      ASSERT_TRUE(m == 0 || m == 255) << x << ", " << y;
      if (m == 255) sky.push_back(backdrop.colour.at(x, y)[1]);
    }
  // Stars and the moon may be bright; nearly all the open sky is not.
  std::sort(sky.begin(), sky.end());
  EXPECT_LE(sky[sky.size() * 98 / 100], 50);
  // The top row is all sky; the bottom row is all buildings, which the beams
  // rise from behind.
  for (int32_t x = 0; x < BackdropWidth; x++) {
    EXPECT_EQ(backdrop.mask.at(x, 0)[0], 255);
    EXPECT_EQ(backdrop.mask.at(x, BackdropHeight - 1)[0], 0);
  }
}

TEST(LogoPictures, TheTowerLampIsWhereTheSteadyBeamStarts) {
  const Tower tower = makeTower();
  // The beam starts at column 30.9, row 13.2 of the picture.
  EXPECT_EQ(tower.opacity.at(30, 13)[0], 255);
  EXPECT_GE(tower.colour.at(30, 12)[1], 200);
  // Soft edges: the mask has levels between clear and opaque.
  int32_t partial = 0;
  for (unsigned char level : tower.opacity.bytes) partial += level > 0 && level < 255;
  EXPECT_GT(partial, 0);
  EXPECT_EQ(tower.opacity.at(0, 0)[0], 0);
}

TEST(LogoPictures, BmpFilesHaveTheLayoutTheLogoReads) {
  Picture levels(16, 2, 1), colour(16, 2, 3);
  levels.at(3, 0)[0] = 9;    // top row, so the last file row
  colour.at(5, 1)[0] = 200;  // bottom row's red: the first file row
  const std::vector<unsigned char> mask = encodeBmp(levels), picture = encodeBmp(colour);
  ASSERT_EQ(mask.size(), 1078u + 32);
  ASSERT_EQ(picture.size(), 54u + 96);
  EXPECT_EQ(mask[1078 + 16 + 3], 9);
  EXPECT_EQ(picture[54 + 3 * 5 + 2], 200);
  EXPECT_EQ(mask[28], 8);
  EXPECT_EQ(picture[28], 24);
}

// Runs of rows of one level down the sky columns of a view of the
// backdrop's green channel, each column followed from the top until a
// building. A view shrunk by an integer factor averages each block and cuts
// the average to a whole level, as the logo's pixels do.
struct SkyRuns {
  int32_t longest = 0;
  int64_t rows = 0, rowsInLongRuns = 0;  // long: over 10 rows of a 1920-wide frame
};

SkyRuns skyRuns(const Backdrop& backdrop, int32_t factor) {
  SkyRuns runs;
  const int32_t longRun = 20 / factor;
  auto endRun = [&](int32_t run) {
    runs.longest = std::max(runs.longest, run);
    runs.rows += run;
    if (run > longRun) runs.rowsInLongRuns += run;
  };
  for (int32_t x = 0; x + factor <= BackdropWidth; x += 37 * factor) {
    int32_t run = 0, last = -1;
    for (int32_t y = 0; y + factor <= BackdropHeight; y += factor) {
      int32_t sum = 0;
      bool open = true;
      for (int32_t dy = 0; dy < factor; dy++)
        for (int32_t dx = 0; dx < factor; dx++) {
          sum += backdrop.colour.at(x + dx, y + dy)[1];
          open = open && backdrop.mask.at(x + dx, y + dy)[0] == 255;
        }
      if (!open) break;
      const int32_t level = sum / (factor * factor);
      if (level != last && run > 0) endRun(run), run = 0;
      run++;
      last = level;
    }
    if (run > 0) endRun(run);
  }
  return runs;
}

// The sky's slow gradients show no bands of one level, not even with their
// contrast stretched: in the backdrop itself (as a 3840-wide frame shows it)
// and halved (a 1920-wide frame). Undithered, a level would span from about
// 20 rows of the backdrop near the horizon to 100 at the top. A dither still
// keeps a level for some rows where the sky lies close to it, but rarely for
// long.
TEST(LogoPictures, TheSkyGradientHasNoBandsOfOneLevel) {
  const Backdrop backdrop = makeBackdrop();
  for (int32_t factor : {1, 2}) {
    const SkyRuns runs = skyRuns(backdrop, factor);
    ASSERT_GT(runs.rows, 30000) << factor;  // the columns do reach down the sky
    EXPECT_LE(runs.longest, 30) << factor;
    EXPECT_LE(runs.rowsInLongRuns, runs.rows * 3 / 100) << factor << ": " << runs.rowsInLongRuns
                                                    << " of " << runs.rows;
  }
}

}  // namespace
}  // namespace logo_pictures
