#include "stages/title/title_stage.h"

#include <gtest/gtest.h>

#include "core/frame_size_testing.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/frame_image.h"
#include "core/raster.h"
#include "geometry/outline_font_testing.h"
#include "stages/crawl/crawl_state.h"
#include "stages/title/title_font.h"
#include "stages/title/title_kerning.h"
#include "stages/title/title_pixel.h"
#include "text/character_tables.h"
#include "text/stage_texts.h"
#include "text/utf8.h"

namespace title {
namespace {

// The built-in font, processed once for the whole test program.
class TitleStageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    text::convertSpecialCaseTables();
    geometry::testing::processFontOnce(TitleGlyph, processTitleFont);
  }
  void SetUp() override {
  }
  void TearDown() override {
    crawl::TitleDist = 1;
    crawl::TitleOpacity = 0;
  }

  static void setTitle(std::vector<int32_t> codes) {
    codes.push_back(0);
    for (size_t i = 0; i < codes.size(); i++) texts::TitleText[i] = codes[i];
  }

  // The one marked span of a row of the high layer, or (0, 0).
  static std::pair<int32_t, int32_t> markedSpan(int32_t y) {
    std::pair<int32_t, int32_t> span{0, 0};
    for (int k = 0; k < 4; k++) {
      const int32_t start = raster::layerStarts(raster::Raster[y], 1)[k];
      const int32_t end = raster::layerEnds(raster::Raster[y], 1)[k];
      if (start < end) span = {start, end};
    }
    return span;
  }

  ScopedFrameSize frameSize{235, 100, 100};  // 100 pixels per screen unit, no letterbox
};

TEST_F(TitleStageTest, CharactersWithoutARecordAreDrawnAsTheBox) {
  // A negative code cannot come from the text model; it is boxed all the same.
  setTitle({'A', TitleGlyphs, 0x1F600, -5, 'B'});
  prepareToDrawTitleImage(frame::Planes, frame::PreviewRowBytes);
  ASSERT_EQ(TitleChars, 5);
  for (int32_t k = 1; k <= 3; k++) {
    EXPECT_EQ(texts::TitleText[k], 1);
    EXPECT_EQ(TitleChar[k].glyph, 1);
  }
  EXPECT_NEAR(TitleChar[1].right - TitleChar[1].left, 54 * TitleGlyphToMovieScreenRatio, 1e-12);
  EXPECT_EQ(TitleChar[4].glyph, 'B');
}

TEST_F(TitleStageTest, ThePlaceholderOfAnEmptyTitleIsOneBox) {
  setTitle({1});
  prepareToDrawTitleImage(frame::Planes, frame::PreviewRowBytes);
  ASSERT_EQ(TitleChars, 1);
  EXPECT_NEAR(TitleMovieScreenWidth, 1, 1e-12);  // 54 x 54, scaled to height 1
  EXPECT_NEAR(firstTitleCharHeight(), 1, 1e-12);
}

TEST_F(TitleStageTest, TheBarsOfSTAndTZMeet) {
  // With the facing bar edge taken away the kerning search alone decides;
  // with it the T comes 17.83 units nearer.
  const TitleGlyphSet font = builtInTitleGlyphs();
  std::vector<TitleGlyphRecord> records(font.glyph, font.glyph + font.glyphs);
  const TitleGlyphSet noBars{font.font, records.data(), font.glyphs};
  records['S'].topRightEdge = -1;
  records['Z'].topLeftEdge = -1;
  EXPECT_NEAR(titleKernPair(noBars, 'S', 'T') - titleKernPair(font, 'S', 'T'), 17.83, 1e-9);
  EXPECT_NEAR(titleKernPair(noBars, 'T', 'Z') - titleKernPair(font, 'T', 'Z'), 17.83, 1e-9);
}

TEST_F(TitleStageTest, GreekAndCyrillicTKernAsTheLatinT) {
  // Tau and Te are drawn as T: the same plain-distance search and the same
  // bar reaching over a joining neighbour, on either side.
  const TitleGlyphSet font = builtInTitleGlyphs();
  const int32_t Tau = 0x3A4, Te = 0x422, Ghe = 0x413, Pe = 0x41F, Pi = 0x3A0;
  const struct {
    int32_t left, right, latinLeft, latinRight;
  } cases[] = {{'S', Te, 'S', 'T'}, {Te, 'Z', 'T', 'Z'}, {'A', Tau, 'A', 'T'},
               {Tau, 'A', 'T', 'A'}, {Te, Te, 'T', 'T'}, {Ghe, Te, Ghe, 'T'},
               {Pi, Tau, Pi, 'T'}, {Te, Pe, 'T', Pe}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.right));
    EXPECT_DOUBLE_EQ(titleKernPair(font, c.left, c.right),
                     titleKernPair(font, c.latinLeft, c.latinRight));
  }
  // Г's bar, and Π's, lie under the T's bar: taking their edge away undoes the pull.
  std::vector<TitleGlyphRecord> records(font.glyph, font.glyph + font.glyphs);
  const TitleGlyphSet noBars{font.font, records.data(), font.glyphs};
  records[Ghe].topRightEdge = -1;
  records[Pi].topRightEdge = -1;
  EXPECT_NEAR(titleKernPair(noBars, Ghe, Te) - titleKernPair(font, Ghe, Te), 17.83, 1e-9);
  EXPECT_NEAR(titleKernPair(noBars, Pi, Tau) - titleKernPair(font, Pi, Tau), 17.83, 1e-9);
}

TEST_F(TitleStageTest, JoinedTopBarsCoverTheGapBetweenEAndZ) {
  // One row "EZ" fills the screen height: glyph y 45 is screen y 45/54 - 0.5.
  crawl::TitleOpacity = 1;
  crawl::TitleDist = 1;
  raster::RasterSubPixels_Title = 4;
  const int32_t row = int32_t((0.5 - (45.0 / 54 - 0.5)) * 100);
  for (const bool joined : {true, false}) {
    setTitle(joined ? std::vector<int32_t>{'E', 'Z'} : std::vector<int32_t>{'E', '.', 'Z'});
    prepareToDrawTitleImage(frame::Planes, frame::PreviewRowBytes);
    const TitleCharRecord& e = TitleChar[0];
    const TitleCharRecord& z = TitleChar[TitleChars - 1];
    ASSERT_GT(z.left, e.right);  // a gap, a fraction of a letter wide
    const double gapMiddle = ((e.right + z.left) / 2 + 1.175) * 100;
    auto scratch = std::make_unique<PixelScratch>();
    TitleCoverage gap;
    for (int32_t x = 0; x <= int32_t(gapMiddle); x++) gap = titleCoverage(x, row, *scratch);
    if (joined) {
      EXPECT_EQ(gap.cover, 1);  // inside the one bar, and inside its core
      EXPECT_EQ(gap.band, 0);
    } else {
      EXPECT_EQ(gap.cover, 0);
    }
  }
}

// The title's coverage over a whole 640 x 272 frame at distance 1, row by
// row as a worker measures it (the title has no random parts, so no seed
// enters), hashed per text and compared with the committed hashes.
// Regenerate only on purpose (TITLEGEN_UPDATE_GOLDEN=1), saying why in the
// commit.
TEST(TitleGoldenFrames, GreekAndCyrillicTitlesAreUnchanged) {
  text::convertSpecialCaseTables();
  ASSERT_NO_FATAL_FAILURE(geometry::testing::processFontOnce(TitleGlyph, processTitleFont));
  ScopedFrameSize size{640, 272, 272};
  crawl::TitleOpacity = 1;
  crawl::TitleDist = 1;
  raster::RasterSubPixels_Title = 4;
  const char* titles[] = {
      "\xCE\x91\xCE\x98\xCE\x97\xCE\x9D\xCE\x91 \xCE\x9E\xCE\x95\xCE\x9D\xCE\x9F\xCE\xA6\xCE\xA9\xCE\x9D "
      "\xCE\x86\xCE\xAA",  // ΑΘΗΝΑ ΞΕΝΟΦΩΝ ΆΪ
      "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90 \xD0\xA4\xD0\x98\xD0\x9B\xD0\xAC\xD0\x9C "
      "\xD0\x9A\xD0\x98\xD0\x87\xD0\x92 \xD0\x93\xD0\xA2",  // МОСКВА ФИЛЬМ КИЇВ ГТ
  };
  std::string actual;
  for (const char* title : titles) {
    text::copyTextUtf8ToLongStr(texts::TitleText, title, text::TitleCapacity);
    prepareToDrawTitleImage(frame::Planes, frame::PreviewRowBytes);
    auto scratch = std::make_unique<PixelScratch>();
    uint64_t hash = 14695981039346656037ull;
    int64_t band = 0, core = 0;
    for (int32_t y = 0; y < 272; y++) {
      scratch->rowFlag = 0;
      for (int32_t x = 0; x < 640; x++) {
        const TitleCoverage c = titleCoverage(x, y, *scratch);
        for (const double v : {c.cover, c.band}) {
          const auto byte = static_cast<unsigned char>(std::lround(v * 255));
          hash = (hash ^ byte) * 1099511628211ull;
        }
        if (c.band > 0.5) band++;
        if (c.cover > 0.5 && c.band < 0.5) core++;
      }
    }
    // Not an empty frame: the letters show, with their bands and cores.
    EXPECT_GT(band, 640 * 272 / 50);
    EXPECT_GT(core, 640 * 272 / 50);
    actual += std::to_string(TitleChars) + " " + std::to_string(hash) + "\n";
  }
  crawl::TitleOpacity = 0;
  const std::filesystem::path golden = std::filesystem::path(TITLEGEN_SOURCE_RESOURCES) / ".." /
                                       "stages" / "title" / "title_golden_frames.txt";
  if (std::getenv("TITLEGEN_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << actual;
    GTEST_SKIP() << "golden frames rewritten";
  }
  std::ifstream in(golden, std::ios::binary);
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_EQ(actual, committed.str());
}

// Titles whose node rows and coverage the shortcuts must reproduce: arcs,
// spline pieces, holes and decorations of the real outlines, and joined and
// stretched bars over several rows.
const std::vector<int32_t> ShortcutTitles[] = {
    {'T', 'H', 'E', ' ', 'B', 'R', 'A', 'V', 'E', ' ', 0x00C5, 'Q', 'U', 'I', 'L', 'L', '.', ' ',
     '&', ' ', 0x00A7, '@'},
    {'E', 'Z', ' ', 'S', 'T', 'A', 'T', 'E', ' ', 'Z', 'E', 'S', 'T', ' ', 'C', 'L', 'U', 'E', ' ',
     'S', 'E', 'T', 'S'},
};

bool severalRows() {
  for (int32_t c = 0; c < TitleChars; c++)
    if (TitleChar[c].inLastRow && !TitleChar[c].inFirstRow) return true;
  return false;
}

TEST_F(TitleStageTest, CachedPiecesOfTheBuiltInGlyphsGiveTheSameNodeRows) {
  auto cached = std::make_unique<PixelScratch>();
  auto walked = std::make_unique<PixelScratch>();
  for (const std::vector<int32_t>& title : ShortcutTitles) {
    setTitle(title);
    prepareToDrawTitleImage(frame::Planes, frame::PreviewRowBytes);
    ASSERT_TRUE(TitlePiecesCached);
    EXPECT_TRUE(severalRows());
    for (const double dist : {0.55, 1.0, 2.7}) {
      crawl::TitleDist = dist;
      raster::RasterSubPixels_Title = 16;
      int64_t nodes = 0;
      for (int32_t y = 0; y < frame::ImageHei; y++) {
        TitlePiecesCached = true;
        buildTitleNodeRows(y, *cached);
        TitlePiecesCached = false;
        buildTitleNodeRows(y, *walked);
        for (int32_t b = 0; b < 16; b++) {
          const NodeRow& a = cached->nodes[b];
          const NodeRow& c = walked->nodes[b];
          ASSERT_EQ(a.count, c.count) << dist << " " << y << " " << b;
          EXPECT_EQ(std::memcmp(a.x, c.x, sizeof(double) * a.count), 0) << y << " " << b;
          EXPECT_EQ(std::memcmp(a.id, c.id, sizeof(int32_t) * a.count), 0) << y << " " << b;
          nodes += a.count;
        }
      }
      EXPECT_GT(nodes, 5000) << dist;
      TitlePiecesCached = true;
    }
  }
}

TEST_F(TitleStageTest, CountedCoverageIsTheSampleBySampleCoverage) {
  // The same node rows measured three ways, pixel by pixel along each row:
  // counted, counted with the pixels that reach no crossing spared (the
  // crawl's path), and sample by sample. The fractions must agree to the
  // last bit, edges and corners included.
  auto counted = std::make_unique<PixelScratch>();
  auto spared = std::make_unique<PixelScratch>();
  auto sampled = std::make_unique<PixelScratch>();
  crawl::TitleOpacity = 1;
  for (const std::vector<int32_t>& title : ShortcutTitles) {
    setTitle(title);
    prepareToDrawTitleImage(frame::Planes, frame::PreviewRowBytes);
    for (const auto& [dist, samples] : {std::pair{0.55, 4}, {1.0, 7}, {2.7, 16}}) {
      crawl::TitleDist = dist;
      raster::RasterSubPixels_Title = samples;
      int64_t partial = 0, mismatched = 0;
      for (int32_t y = 0; y < frame::ImageHei; y++) {
        buildTitleNodeRows(y, *counted);
        *sampled = *counted;
        spared->rowFlag = 0;
        for (int32_t x = 0; x < frame::ImageWid; x++) {
          const TitleCoverage a = measureTitleCoverage(x, *counted);
          const TitleCoverage b = measureTitleCoverageBySamples(x, *sampled);
          const TitleCoverage c = titleCoverage(x, y, *spared);
          for (const TitleCoverage& other : {a, c})
            if (std::memcmp(&other.cover, &b.cover, sizeof(double)) != 0 ||
                std::memcmp(&other.band, &b.band, sizeof(double)) != 0)
              mismatched++;
          if ((b.cover > 0 && b.cover < 1) || (b.band > 0 && b.band < b.cover)) partial++;
        }
      }
      EXPECT_EQ(mismatched, 0) << dist;
      EXPECT_GT(partial, 200) << dist;
    }
  }
}

TEST_F(TitleStageTest, ThePreviewMarksTheTitleAreaAtItsDistance) {
  raster::nullRaster(true, true);
  crawl::TitleDist = 1.5;
  forceRasterTitlePreview(false, true);
  // Screen x +-1.175 / 1.5 are columns 39.17 and 195.83, screen y +-0.5 / 1.5
  // rows 15.67 and 82.33 (one row above the exact inverse): columns 37 to
  // 198 (the rectangle's right column is drawn) of rows 13 to 84.
  EXPECT_EQ(raster::countMarked(0), 0);
  EXPECT_EQ(raster::countMarked(1), int64_t(199 - 37) * (85 - 13));
  EXPECT_EQ(markedSpan(13), (std::pair<int32_t, int32_t>{37, 199}));
  EXPECT_EQ(markedSpan(84), (std::pair<int32_t, int32_t>{37, 199}));
  EXPECT_EQ(markedSpan(12), (std::pair<int32_t, int32_t>{0, 0}));
  EXPECT_EQ(markedSpan(85), (std::pair<int32_t, int32_t>{0, 0}));
  // A title at distance 0 would be infinitely large: the whole frame.
  raster::nullRaster(true, true);
  crawl::TitleDist = 0;
  forceRasterTitlePreview(true, false);
  EXPECT_EQ(raster::countMarked(0), int64_t(frame::ImageWid) * frame::ImageHei);
  raster::nullRaster(true, true);
}

}  // namespace
}  // namespace title
