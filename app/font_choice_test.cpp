/*
 * Checks the chosen fonts from the smallest piece to whole frames: merging two hand-made fonts,
 * reading and describing a choice, listing installed faces, caching baked fonts, and rendering the
 * crawl in a chosen face. The ChosenFonts tests share process-wide state, namely the installed
 * fonts, the current choices, the frame range and XDG_CACHE_HOME, so what a test changes there is
 * put back afterwards. Rendered frames, fonts and cache files are compared byte by byte, which
 * relies on rendering and baking giving the same bytes for the same input.
 */
#include "app/font_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/font_cache.h"
#include "app/headless/headless_toolkit.h"
#include "app/render_session.h"
#include "core/render_driver.h"
#include "core/resources.h"
#include "core/timeline.h"
#include "text/cbf_font.h"
#include "text/cbf_writer.h"
#include "text/character_tables.h"
#include "tools/cbf_baker.h"

namespace fonts {
namespace {

namespace fs = std::filesystem;

// An unreadable file comes back as an empty vector, so two missing files would compare equal; a
// caller that compares frames must also check that one is not empty.
std::vector<unsigned char> fileBytes(const fs::path& path) {
  std::optional<std::vector<unsigned char>> bytes = resources::readWholeFile(path.string());
  return bytes ? *bytes : std::vector<unsigned char>{};
}

// Replaces the whole file. The stream is a temporary, closed at the end of the statement, so the
// bytes can be read back right after the call.
void writeBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A face of a Debian package the tests install by name (fonts-dejavu-core).
InstalledFace dejaVuSerif() {
  // Without the package the result has an empty file name, which a test can assert on before using
  // the face.
  const std::optional<InstalledFace> face = findFace(installedFaces(), "DejaVu Serif", "Book");
  return face ? *face : InstalledFace{};
}

// A glyph of `width` columns and 3 rows, every pixel `value`.
cbf::CbfGlyph flatGlyph(int32_t width, uint8_t value) {
  // The 3 rows must agree with the height tinyFont writes; a width of 4 gives 12 pixels.
  return {width, std::vector<uint8_t>(size_t(width) * 3, value)};
}

// Codes must lie from 0 to 'C', since they index the slots directly. A code that is not listed
// keeps an empty slot, which is how a test makes a gap.
std::vector<unsigned char> tinyFont(const std::vector<std::pair<int32_t, cbf::CbfGlyph>>& glyphs) {
  std::vector<std::optional<cbf::CbfGlyph>> slots('C' + 1);
  for (const auto& [c, glyph] : glyphs) slots[c] = glyph;
  return *cbf::writeCbf(3, slots);
}

// Characters the face lacks come from the shipped font when it has them; the
// rest stay empty and so are reported as drawn by no font.
TEST(MergeMissingGlyphs, TheShippedFontFillsOnlyTheFacesGaps) {
  text::convertSpecialCaseTables();
  // Widths and pixel values differ between the two fonts, so a decoded glyph tells where it came
  // from: 'A' is 4 wide at 40 in the face but 5 wide at 90 in the shipped font. 'B' is only in the
  // shipped font and 'C' is in neither.
  const std::vector<unsigned char> face =
      tinyFont({{1, flatGlyph(2, 10)}, {'?', flatGlyph(2, 10)}, {'A', flatGlyph(4, 40)}});
  const std::vector<unsigned char> shipped = tinyFont({{1, flatGlyph(3, 90)},
                                                       {'?', flatGlyph(3, 90)},
                                                       {'A', flatGlyph(5, 90)},
                                                       {'B', flatGlyph(6, 200)}});
  std::string error;
  std::optional<std::vector<unsigned char>> merged = mergeMissingGlyphs(face, shipped, error);
  ASSERT_TRUE(merged) << error;
  // The merge gives an unprepared file, so it is prepared before glyphs are looked up in it.
  ASSERT_TRUE(cbf::prepareBitmapFont(*merged));
  const cbf::Cbf font = merged->data();
  const struct {
    int32_t c;
    bool drawn;
    int32_t width;
    uint8_t value;
  } cases[] = {{'A', true, 4, 40}, {'?', true, 2, 10}, {1, true, 2, 10}, {'B', true, 6, 200},
               {'C', false, 0, 0}};
  CbfDecoderState state;
  for (const auto& c : cases) {
    EXPECT_EQ(cbf::cbfHasGlyph(font, c.c), c.drawn) << c.c;
    // A character that no font draws has no width or pixel to compare.
    if (!c.drawn) continue;
    int32_t code = c.c;
    EXPECT_EQ(cbf::cbfWidth(font, code), c.width) << c.c;
    // One pixel is enough because flatGlyph fills the glyph with a single value; width - 1 is the
    // last column, 5 for the 6 wide 'B'.
    EXPECT_EQ(cbf::cbfDecode(font, state, code, 1, c.width - 1), c.value) << c.c;
  }

  // Holds the same two codes, 1 and '?', as the face but is 4 rows high instead of 3, so the
  // height is what the merge refuses.
  const std::vector<unsigned char> taller = [] {
    std::vector<std::optional<cbf::CbfGlyph>> slots('?' + 1);
    slots[1] = slots['?'] = cbf::CbfGlyph{1, {0, 0, 0, 0}};
    return *cbf::writeCbf(4, slots);
  }();
  EXPECT_FALSE(mergeMissingGlyphs(face, taller, error));
  EXPECT_EQ(error, "The fonts to merge differ in height.");
}

TEST(ChoiceText, FamilyAndStyleAsTheProjectFileHoldsThem) {
  const struct {
    const char* text;
    FontChoice choice;
    const char* described;
  } cases[] = {
      {"DejaVu Serif|Book", {"DejaVu Serif", "Book"}, "DejaVu Serif Book"},
      {"", {}, "the shipped font"},
      {"Lonely Family", {"Lonely Family", ""}, "Lonely Family"},
      {"A|B|Bold", {"A|B", "Bold"}, "A|B Bold"},  // the style never holds the bar
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choiceFromText(c.text), c.choice) << c.text;
    EXPECT_EQ(describeChoice(c.choice), c.described) << c.text;
    // A family with an empty style is checked for reading only: "Lonely Family" is not required to
    // be written back without a bar. The shipped choice also has an empty style but must come back
    // as the empty text.
    if (!c.choice.style.empty() || c.choice.shipped()) EXPECT_EQ(choiceText(c.choice), c.text);
  }
}

TEST(InstalledFaces, ListsTheInstalledDejaVuFacesOnceEachInOrder) {
  const std::vector<InstalledFace> faces = installedFaces();
  const InstalledFace face = dejaVuSerif();
  EXPECT_EQ(fs::path(face.file).filename(), "DejaVuSerif.ttf");
  EXPECT_EQ(face.index, 0);
  ASSERT_TRUE(findFace(faces, "DejaVu Sans", "Bold"));
  // The family exists, so this shows that the style has to match as well.
  EXPECT_FALSE(findFace(faces, "DejaVu Serif", "No Such Style"));
  // The strict comparison checks two rules at once: a pair out of order fails, and so does a
  // family and style listed twice.
  for (size_t i = 1; i < faces.size(); ++i)
    EXPECT_TRUE(std::tie(faces[i - 1].family, faces[i - 1].style) <
                std::tie(faces[i].family, faces[i].style))
        << faces[i].family << " " << faces[i].style;
}

// A temporary cache folder (XDG_CACHE_HOME) and the shipped fonts back in
// place after each test.
class ChosenFonts : public ::testing::Test {
 protected:
  // The old cache setting is saved before it is replaced, and the folder is set before any test
  // asks for a font, so baked files stay out of the user's own cache.
  void SetUp() override {
    // mkdtemp writes the real name over the X's, so this has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/font_choice_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    if (const char* old = std::getenv("XDG_CACHE_HOME")) oldCache = old;
    setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    // Start-up happens once a process.
    static const Message started = [] {
      session::StartOptions start;
      // A fixed seed keeps random parts the same from run to run. The result is kept in the
      // static, so if start-up fails, each later test fails on it too.
      start.fixedSeed = true;
      start.seed = 7;
      start.threads = 2;
      return session::startUp(start);
    }();
    ASSERT_EQ(started, std::nullopt);
  }
  // Applying the empty choice for both texts resets the choices, the fonts and their notices,
  // including a font a test has put in place by hand.
  void TearDown() override {
    std::string notice;
    applyFontChoice(ChosenText::Intro, {}, notice);
    applyFontChoice(ChosenText::Crawl, {}, notice);
    // A variable that was not set before is removed again, rather than left naming a deleted
    // folder.
    if (oldCache)
      setenv("XDG_CACHE_HOME", oldCache->c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
    fs::remove_all(folder);
  }

  // One frame rendered into its own folder, as its file's bytes.
  std::vector<unsigned char> renderFrame(int32_t frame, const std::string& name) {
    const fs::path dir = folder / name;
    fs::create_directories(dir);
    // Equal first and last frames limit the render to one frame. The range is global, so it goes
    // back to 0 and -1, the whole sequence, before anything is checked.
    driver::RangeFirstFrame = frame;
    driver::RangeLastFrame = frame;
    HeadlessToolkit toolkit;
    toolkit.printAlerts = false;
    const Message failure = session::renderSequence(toolkit, dir.string(), nullptr);
    driver::RangeFirstFrame = 0;
    driver::RangeLastFrame = -1;
    // EXPECT is needed here because ASSERT returns without a value, which a function returning
    // bytes cannot do.
    EXPECT_EQ(failure, std::nullopt);
    char file[32];
    // The number is padded to ten digits: frame 42 is Frame0000000042.bmp, 19 characters.
    std::snprintf(file, sizeof file, "Frame%010d.bmp", frame);
    return fileBytes(dir / file);
  }

  fs::path folder;
  std::optional<std::string> oldCache;
};

// The crawl drawn in a chosen face is the crawl drawn with the font the
// baker makes from that face, and not the shipped font's.
TEST_F(ChosenFonts, ACrawlInAChosenFaceIsTheFaceBakedDirectly) {
  const InstalledFace face = dejaVuSerif();
  ASSERT_FALSE(face.file.empty());
  session::ProjectSettings project;
  project.crawl = "Quiet waters, bright fjords:\nAVAST! The wizard jumps over 1,234 lazy qualms.";
  project.frameRateFps = "6";
  ASSERT_EQ(session::applyProject(project), std::nullopt);
  // The crawl is laid out and timed before the frames are counted, so the counts belong to this
  // text.
  ASSERT_EQ(driver::layOutCrawlAndTimeIt(), std::nullopt);
  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(timeline::FramesPerSecond, frames);
  // An eighth of the way into stage 19: a first frame of 800 and a count of 80 would give 810. The
  // number is fixed once, so all three renders show the same frame.
  const int32_t frame = int32_t(frames[19].firstFrame + frames[19].frameCount / 8);
  const std::vector<unsigned char> shipped = renderFrame(frame, "shipped");

  project.crawlFont = "DejaVu Serif|Book";
  ASSERT_EQ(session::applyProject(project), std::nullopt);
  EXPECT_EQ(fontWarnings(), std::vector<std::string>{});
  EXPECT_EQ(faceLines()[1], "crawl: DejaVu Serif Book (" + face.file + ")");
  const std::vector<unsigned char> chosen = renderFrame(frame, "chosen");

  std::string error;
  // Baked without the merge with the shipped font, so it can match only while the face itself has
  // every character of the crawl text. The height must equal ChosenFontHeight.
  std::optional<std::vector<unsigned char>> baked = baker::bakeCbf(face.file, 240, error);
  ASSERT_TRUE(baked) << error;
  ASSERT_TRUE(cbf::prepareBitmapFont(*baked));
  cbf::CrawlFontData = *baked;
  // Assigning the vector may move its storage, so the pointer is set again afterwards.
  cbf::CbfCrawl = cbf::CrawlFontData.data();
  const std::vector<unsigned char> direct = renderFrame(frame, "direct");

  // Two missing frames would both read as empty and compare equal; this rules that out.
  ASSERT_FALSE(chosen.empty());
  EXPECT_TRUE(chosen == direct);
  EXPECT_FALSE(chosen == shipped);
}

// The first load bakes and caches; the next reads the cache; a damaged cache
// file is never used but baked again and replaced.
TEST_F(ChosenFonts, TheCacheIsReadBackAndADamagedFileIsBakedAgain) {
  const InstalledFace face = dejaVuSerif();
  const std::vector<unsigned char> shipped = *resources::readResource("Font (Intro)", "dat");
  const fs::path cache = cacheFolder();
  EXPECT_EQ(cache, folder / "cache" / "titlegen");
  std::string error;

  // The count runs since the program started and other tests bake too, so only differences are
  // compared.
  const int before = facesBaked();
  std::optional<std::vector<unsigned char>> first = fontForFace(face, shipped, cache, error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(facesBaked(), before + 1);
  // Exactly one entry means the first one the iterator gives is the cache file.
  ASSERT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 1);
  const fs::path file = fs::directory_iterator(cache)->path();
  EXPECT_EQ(file.extension(), ".cbf");
  EXPECT_TRUE(fileBytes(file) == *first);

  std::optional<std::vector<unsigned char>> second = fontForFace(face, shipped, cache, error);
  ASSERT_TRUE(second) << error;
  // An unchanged count shows that the second font came from the cache.
  EXPECT_EQ(facesBaked(), before + 1);
  EXPECT_TRUE(*second == *first);

  const struct {
    const char* damage;
    void (*apply)(std::vector<unsigned char>&);
  } damages[] = {
      {"cut short", [](std::vector<unsigned char>& b) { b.resize(b.size() / 2); }},
      {"height 0", [](std::vector<unsigned char>& b) { b[0] = b[1] = b[2] = b[3] = 0; }},
      {"a slot past the end", [](std::vector<unsigned char>& b) { b[8 + 4 * 'A' + 3] = 0x7F; }},
      {"empty", [](std::vector<unsigned char>& b) { b.clear(); }},
  };
  // Each round damages a fresh copy of the good bytes, so the damages do not add up, and each must
  // cost exactly one more bake.
  for (const auto& d : damages) {
    std::vector<unsigned char> bytes = *first;
    d.apply(bytes);
    writeBytes(file, bytes);
    const int baked = facesBaked();
    std::optional<std::vector<unsigned char>> again = fontForFace(face, shipped, cache, error);
    ASSERT_TRUE(again) << d.damage << ": " << error;
    EXPECT_EQ(facesBaked(), baked + 1) << d.damage;
    EXPECT_TRUE(*again == *first) << d.damage;
    EXPECT_TRUE(fileBytes(file) == *first) << d.damage;
  }
  // Nothing but the one cache file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 1);
}

// Whatever goes into the font names its cache file.
TEST(CacheFileName, ChangesWithEachInput) {
  const std::vector<unsigned char> faceFile = {1, 2, 3}, otherFace = {1, 2, 4};
  const std::vector<unsigned char> shipped = {9, 9}, otherShipped = {9, 8};
  const std::string name = cacheFileName({&faceFile, 0, 240, &shipped});
  EXPECT_EQ(name.size(), 32u + 4u);
  // Equal inputs must give an equal name, or a cached font would not be found again.
  EXPECT_EQ(cacheFileName({&faceFile, 0, 240, &shipped}), name);
  // Each entry differs from the first key in one part only, so a part left out of the name makes
  // its own entry fail.
  for (const CacheKeyParts& other : {CacheKeyParts{&otherFace, 0, 240, &shipped},
                                     CacheKeyParts{&faceFile, 1, 240, &shipped},
                                     CacheKeyParts{&faceFile, 0, 239, &shipped},
                                     CacheKeyParts{&faceFile, 0, 240, &otherShipped}})
    EXPECT_NE(cacheFileName(other), name);
}

// A face that is not installed leaves the shipped font in place, says so,
// and keeps the choice for the project file.
TEST_F(ChosenFonts, AFaceThatIsNotInstalledKeepsTheShippedFontAndTheChoice) {
  // Prepared like the installed font, so that the two can be compared byte by byte.
  std::vector<unsigned char> shipped = *resources::readResource("Font (Intro)", "dat");
  ASSERT_TRUE(cbf::prepareBitmapFont(shipped));
  std::string notice;
  // A usable face goes in first; otherwise the shipped font would already be in place and the
  // later check would prove nothing.
  ASSERT_EQ(applyFontChoice(ChosenText::Intro, {"DejaVu Serif", "Book"}, notice), std::nullopt);
  EXPECT_FALSE(cbf::IntroFontData == shipped);

  const FontChoice missing{"No Such Family", "Bold"};
  ASSERT_EQ(applyFontChoice(ChosenText::Intro, missing, notice), std::nullopt);
  const std::string expected =
      "The font \"No Such Family Bold\" chosen for the intro cannot be used (it is not "
      "installed); the shipped font is used, and the choice is kept.";
  EXPECT_EQ(notice, expected);
  EXPECT_EQ(fontWarnings(), std::vector<std::string>{expected});
  EXPECT_EQ(IntroChoice, missing);
  EXPECT_TRUE(cbf::IntroFontData == shipped);
  // The drawing pointer must follow the font's bytes whenever they are replaced.
  EXPECT_EQ(cbf::CbfIntro, cbf::IntroFontData.data());
  EXPECT_EQ(faceLines()[0], "intro: the shipped font");

  // The notice still holds the last message here, so an empty one shows that a successful choice
  // clears it.
  ASSERT_EQ(applyFontChoice(ChosenText::Intro, {}, notice), std::nullopt);
  EXPECT_EQ(notice, "");
  EXPECT_EQ(fontWarnings(), std::vector<std::string>{});
}

}  // namespace
}  // namespace fonts
