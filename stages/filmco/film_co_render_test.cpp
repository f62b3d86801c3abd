// The film-company logo through the render driver at a small size: the
// build-up of stage 5's first frame, sub-pass by sub-pass, and a golden frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/headless_testing.h"
#include "core/frame_image.h"
#include "core/frame_size_testing.h"
#include "core/numeric.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "core/workers.h"
#include "geometry/outline_font_testing.h"
#include "stages/filmco/film_co_font.h"
#include "stages/filmco/film_co_stage.h"
#include "stages/filmco/film_co_text.h"
#include "text/cbf_font.h"
#include "text/character_tables.h"
#include "text/stage_texts.h"
#include "text/utf8.h"

namespace filmco {
namespace {

namespace fs = std::filesystem;

constexpr int32_t Width = 480, Height = 204, Used = 180;

// One frame image: the three planes, row by row.
using Image = std::vector<unsigned char>;

Image currentImage() {
  Image image;
  for (int c = 0; c < 3; c++)
    for (int32_t y = 0; y < frame::ImageHei; y++) {
      const unsigned char* row = frame::Planes[c] + size_t(y) * frame::PreviewRowBytes;
      image.insert(image.end(), row, row + frame::ImageWid);
    }
  return image;
}

unsigned char at(const Image& image, int c, int32_t x, int32_t y) {
  return image[(size_t(c) * Height + size_t(y)) * Width + size_t(x)];
}

bool blackAt(const Image& image, int32_t x, int32_t y) {
  return !at(image, 0, x, y) && !at(image, 1, x, y) && !at(image, 2, x, y);
}

// The columns (or rows) that hold anything but black: first and last.
std::pair<int32_t, int32_t> litRange(const Image& image, bool columns) {
  int32_t first = 1 << 30, last = -1;
  for (int32_t y = 0; y < Height; y++)
    for (int32_t x = 0; x < Width; x++)
      if (!blackAt(image, x, y)) {
        const int32_t v = columns ? x : y;
        first = std::min(first, v);
        last = std::max(last, v);
      }
  return {first, last};
}

uint64_t fnv1a(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class FilmCoRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NO_FATAL_FAILURE(geometry::testing::processFontOnce(FilmCoGlyph, processFilmCoFont));
    ASSERT_FALSE(allocateBellCurveArrays());
  }
  void SetUp() override {
    useHeadlessToolkit(tk);
    ASSERT_EQ(timeline::initTimeline(), std::nullopt);
    frame::setImageWid(Width);
    frame::setImageHei(Height);
    frame::setImageHeiUsed(Used);
    frame::createBitmap();
    text::convertSpecialCaseTables();
    ASSERT_EQ(cbf::loadCbfIntro(), std::nullopt);
    ASSERT_EQ(cbf::loadCbfCrawl(), std::nullopt);
    timeline::FramesPerSecond = 6;
    timeline::countFrames(6, frames);
    driver::installPassEndedWake();
    text::copyTextUtf8ToLongStr(texts::FilmCoText, "Harbour Light", text::FilmCoCapacity);
    text::copyTextUtf8ToLongStr(texts::FilmCoIncText, "Pictures", text::FilmCoIncCapacity);
    prepFilmCoText(texts::FilmCoText);
    prepFilmCoIncText(texts::FilmCoIncText);
    seed(5);
    dir = fs::temp_directory_path() / ("titlegen_filmco_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    tk.destination = dir.string();
  }
  void TearDown() override {
    workers::killRenderingThreads();
    driver::WhichPreview = 0;
    timeline::FramesPerSecond = 24;
    FilmCoSubPassDone = nullptr;
    fs::remove_all(dir);
  }
  // Sparkles from n + 1 and metal stripes from n + 2, as start-up does.
  static void seed(uint32_t n) {
    numeric::seedRandom(true, n + 1);
    constructSparkles();
    numeric::seedRandom(true, n + 2);
    generateMetalScratches();
  }
  // Renders frames 0 .. last and stops.
  void renderUpTo(int64_t last) {
    tk.answers = {1};  // "Stop Render"
    tk.onStatus = [last](const std::string&) {
      if (driver::WhichPreview == 6 && driver::RenderFrame == last + 1) driver::handleGoStopButton();
    };
    driver::handleGoStopButton();
    tk.run([] { return driver::WhichPreview == 6; });
  }
  fs::path frameFile(int64_t f) const {
    const std::string digits = std::to_string(f);
    return dir / ("Frame" + std::string(10 - digits.size(), '0') + digits + ".bmp");
  }
  HeadlessToolkit tk;
  timeline::StageFrames frames[timeline::StageCount];
  fs::path dir;
};

TEST_F(FilmCoRenderTest, TheFirstFrameBuildsUpThroughItsSubPasses) {
  std::vector<Image> after(14);
  std::vector<Image> saved;  // the four glow images as the driver kept them
  static std::vector<Image>* afterPtr;
  static std::vector<Image>* savedPtr;
  afterPtr = &after;
  savedPtr = &saved;
  FilmCoSubPassDone = [](int32_t pass) {
    (*afterPtr)[size_t(pass)] = currentImage();
    if (pass == 13) {
      const size_t size = size_t(Width) * Height * 3;
      for (const auto& buffer : {driver::FilmCoBufferGreen.get(), driver::FilmCoBufferBlue.get(),
                                 driver::FilmCoBufferOrange.get(), driver::FilmCoBufferYellow.get()})
        savedPtr->emplace_back(buffer, buffer + size);
    }
  };
  renderUpTo(frames[5].firstFrame);
  for (const Image& image : after) ASSERT_EQ(image.size(), size_t(Width) * Height * 3);
  const int32_t bar = (Height - Used) / 2;

  // Pass 0: the name, frill and bow in one flat green, mixed with black only.
  int32_t full = 0;
  for (int32_t y = 0; y < Height; y++)
    for (int32_t x = 0; x < Width; x++) {
      const int r = at(after[0], 0, x, y), g = at(after[0], 1, x, y), b = at(after[0], 2, x, y);
      const double c = g / 255.0;
      ASSERT_LE(std::abs(r - int(85 * c + 0.5)), 1) << x << " " << y;
      ASSERT_LE(std::abs(b - int(28 * c + 0.5)), 1) << x << " " << y;
      full += g == 255 && r == 85 && b == 28;
    }
  EXPECT_GT(full, 200);

  // Passes 1 and 2: the row blur spreads sideways only, the column blur
  // downwards and upwards only, neither beyond its radius.
  prepareToDrawFilmCoImage(0.7);
  const int32_t bh = bellHalfWidth(FilmCoBellRadH), bv = bellHalfWidth(FilmCoBellRadV);
  const auto cols0 = litRange(after[0], true), rows0 = litRange(after[0], false);
  const auto cols1 = litRange(after[1], true), rows1 = litRange(after[1], false);
  const auto cols2 = litRange(after[2], true), rows2 = litRange(after[2], false);
  EXPECT_EQ(rows1, rows0);
  EXPECT_LT(cols1.first, cols0.first);
  EXPECT_GE(cols1.first, cols0.first - bh);
  EXPECT_LE(cols1.second, cols0.second + bh);
  // Faint columns may round away, none appear.
  EXPECT_GE(cols2.first, cols1.first);
  EXPECT_LE(cols2.second, cols1.second);
  EXPECT_LT(rows2.first, rows1.first);
  EXPECT_GE(rows2.first, rows1.first - bv);
  EXPECT_LE(rows2.second, rows1.second + bv);

  // Pass 3 adds the suffix's green: nothing darkens, its cells brighten.
  int32_t brighter = 0;
  for (size_t i = 0; i < after[3].size(); i++) {
    ASSERT_GE(after[3][i], after[2][i]);
    brighter += after[3][i] > after[2][i];
  }
  EXPECT_GT(brighter, 100);

  // Passes 10 to 13 are the four glow images the driver keeps.
  ASSERT_EQ(saved.size(), 4u);
  for (int k = 0; k < 4; k++) EXPECT_EQ(saved[size_t(k)], after[size_t(10 + k)]) << 10 + k;
  // A pixel inside a name letter (fully green in pass 0, above the bow):
  // black, blue metal, orange metal, and the yellow tint of the orange.
  int32_t sx = -1, sy = -1;
  for (int32_t y = 0; y < Height && sx < 0; y++)
    for (int32_t x = 0; x < Width && sx < 0; x++)
      if (frame::pixelToScreenY(y) > 0.05 && at(after[0], 1, x, y) == 255 &&
          at(after[0], 1, x + 1, y) == 255 && at(after[0], 1, x, y + 1) == 255)
        sx = x, sy = y;
  ASSERT_GE(sx, 0);
  EXPECT_TRUE(blackAt(after[10], sx, sy));
  EXPECT_GT(at(after[11], 2, sx, sy), at(after[11], 1, sx, sy));
  EXPECT_GT(at(after[11], 1, sx, sy), at(after[11], 0, sx, sy));
  EXPECT_GT(at(after[12], 0, sx, sy), at(after[12], 1, sx, sy));
  EXPECT_GT(at(after[12], 1, sx, sy), at(after[12], 2, sx, sy));
  EXPECT_GE(at(after[13], 0, sx, sy), at(after[13], 1, sx, sy));
  EXPECT_GT(at(after[13], 1, sx, sy), at(after[13], 2, sx, sy));

  // The glow never reaches past the area the later passes redraw.
  raster::nullRaster(true, true);
  forceRasterFilmCo(true, false);
  for (int32_t y = 0; y < Height; y++)
    for (int32_t x = 0; x < Width; x++) {
      if (!raster::isMarked(0, x, y)) {
        ASSERT_TRUE(blackAt(after[8], x, y)) << x << " " << y;
      }
    }

  // The letterbox bars stay black through every pass.
  for (const Image& image : after)
    for (int32_t x = 0; x < Width; x += 7) {
      EXPECT_TRUE(blackAt(image, x, bar - 1));
      EXPECT_TRUE(blackAt(image, x, Height - bar));
    }
}

// A frame of the cross-fade from green to blue, compared by hash with the
// committed one. Regenerate only on purpose (TITLEGEN_UPDATE_GOLDEN=1),
// saying why in the commit.
TEST_F(FilmCoRenderTest, GoldenFrameOfTheFirstCrossFade) {
  const int64_t f = frames[7].firstFrame + frames[7].frameCount / 2;
  renderUpTo(f);
  const fs::path golden = fs::path(TITLEGEN_SOURCE_RESOURCES) / ".." / "stages" / "filmco" /
                          "film_co_golden_frame.txt";
  const std::string actual = std::to_string(f) + " " + std::to_string(fnv1a(readAll(frameFile(f)))) + "\n";
  if (std::getenv("TITLEGEN_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << actual;
    GTEST_SKIP() << "golden frame rewritten";
  }
  EXPECT_EQ(actual, readAll(golden));
}

// The same frame at 640 x 272 with Greek and Cyrillic names and suffixes,
// one line each (label, frame, hash) in film_co_script_golden_frames.txt.
// Regenerate only on purpose (TITLEGEN_UPDATE_GOLDEN=1), saying why.
TEST_F(FilmCoRenderTest, GoldenFramesOfGreekAndCyrillicLogos) {
  const struct {
    const char *label, *name, *suffix;
  } cases[] = {
      {"Greek", "\u0391\u0398\u0397\u039d\u0391", "\u03a8\u03c5\u03c7\u03ae"},
      {"Cyrillic", "\u041c\u041e\u0421\u041a\u0412\u0410 \u0424\u0418\u041b\u042c\u041c",
       "\u041a\u0438\u0457\u0432"},
  };
  const fs::path golden = fs::path(TITLEGEN_SOURCE_RESOURCES) / ".." / "stages" / "filmco" /
                          "film_co_script_golden_frames.txt";
  std::string actual;
  {
    ScopedFrameSize size(640, 272, 272);
    frame::createBitmap();
    const int64_t f = frames[7].firstFrame + frames[7].frameCount / 2;
    for (const auto& c : cases) {
      text::copyTextUtf8ToLongStr(texts::FilmCoText, c.name, text::FilmCoCapacity);
      text::copyTextUtf8ToLongStr(texts::FilmCoIncText, c.suffix, text::FilmCoIncCapacity);
      prepFilmCoText(texts::FilmCoText);
      prepFilmCoIncText(texts::FilmCoIncText);
      fs::remove_all(dir);
      fs::create_directories(dir);
      seed(5);
      renderUpTo(f);
      actual += std::string(c.label) + " " + std::to_string(f) + " " +
                std::to_string(fnv1a(readAll(frameFile(f)))) + "\n";
    }
  }
  frame::createBitmap();
  if (std::getenv("TITLEGEN_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << actual;
    GTEST_SKIP() << "golden frames rewritten";
  }
  EXPECT_EQ(actual, readAll(golden));
}

TEST_F(FilmCoRenderTest, OneSeedGivesTheSameFramesOtherSparklesChangeThem) {
  const int64_t f = frames[8].firstFrame + 2;
  renderUpTo(f);
  const std::string first = readAll(frameFile(f));
  fs::remove_all(dir);
  fs::create_directories(dir);
  seed(5);
  renderUpTo(f);
  EXPECT_EQ(readAll(frameFile(f)), first);
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Other sparkles, the same metal.
  seed(5);
  numeric::seedRandom(true, 7 + 1);
  constructSparkles();
  renderUpTo(f);
  EXPECT_NE(readAll(frameFile(f)), first);
}

}  // namespace
}  // namespace filmco
