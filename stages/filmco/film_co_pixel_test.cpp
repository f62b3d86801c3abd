#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/frame_image.h"
#include "core/frame_size_testing.h"
#include "core/numeric.h"
#include "core/pixel_scratch.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "geometry/outline_font_testing.h"
#include "stages/filmco/base_arc.h"
#include "stages/filmco/film_co_colour.h"
#include "stages/filmco/film_co_font.h"
#include "stages/filmco/film_co_stage.h"
#include "stages/filmco/film_co_text.h"
#include "text/stage_texts.h"
#include "text/utf8.h"

namespace filmco {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

class FilmCoPixelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NO_FATAL_FAILURE(geometry::testing::processFontOnce(FilmCoGlyph, processFilmCoFont));
    ASSERT_FALSE(allocateBellCurveArrays());
  }
  void SetUp() override {
    text::copyTextUtf8ToLongStr(texts::FilmCoText, "Harbour Light", text::FilmCoCapacity);
    text::copyTextUtf8ToLongStr(texts::FilmCoIncText, "Pictures", text::FilmCoIncCapacity);
    prepFilmCoText(texts::FilmCoText);
    prepFilmCoIncText(texts::FilmCoIncText);
    scratch = std::make_unique<PixelScratch>();
    raster::RasterSubPixels = 4;
  }
  void TearDown() override {
    FilmCoRenderMode = 0;
    timeline::RenderStage = 0;
  }
  // One pixel drawn on its own, from the given entry value.
  Rgb pixel(int32_t x, int32_t y, Rgb old = {0, 0, 0}, bool preview = false) {
    unsigned char r = static_cast<unsigned char>(old.r), g = static_cast<unsigned char>(old.g),
                  b = static_cast<unsigned char>(old.b);
    scratch->rowFlag = 0;
    (preview ? drawFilmCoPreviewPixel : drawFilmCoPixel)(&r, &g, &b, x, y, *scratch);
    return {r, g, b};
  }
  // Separate runs of lit pixels in column x between two screen heights.
  int litRuns(int32_t x, double fromY, double toY) {
    int runs = 0;
    bool lit = false;
    for (int32_t y = 0; y < frame::ImageHei; y++) {
      const double sy = frame::pixelToScreenY(y + 0.5);
      if (sy > fromY || sy < toY) continue;
      const bool now = pixel(x, y).g > 0;
      runs += now && !lit;
      lit = now;
    }
    return runs;
  }
  std::unique_ptr<PixelScratch> scratch;
};

TEST_F(FilmCoPixelTest, TheBowIsOneBandInPassZeroAndADoubleLineInPassNine) {
  ScopedFrameSize size(3840, 2160, 2160);
  prepareToDrawFilmCoImage(1);
  const int32_t centre = int32_t(frame::screenToPixelX(0));
  const double bowY = BaseArcFrillRad + BaseArcCentreY;  // the bow's top at x = 0
  FilmCoRenderMode = 0;
  EXPECT_EQ(litRuns(centre, bowY + 0.012, bowY - 0.012), 1);
  FilmCoRenderMode = 9;
  // The core and a ring around it: three crossings of the column.
  EXPECT_EQ(litRuns(centre, bowY + 0.012, bowY - 0.012), 3);
  // Pass 9 draws neither letters nor suffix.
  const FilmCoDrawnLetter& h = FilmCoNameLetters[0];
  const int32_t inH = int32_t(frame::screenToPixelX(h.letter.left + 0.004));
  EXPECT_EQ(litRuns(inH, 0.169, -0.02), 0);
  FilmCoRenderMode = 0;
  EXPECT_GT(litRuns(inH, 0.169, -0.02), 0);
}

TEST_F(FilmCoPixelTest, LetterboxRowsAreBlackInEveryPassAndThePreview) {
  ScopedFrameSize size(640, 300, 200);
  prepareToDrawFilmCoImage(1);
  timeline::RenderStage = 5;
  for (int32_t pass : {0, 3, 6, 9, 10, 11, 12, 13, 14}) {
    FilmCoRenderMode = pass;
    for (int32_t y : {0, 49, 250, 299}) EXPECT_EQ(pixel(320, y, {200, 200, 200}), (Rgb{0, 0, 0}));
  }
  EXPECT_EQ(pixel(320, 10, {200, 200, 200}, true), (Rgb{0, 0, 0}));
}

TEST_F(FilmCoPixelTest, APreviewPixelInsideALetterIsFullGreen) {
  ScopedFrameSize size(1920, 1080, 1080);
  prepareToDrawFilmCoImage(1);
  // Across the name's first letter, high in its band: some pixels lie wholly
  // inside, and those are the full preview green.
  const FilmCoLetter& h = FilmCoNameLetters[0].letter;
  const int32_t y = int32_t(frame::screenToPixelY(0.12));
  int inside = 0;
  for (int32_t x = int32_t(frame::screenToPixelX(h.left)); x < frame::screenToPixelX(h.right); x++) {
    const Rgb p = pixel(x, y, {}, true);
    if (p.g == 255) {
      EXPECT_EQ(p, (Rgb{116, 255, 59}));
      inside++;
    } else {
      EXPECT_LT(p.r, 116);
    }
  }
  EXPECT_GT(inside, 3);
  EXPECT_EQ(pixel(5, y, {}, true), (Rgb{0, 0, 0}));
}

// Pass 14 composes the glow images: stage 6 shows the green one as it is
// where no glint shines; stage 10 fully faded is black but for glints.
TEST_F(FilmCoPixelTest, CompositionShowsTheGlowImagesAndTheGlintsOnTop) {
  ScopedFrameSize size(320, 136, 136);
  const size_t plane = size_t(320) * 136;
  auto fill = [&](std::unique_ptr<unsigned char[]>& buffer, unsigned char v) {
    buffer.reset(new unsigned char[plane * 3]);
    for (size_t i = 0; i < plane * 3; i++) buffer[i] = static_cast<unsigned char>(v + i % 7);
  };
  fill(driver::FilmCoBufferGreen, 10);
  fill(driver::FilmCoBufferBlue, 60);
  fill(driver::FilmCoBufferOrange, 110);
  fill(driver::FilmCoBufferYellow, 160);
  for (SparkleRecord& s : Sparkle) s.start = 5;  // none shines
  FilmCoSparkleDur = 0.25;
  FilmCoRenderMode = 14;
  const int32_t cx = int32_t(frame::screenToPixelX(0)), cy = 68;
  Sparkle[0] = {frame::pixelToScreenX(cx + 0.5), frame::pixelToScreenY(cy + 0.5), 0.5};
  const size_t o = size_t(cy) * 320 + size_t(cx);
  struct Case {
    int32_t stage;
    double fade, progress;
    Rgb expected;
  };
  const Rgb green = {driver::FilmCoBufferGreen[o], driver::FilmCoBufferGreen[plane + o],
                     driver::FilmCoBufferGreen[2 * plane + o]};
  const Case cases[] = {
      {6, 0.4, 0.2, green},                    // no glint alive
      {10, 1, 0.2, {0, 0, 0}},                 // faded out
      {10, 1, 0.625, {255, 255, 255}},         // a glint at mid-life at its centre
      {6, 0.4, 0.625, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    timeline::RenderStage = c.stage;
    FilmCoFade = c.fade;
    setFilmCoProgress(c.progress);
    EXPECT_EQ(pixel(cx, cy), c.expected) << c.stage << " " << c.progress;
  }
  // Far from the glint, stage 10 stays black.
  timeline::RenderStage = 10;
  FilmCoFade = 1;
  setFilmCoProgress(0.625);
  EXPECT_EQ(pixel(2, 2), (Rgb{0, 0, 0}));
  driver::FilmCoBufferGreen.reset();
  driver::FilmCoBufferBlue.reset();
  driver::FilmCoBufferOrange.reset();
  driver::FilmCoBufferYellow.reset();
}

// Every pixel of pass 14, at every stage that composes, must be the blend of
// all four images at the fade plus the glints, rounded: the shortcuts (only
// the images a stage reads, black where they are all 0, glints found from
// their boxes, the whole-number rounding where none shines) change no byte.
TEST_F(FilmCoPixelTest, CompositionIsTheRoundedBlendPlusGlintsAtEveryPixel) {
  ASSERT_FALSE(timeline::initTimeline());
  ScopedFrameSize size(320, 136, 102);
  const size_t plane = size_t(320) * 136;
  auto fill = [&](std::unique_ptr<unsigned char[]>& buffer, uint32_t salt) {
    buffer.reset(new unsigned char[plane * 3]);
    for (size_t i = 0; i < plane * 3; i++) {
      const size_t row = i % plane / 320;
      // Black above row 60 (as outside the glow), all values and both ends below.
      const uint32_t v = uint32_t(i * 2654435761u + salt) >> 24;
      buffer[i] = row < 60 ? 0 : v < 30 ? 0 : v > 225 ? 255 : static_cast<unsigned char>(v);
    }
  };
  fill(driver::FilmCoBufferGreen, 1);
  fill(driver::FilmCoBufferBlue, 2);
  fill(driver::FilmCoBufferOrange, 3);
  fill(driver::FilmCoBufferYellow, 4);
  numeric::seedRandom(true, 9);
  constructSparkles();
  FilmCoRenderMode = 14;
  int64_t differ = 0, glinted = 0, black = 0;
  for (int32_t stage = 5; stage <= 10; stage++)
    for (const double fade : {0.0, 0.37, 1.0})
      for (const double progress : {0.2, 0.4, 0.625}) {
        timeline::RenderStage = stage;
        FilmCoFade = fade;
        setFilmCoProgress(progress);
        for (int32_t y = frame::ImageHeiLetterBox; y < frame::ImageHeiLetterBox + 102; y++)
          for (int32_t x = 0; x < 320; x++) {
            const size_t o = size_t(y) * 320 + size_t(x);
            double v[3];
            for (int c = 0; c < 3; c++)
              v[c] = composeFilmCoChannel(stage, fade, driver::FilmCoBufferGreen[c * plane + o],
                                          driver::FilmCoBufferBlue[c * plane + o],
                                          driver::FilmCoBufferOrange[c * plane + o],
                                          driver::FilmCoBufferYellow[c * plane + o]);
            const double before = v[0];
            addShiningGlints(v, frame::pixelToScreenX(x + 0.5), frame::pixelToScreenY(y + 0.5));
            glinted += v[0] != before;
            Rgb expected;
            int* channels[3] = {&expected.r, &expected.g, &expected.b};
            for (int c = 0; c < 3; c++) *channels[c] = v[c] > 255 ? 255 : clampToByte(v[c] + 0.5);
            const Rgb drawn = pixel(x, y);
            black += drawn == Rgb{0, 0, 0};
            differ += !(drawn == expected);
          }
      }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(glinted, 1000);
  EXPECT_GT(black, 1000);
  driver::FilmCoBufferGreen.reset();
  driver::FilmCoBufferBlue.reset();
  driver::FilmCoBufferOrange.reset();
  driver::FilmCoBufferYellow.reset();
}

}  // namespace
}  // namespace filmco
