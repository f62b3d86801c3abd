#include "core/preview_driver.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/headless/headless_testing.h"
#include "core/alerts.h"
#include "core/frame_image.h"
#include "core/lifecycle_state.h"
#include "core/preview_state.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "core/workers.h"
#include "stages/crawl/crawl_state.h"
#include "stages/intro/intro_stage.h"
#include "text/cbf_font.h"
#include "text/character_tables.h"
#include "text/long_string_testing.h"
#include "text/stage_texts.h"

namespace preview {
namespace {

using text::testing::fromLongStr;

// A toolkit whose 0.15 s update step never comes by itself: what the test
// sees happen after a pass is what the end of the pass set going.
class NoTickToolkit : public HeadlessToolkit {
 public:
  void callLater(double, std::function<void()>) override { ticksAsked++; }
  // Calls the base class by name, because a plain callLater would reach the override above, which
  // drops the function, and the time limit would never fire.
  void watchdog(double seconds, std::function<void()> fn) {
    HeadlessToolkit::callLater(seconds, std::move(fn));
  }
  int ticksAsked = 0;
};

// The quotes, line breaks and run of dots are there on purpose: the stages rewrite such characters
// in their own copies, which the tests of unchanged refreshes depend on.
PreviewContent sample() {
  PreviewContent c;
  c.distributor = "SILVERPINE PICTURES";
  c.distInfo = "A Silverpine Pictures Release";
  c.filmCo = "LANTERNFALL";
  c.filmCoInc = "Films";
  c.intro = "In the last age of the \"lamplighters\",\nfar beyond the harbours....";
  c.title = "The Ember Coast";
  c.crawl = "The salt roads are \"closed\".\n\nA keeper sets out at night.";
  c.sizeValid = true;
  c.width = 320;
  c.height = 136;
  c.heightUsed = 136;
  return c;
}

class PreviewDriverTest : public ::testing::Test {
 protected:
  // Runs once for each suite built on this fixture, the two parameterised ones included, so the
  // font loads below are guarded against a second call.
  static void SetUpTestSuite() {
    // The title font is left unprocessed: it can be processed once per
    // program, and other suites of this one do it. The title preview then
    // lays out nothing, which these tests do not need.
    text::convertSpecialCaseTables();
    // Once per program: the layouts keep pointers into the loaded fonts.
    if (!cbf::CbfIntro) {
      ASSERT_EQ(cbf::loadCbfIntro(), std::nullopt);
    }
    if (!cbf::CbfCrawl) {
      ASSERT_EQ(cbf::loadCbfCrawl(), std::nullopt);
    }
    if (!cbf::CbfDistInfo) {
      ASSERT_EQ(cbf::loadCbfDistInfo(), std::nullopt);
    }
  }
  void SetUp() override {
    useHeadlessToolkit(tk);
    // What other suites of this program may have left: a quit request, an
    // update step promised by a toolkit that is gone.
    alerts::QuitRequested = false;
    // startImageUpdating returns at once while this is true, so a leftover true would keep the new
    // toolkit from being asked for an update step.
    driver::ImageUpdatePending = false;
    ASSERT_EQ(timeline::initTimeline(), std::nullopt);
    frame::setImageWid(320);
    frame::setImageHei(136);
    frame::setImageHeiUsed(136);
    frame::createBitmap();
    // Without this hook the end of a quick pass would start nothing, and the fine pass would wait
    // for the next update step.
    driver::installPassEndedWake();
    driver::WhichPreview = 0;
    forgetCopiedTexts();
    UserContentChanged_EverCalled = false;
    userContentChanged(sample());
    finishPasses();
  }
  void TearDown() override {
    // Comes first, because the texts, the stage state and the raster changed below may not be
    // touched while a worker runs.
    workers::killRenderingThreads();
    driver::WhichPreview = 0;
    driver::ImageUpdatePending = false;
    // The focus case that runs before the notice is accepted leaves this false.
    lifecycle::DisclaimerAgreed = true;
    // The other suites of this program start from empty stage texts and the
    // stage state of a fresh start.
    for (int32_t* t : {texts::DistributorText, texts::DistInfoText, texts::FilmCoText,
                       texts::FilmCoIncText, texts::IntroText, texts::TitleText, texts::CrawlText})
      t[0] = 0;
    // The stage copies were just emptied, so the remembered texts no longer describe them.
    forgetCopiedTexts();
    crawl::setCrawlValues(1, 0, 0, 1);
    intro::IntroFade = 0;
    raster::nullRaster(true, true);
  }

  // Runs the main loop until the workers rest after a fine pass.
  void finishPasses() {
    // The condition says when to keep running: while workers run, while the last launch was not a
    // fine pass, or while an update step is still due.
    tk.run([] {
      return workers::RenderThreads.load() != 0 || raster::RasterSubPixels != 4 ||
             driver::ImageUpdatePending;
    });
    workers::waitForWorkers();
  }
  // If p is already shown no pass is launched, and finishPasses returns without waiting because
  // the last fine pass has ended.
  void select(int32_t p) {
    checkForFieldFocusChanges([p](int32_t q) { return q == p; });
    finishPasses();
  }
  // What a refresh marks, with the workers kept from drawing it.
  int64_t marksOf(const PreviewContent& c) {
    // The order matters: the raster may be cleared only with the workers at rest, and it must be
    // empty so that the count holds this refresh's marks alone. The texts are still copied, so a
    // later call compares with c and not with the sample.
    workers::waitForWorkers();
    raster::nullRaster(true, true);
    lifecycle::DisclaimerAgreed = false;  // launching does nothing before start-up
    userContentChanged(c);
    lifecycle::DisclaimerAgreed = true;
    return raster::countMarked(0);
  }
  static unsigned char* pixel(int c, int x, int y) {
    // Rows are PreviewRowBytes apart, which can exceed the image width: a width of 330 gives rows
    // of 336 bytes.
    return frame::Planes[c] + size_t(y) * frame::PreviewRowBytes + x;
  }

  HeadlessToolkit tk;
};

// One move of the focus: the state before it, the preview expected after it, and whether it
// launches a pass.
struct FocusCase {
  const char* name;
  int32_t shown;    // preview before the focus moves
  int32_t focused;  // the preview whose control gets the focus; 0 none
  bool agreed;
  int32_t expected;
  bool launches;
};

class FocusCases : public PreviewDriverTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusCases, SelectsThePreviewOfTheFocusedControl) {
  const FocusCase& c = GetParam();
  // Previews 1 to 5 are really selected, so their passes are over before the launches are counted.
  // Neither 0 nor FullRender belongs to a control, so those are only written into WhichPreview.
  if (c.shown != 0 && c.shown != FullRender) select(c.shown);
  driver::WhichPreview = c.shown;
  lifecycle::DisclaimerAgreed = c.agreed;
  const int64_t passes = workers::PassesLaunched;
  checkForFieldFocusChanges([&](int32_t p) { return p == c.focused; });
  EXPECT_EQ(driver::WhichPreview, c.expected);
  EXPECT_EQ(workers::PassesLaunched - passes, c.launches ? 1 : 0);
  if (c.launches) {
    // The main loop has not run since the launch, so the fine pass has not replaced the quick one
    // yet.
    EXPECT_EQ(raster::RasterSubPixels, 1);
  }
}

const FocusCase FocusTable[] = {
    {"FromNothingToIntro", 0, IntroPreview, true, IntroPreview, true},
    {"IntroToCrawl", IntroPreview, CrawlPreview, true, CrawlPreview, true},
    {"CrawlToDistributor", CrawlPreview, DistributorPreview, true, DistributorPreview, true},
    {"WithinTheShownGroup", DistributorPreview, DistributorPreview, true, DistributorPreview,
     false},
    {"SettingsFieldKeepsThePreview", TitlePreview, 0, true, TitlePreview, false},
    {"DuringAFullRender", FullRender, TitlePreview, true, FullRender, false},
    {"BeforeTheNoticeIsAccepted", 0, TitlePreview, false, 0, false},
};

INSTANTIATE_TEST_SUITE_P(PreviewDriver, FocusCases, ::testing::ValuesIn(FocusTable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewDriverTest, ANewPreviewStartsOnBlackWithOnlyItsRegion) {
  select(TitlePreview);
  *pixel(0, 5, 5) = 200;  // left over from the previous preview
  checkForFieldFocusChanges([](int32_t p) { return p == IntroPreview; });
  // Stopping the workers at once leaves marks to count. The quick pass may already have used up
  // some of the low layer, hence the sum of both layers below; the high layer alone must stay
  // under 320 * 136 = 43520 pixels.
  workers::killRenderingThreads();
  EXPECT_EQ(*pixel(0, 5, 5), 0);
  EXPECT_GT(raster::countMarked(0) + raster::countMarked(1), 0);
  EXPECT_LT(raster::countMarked(1), int64_t(frame::ImageWid) * frame::ImageHei);
}

TEST_F(PreviewDriverTest, TheQuickPassStartsTheFinePassWhenItEnds) {
  NoTickToolkit ticks;
  useHeadlessToolkit(ticks);
  bool timedOut = false;
  ticks.watchdog(20, [&] { timedOut = true; });
  checkForFieldFocusChanges([](int32_t p) { return p == IntroPreview; });
  // With no update step coming, only the wake from the last worker can lead through passEnded to
  // the fine launch. The time limit ends the loop if that does not happen.
  ticks.run([&] { return !timedOut && raster::RasterSubPixels != 4; });
  workers::waitForWorkers();
  // The local toolkit is destroyed before TearDown runs, so the fixture's own is put back first.
  useHeadlessToolkit(tk);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(raster::RasterSubPixels, 4);
  EXPECT_EQ(raster::countMarked(1), 0);
  EXPECT_GT(ticks.frameShows, 0);
}

// Keeps a copy of the frame image as it was each time it was shown.
class ShownFrameToolkit : public NoTickToolkit {
 public:
  void showFrameImage() override {
    NoTickToolkit::showFrameImage();
    shown.clear();
    const size_t plane = size_t(frame::PreviewRowBytes) * size_t(frame::PreviewBitmapHei);
    for (int c = 0; c < 3; c++) shown.insert(shown.end(), frame::Planes[c], frame::Planes[c] + plane);
  }
  std::vector<unsigned char> shown;
};

TEST_F(PreviewDriverTest, TheFinePassIsShownWhenItEndsWithoutWaitingForTheUpdateStep) {
  ShownFrameToolkit ticks;
  useHeadlessToolkit(ticks);
  bool timedOut = false;
  ticks.watchdog(5, [&] { timedOut = true; });
  checkForFieldFocusChanges([](int32_t p) { return p == IntroPreview; });
  // Shown after the workers' last pass: the image window owes nothing more.
  ticks.run([&] {
    return !timedOut && (raster::RasterSubPixels != 4 || workers::RenderThreads.load() != 0 ||
                         workers::LastRenderImageUpdateNeeded);
  });
  workers::waitForWorkers();
  useHeadlessToolkit(tk);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(raster::RasterSubPixels, 4);
  EXPECT_EQ(raster::countMarked(1), 0);
  // What was shown last is the finished fine picture.
  std::vector<unsigned char> finished;
  const size_t plane = size_t(frame::PreviewRowBytes) * size_t(frame::PreviewBitmapHei);
  for (int c = 0; c < 3; c++)
    finished.insert(finished.end(), frame::Planes[c], frame::Planes[c] + plane);
  EXPECT_TRUE(ticks.shown == finished);
}

TEST_F(PreviewDriverTest, WhileAPanelIsUpTheUpdateStepOnlyReArms) {
  select(IntroPreview);
  PreviewContent c = sample();
  c.intro = "Far beyond the quiet harbours";
  const int64_t passes = workers::PassesLaunched;
  {
    alerts::ModalPanel up;
    userContentChanged(c);
    workers::waitForWorkers();
    driver::ImageUpdatePending = false;
    // With a panel up, the step asks for another step and returns before it can launch the fine
    // pass.
    driver::updateImageAndAdvanceSequence();
    EXPECT_EQ(workers::PassesLaunched - passes, 1);  // the quick pass only
    EXPECT_TRUE(driver::ImageUpdatePending);
  }
  // The panel is gone, so the same call now finds a finished quick pass and launches the second
  // pass, at sixteen samples.
  driver::updateImageAndAdvanceSequence();
  EXPECT_EQ(workers::PassesLaunched - passes, 2);
  EXPECT_EQ(raster::RasterSubPixels, 4);
}

TEST_F(PreviewDriverTest, ARefreshIsRefusedDuringAFullRender) {
  driver::WhichPreview = FullRender;
  lifecycle::ChangesSaved = true;
  PreviewContent c = sample();
  c.title = "Another Title";
  c.width = 640;
  EXPECT_TRUE(userContentChanged(c).refused);
  // A refused refresh must not clear this flag either, since no content was taken over.
  EXPECT_TRUE(lifecycle::ChangesSaved);
  EXPECT_EQ(fromLongStr(texts::TitleText), U"THE EMBER COAST");
  EXPECT_EQ(frame::ImageWid, 320);
}

TEST_F(PreviewDriverTest, AnUnchangedRefreshMarksNothing) {
  // The stages rewrite quotes and line breaks in their copies; that alone
  // must not count as a change.
  select(CrawlPreview);
  EXPECT_EQ(marksOf(sample()), 0);
  select(IntroPreview);
  EXPECT_EQ(marksOf(sample()), 0);
  // A refresh clears the flag even when no text differs.
  EXPECT_FALSE(lifecycle::ChangesSaved);
}

TEST_F(PreviewDriverTest, TypingIntoTheIntroRedrawsOnlyTheIntro) {
  select(IntroPreview);
  *pixel(1, 2, 2) = 77;  // outside any intro text
  PreviewContent c = sample();
  c.intro += " Now";
  const int64_t marked = marksOf(c);
  EXPECT_GT(marked, 0);
  EXPECT_LT(marked, int64_t(frame::ImageWid) * frame::ImageHei);
  // marksOf held back the launch, so the quick pass over its marks is started by hand.
  workers::launchRenderingThreads(1);
  finishPasses();
  // The planted value survives both passes only if the refresh neither blanked the frame nor
  // marked this pixel.
  EXPECT_EQ(*pixel(1, 2, 2), 77);
}

TEST_F(PreviewDriverTest, ATitleChangeUnderTheCrawlPreviewCopiesItAndRedrawsTheCrawl) {
  select(CrawlPreview);
  PreviewContent c = sample();
  c.title = "salt and ember";
  // The edited text is not the one on show, yet it must be copied and the shown stage prepared and
  // marked again.
  EXPECT_GT(marksOf(c), 0);
  EXPECT_EQ(fromLongStr(texts::TitleText), U"SALT AND EMBER");
  EXPECT_EQ(crawl::TitleOpacity, 0);
  EXPECT_EQ(driver::WhichPreview, CrawlPreview);
}

TEST_F(PreviewDriverTest, TheDistributorTextsMarkTheirOwnRegions) {
  select(DistributorPreview);
  const int64_t frameArea = int64_t(frame::ImageWid) * frame::ImageHei;
  PreviewContent c = sample();
  c.distInfo = "A \"Silverpine\" Release";
  const int64_t line = marksOf(c);
  EXPECT_GT(line, 0);
  // A quarter of the frame is 10880 pixels, so a change to this line must not mark the whole
  // picture.
  EXPECT_LT(line, frameArea / 4);
  EXPECT_EQ(fromLongStr(texts::DistInfoText), U"A \u201CSilverpine\u201D Release");
  c.distributor = "SILVERPINE  PICTURES ";  // the same name once prepared
  // The strings differ, but the prepared name is equal, and distInfo was already copied by the
  // call before; nothing is left to mark.
  EXPECT_EQ(marksOf(c), 0);
  c.distributor = "NORTHWIND";
  const int64_t monument = marksOf(c);
  EXPECT_GT(monument, line);
  EXPECT_LT(monument, frameArea);
}

TEST_F(PreviewDriverTest, TheFilmCompanyTextsArePreparedAndTheSuffixMarksItsBand) {
  select(FilmCoPreview);
  PreviewContent c = sample();
  c.filmCoInc = "Pictures";
  const int64_t band = marksOf(c);
  EXPECT_GT(band, 0);
  EXPECT_LT(band, int64_t(frame::ImageWid) * frame::ImageHei / 4);
  EXPECT_EQ(fromLongStr(texts::FilmCoIncText), U"Pictures");
  c.filmCo = "  harbour  lights";
  marksOf(c);
  // Preparing the name drops the leading spaces, reduces the double space to one and turns the
  // letters into capitals.
  EXPECT_EQ(fromLongStr(texts::FilmCoText), U"HARBOUR LIGHTS");
}

// Every text enters its stage copy composed, so a letter typed with a
// combining accent is the precomposed letter, and typing it either way is
// the same text (no redraw).
TEST_F(PreviewDriverTest, EveryStageCopyIsComposed) {
  select(CrawlPreview);
  PreviewContent c = sample();
  for (std::string* t : {&c.distributor, &c.distInfo, &c.filmCo, &c.filmCoInc, &c.intro, &c.title,
                         &c.crawl})
    *t = "Cafe\xCC\x81";
  marksOf(c);
  for (const int32_t* t : {texts::DistributorText, texts::DistInfoText, texts::FilmCoIncText,
                           texts::IntroText, texts::CrawlText})
    EXPECT_EQ(fromLongStr(t), U"Caf\u00E9");
  for (const int32_t* t : {texts::FilmCoText, texts::TitleText})
    EXPECT_EQ(fromLongStr(t), U"CAF\u00C9");
  for (std::string* t : {&c.distributor, &c.distInfo, &c.filmCo, &c.filmCoInc, &c.intro, &c.title,
                         &c.crawl})
    *t = "Caf\xC3\xA9";
  EXPECT_EQ(marksOf(c), 0);
}

// A frame size asked for and what the refresh should make of it; rowBytes and letterBox are the
// values expected in the frame afterwards.
struct SizeCase {
  const char* name;
  bool valid;
  int32_t width, height, heightUsed;
  bool recreated;
  int32_t rowBytes, letterBox;
  bool wholeFrameMarked;
};

class SizeCases : public PreviewDriverTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeCases, AppliesAValidFrameSize) {
  const SizeCase& s = GetParam();
  select(TitlePreview);
  PreviewContent c = sample();
  c.sizeValid = s.valid;
  c.width = s.width;
  c.height = s.height;
  c.heightUsed = s.heightUsed;
  workers::waitForWorkers();
  // The same steps as in marksOf, written out because the RefreshResult is needed too.
  raster::nullRaster(true, true);
  lifecycle::DisclaimerAgreed = false;
  const RefreshResult r = userContentChanged(c);
  lifecycle::DisclaimerAgreed = true;
  EXPECT_EQ(r.frameRecreated, s.recreated);
  EXPECT_EQ(frame::PreviewRowBytes, s.rowBytes);
  EXPECT_EQ(frame::ImageHeiLetterBox, s.letterBox);
  // Compared with the size after the refresh, so for a new frame all of its new area must be
  // marked.
  EXPECT_EQ(raster::countMarked(0) == int64_t(frame::ImageWid) * frame::ImageHei,
            s.wholeFrameMarked);
  if (s.recreated) {
    // The bitmap keeps the width asked for, 330 for example; only the row length is rounded up, to
    // 336.
    EXPECT_EQ(frame::PreviewBitmapWid, s.width);
    EXPECT_EQ(frame::PreviewBitmapHei, s.height);
  }
}

// The letter box is half the unused height: (136 - 102) / 2 = 17 and (200 - 150) / 2 = 25. A
// change of the height used alone keeps the frame image but still marks everything.
const SizeCase SizeTable[] = {
    {"Unchanged", true, 320, 136, 136, false, 320, 0, false},
    {"HeightUsedOnly", true, 320, 136, 102, false, 320, 17, true},
    {"NewWidth", true, 1280, 136, 136, true, 1280, 0, true},
    {"WidthRoundedUpToSixteen", true, 330, 200, 150, true, 336, 25, true},
    {"InvalidKeepsTheFrame", false, 1280, 720, 545, false, 320, 0, false},
};

INSTANTIATE_TEST_SUITE_P(PreviewDriver, SizeCases, ::testing::ValuesIn(SizeTable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace preview
