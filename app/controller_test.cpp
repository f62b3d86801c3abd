/*
 * Drives the controller through its public calls with a fake window and a fake toolkit, then reads
 * the results back from the window's recorded state, the alerts list, the process-wide settings
 * and the files on disk. Edits go in through the fake window, which changes a control and tells
 * the controller, as a user would. The fakes answer panels and questions from queues that a test
 * fills beforehand, so the order of the queued answers must match the order in which the
 * controller asks. Previews and renders use the real workers, which is why many tests end by
 * letting the main loop settle. The fixtures build on each other: one stands before the start-up
 * notice, the other just after it, and the table-driven cases derive from the second.
 */
#include "app/controller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>

#include "app/control_window_testing.h"
#include "app/settings_validation.h"
#include "core/frame_output.h"
#include "core/alerts.h"
#include "core/frame_image.h"
#include "core/lifecycle_state.h"
#include "core/preview_driver.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/resources.h"
#include "core/timeline.h"
#include "core/workers.h"
#include "stages/crawl/starfield.h"
#include "text/long_string_testing.h"
#include "text/stage_texts.h"

namespace ui {
namespace {

namespace fs = std::filesystem;
using testing::FakeControlWindow;
using testing::FakeToolkit;

// Binary mode keeps the carriage returns that end the project file's lines, so a comparison sees
// the bytes as written. A file that cannot be opened gives an empty string, which then fails the
// comparison in the test that asked for it.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A controller on the fake window, before the start-up notice is accepted.
class ControllerTest : public ::testing::Test {
 protected:
  // The toolkit pointer, the saved and agreed flags, the preview choice and the starfield switch
  // belong to the process, not to the fixture, so each test sets them afresh and does not inherit
  // what the test before it left. The toolkit gets its controller here because the controller is
  // built after it.
  void SetUp() override {
    toolkit::TheToolkit = &tk;
    tk.printAlerts = false;
    tk.controller = &controller;
    lifecycle::DisclaimerAgreed = false;
    lifecycle::ChangesSaved = true;
    alerts::QuitRequested = false;
    driver::WhichPreview = 0;
    driver::ImageUpdatePending = false;
    starfield::AutoStarfield = true;
    // The process number keeps test programs that run side by side out of each other's folder.
    // Clearing the folder first matters because several tests compare its whole list of names.
    dir = fs::temp_directory_path() / ("titlegen_controller_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // The rendering threads are stopped before anything else is put back, so no worker still draws
  // while the shared state is reset and the fixture's objects go away.
  void TearDown() override {
    workers::killRenderingThreads();
    driver::WhichPreview = 0;
    driver::ImageUpdatePending = false;
    lifecycle::DisclaimerAgreed = false;
    alerts::QuitRequested = false;
    fs::remove_all(dir);
  }

  // Accepting the notice starts the first preview on the workers; settling afterwards gives the
  // test a finished picture and idle threads to begin from.
  void start() {
    controller.handleDisclaimerAgreed();
    settle();
  }
  // Runs the main loop until the workers rest after a fine pass.
  void settle() {
    // The loop goes on as long as the condition is true: while a worker runs, while the last pass
    // was coarser than 4 sub-pixels, or while a refresh still waits. Testing the thread count
    // alone could stop the loop between a coarse pass and the fine pass that follows it.
    tk.run([] {
      return workers::RenderThreads.load() != 0 || raster::RasterSubPixels != 4 ||
             driver::ImageUpdatePending;
    });
    workers::waitForWorkers();
  }
  // Gives the control's own text to read or to set. Setting it this way tells the controller
  // nothing, so no undo step is recorded and no limit is checked; a test that wants a real edit
  // uses type().
  std::string& text(TextControl c) { return window.texts[c]; }
  // The string is the control's whole new text, not the characters added to it: typing "A" and
  // then "AB" leaves "AB".
  void type(TextControl c, const std::string& t) { window.type(controller, c, t); }
  // Counts the questions whose full text equals the message. Alerts share the same list under
  // another prefix, so they are not counted, and a test can prove that a question was asked once
  // or not at all.
  size_t asked(const std::string& message) {
    return size_t(std::count(tk.alerts.begin(), tk.alerts.end(), "Ask: " + message));
  }
  // Writes a small project that differs from the start-up state in its title, its size (row 2, 640
  // by 272) and its frame rate, so a test can tell that it was really applied. It leaves out the
  // other elements, such as the crawl and the starfield, and the reader accepts that.
  void writeProject(const fs::path& path, const std::string& title) {
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<Orvanta>\r  <Title>" << title
        << "</Title>\r  <Screen>2</Screen>\r  <FrameRate>1</FrameRate>\r"
        << "  <FrameRateFps>25</FrameRateFps>\r  <ScreenWidth>640</ScreenWidth>\r"
        << "  <ScreenHeight>272</ScreenHeight>\r  <ScreenHeightUsed>272</ScreenHeightUsed>\r"
        << "</Orvanta>\r";
  }

  // The order of these members counts: the toolkit and the controller are both given the window,
  // so it must be built before them and destroyed after them.
  FakeControlWindow window;
  FakeToolkit tk{window};
  OrvantaController controller{window};
  fs::path dir;
};

// The state most tests need: notice accepted, first preview drawn. Start-up leaves the project
// marked as changed, so opening another file or quitting asks about saving first; a test that
// doesn't want the question, or wants to see the mark change, sets ChangesSaved to true itself.
class StartedController : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    start();
  }
};

// A fresh start counts as unsaved work although the user has typed nothing. The title reaches the
// stage in capitals, while the control keeps "The Ember Coast" as it was written.
TEST_F(StartedController, StartUpDrawsTheFirstPreviewAndCountsAsChanged) {
  EXPECT_TRUE(lifecycle::DisclaimerAgreed);
  EXPECT_FALSE(lifecycle::ChangesSaved);
  EXPECT_EQ(window.broughtToFront, 1);
  EXPECT_EQ(text::testing::fromLongStr(texts::TitleText), U"THE EMBER COAST");
  EXPECT_EQ(window.errorMessage, "");
  EXPECT_TRUE(window.enabled[Button::Go]);
}

// The control focused first sets up a known preview, so that the second focus has something to
// change or, for the settings fields, something to leave alone.
struct FocusCase {
  const char* name;
  TextControl from, to;
  int32_t preview;
};

class FocusCases : public StartedController, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusCases, TheFocusedControlChoosesThePreview) {
  window.focus(controller, GetParam().from);
  window.focus(controller, GetParam().to);
  EXPECT_EQ(driver::WhichPreview, GetParam().preview);
}

// Each row starts from a control with another preview than the one expected, except the last two:
// there the expected preview is that of the first control, because the width and starfield fields
// have no preview of their own.
const FocusCase FocusTable[] = {
    {"Distributor", TextControl::Crawl, TextControl::Distributor, preview::DistributorPreview},
    {"DistInfo", TextControl::Crawl, TextControl::DistInfo, preview::DistributorPreview},
    {"FilmCo", TextControl::Crawl, TextControl::FilmCo, preview::FilmCoPreview},
    {"FilmCoInc", TextControl::Crawl, TextControl::FilmCoInc, preview::FilmCoPreview},
    {"Intro", TextControl::Crawl, TextControl::Intro, preview::IntroPreview},
    {"Title", TextControl::Crawl, TextControl::Title, preview::TitlePreview},
    {"Crawl", TextControl::Title, TextControl::Crawl, preview::CrawlPreview},
    {"WidthKeepsThePreview", TextControl::Intro, TextControl::Width, preview::IntroPreview},
    {"StarfieldKeepsThePreview", TextControl::Title, TextControl::Starfield,
     preview::TitlePreview},
};

// The generated name shows in the test's full name. gtest requires such names to be unique within
// the suite and made of letters and digits, so a new row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Controller, FocusCases, ::testing::ValuesIn(FocusTable),
                         [](const auto& info) { return std::string(info.param.name); });

// Two edits in a row in the title make one step and the crawl's edit a second one, hence the count
// of 2. Undoing both goes back to the control, tab and preview of the last text restored, the
// title. One redo then brings back "!!" at once, with no stop at "!".
TEST_F(StartedController, TypingIsOneUndoStepThatPutsTheTextBack) {
  type(TextControl::Title, "The Ember Coast!");
  type(TextControl::Title, "The Ember Coast!!");
  type(TextControl::Crawl, "A keeper sets out.");
  window.focus(controller, TextControl::Width);
  EXPECT_EQ(controller.history().undoCount(), 2);
  controller.handleUndo();
  controller.handleUndo();
  EXPECT_EQ(text(TextControl::Title), "The Ember Coast");
  EXPECT_EQ(text(TextControl::Crawl), "");
  EXPECT_EQ(window.focused, TextControl::Title);
  EXPECT_EQ(window.tab, Tab::Texts);
  EXPECT_EQ(driver::WhichPreview, preview::TitlePreview);
  EXPECT_EQ(text::testing::fromLongStr(texts::TitleText), U"THE EMBER COAST");
  controller.handleRedo();
  EXPECT_EQ(text(TextControl::Title), "The Ember Coast!!");
  // The restored text is the mirror again: the next edit starts from it.
  type(TextControl::Title, "The Ember Coast!!?");
  EXPECT_EQ(controller.history().undoCount(), 1);  // the run goes on
  EXPECT_EQ(controller.history().redoCount(), 0);
  settle();
}

// When the kept text equals the pasted one the case expects no alert, and the limit's message is
// left empty and not looked at.
struct PasteCase {
  const char* name;
  TextControl control;
  std::string pasted;
  std::string kept;
  const char* limit;  // the alert's detail when the paste is cut
};

class PasteCases : public StartedController, public ::testing::WithParamInterface<PasteCase> {};

// The cut comes before the recording: after undo and redo the control holds the shortened text,
// not the one pasted. The alert must come exactly once, so the controller's own shortening of the
// control must not count as a further edit over the limit.
TEST_P(PasteCases, APasteOverTheLimitIsCutOnceAndRecordedCut) {
  const PasteCase& c = GetParam();
  const std::string before = text(c.control);
  type(c.control, c.pasted);  // pasted into an empty selection of the whole text
  const bool cut = c.kept != c.pasted;
  EXPECT_EQ(std::count(tk.alerts.begin(), tk.alerts.end(),
                       "Alert: Text limit reached; end of text will be truncated."),
            cut ? 1 : 0);
  if (cut) {
    ASSERT_FALSE(tk.details.empty());
    EXPECT_EQ(tk.details.back(), c.limit);
  }
  EXPECT_EQ(text(c.control), c.kept);
  EXPECT_EQ(controller.history().undoCount(), 1);
  controller.handleUndo();
  EXPECT_EQ(text(c.control), before);
  controller.handleRedo();
  EXPECT_EQ(text(c.control), c.kept);
  settle();
}

const std::string Moon = "\xF0\x9F\x8C\x99";  // one character, two UTF-16 units
// Limits count UTF-16 units, and a character of two units is kept or dropped whole. With 44
// letters and the moon the title would need 46 units of its 45, so the moon goes and 44 letters
// stay. In the suffix 13 letters and the moon make exactly 15, so the moon stays and only the "z"
// is cut.
const PasteCase PasteTable[] = {
    {"TitleOf100", TextControl::Title, std::string(100, 'q'), std::string(45, 'q'),
     "The title holds at most 45 characters."},
    {"WithinTheLimit", TextControl::Title, std::string(45, 'q'), std::string(45, 'q'), ""},
    {"PairAcrossTheLimit", TextControl::Title, std::string(44, 'q') + Moon,
     std::string(44, 'q'), "The title holds at most 45 characters."},
    {"PairWithinTheLimit", TextControl::FilmCoInc, std::string(13, 'q') + Moon + "z",
     std::string(13, 'q') + Moon, "The film company suffix holds at most 15 characters."},
    {"FrameRateOf60", TextControl::FrameRate, std::string(60, '2'), std::string(50, '2'),
     "The frame rate holds at most 50 characters."},
};

INSTANTIATE_TEST_SUITE_P(Controller, PasteCases, ::testing::ValuesIn(PasteTable),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows the frame size from the preset to a custom one, to another preset and back through undo
// and redo. The title is focused first so that the test can see that typing in the size fields
// leaves the preview on the title.
TEST_F(StartedController, ACustomFrameSizeIsAppliedAndItsChoiceUndone) {
  window.focus(controller, TextControl::Title);
  // Row 7 is the custom size. Choosing it empties the three fields and opens them for typing, so
  // the settings are bad at once: the error shows, Go is switched off, and the frame keeps the
  // last good width of 320 until all three fields hold usable values.
  window.pick(controller, Choice::ScreenSize, 7);
  EXPECT_TRUE(controller.customImageSize());
  EXPECT_EQ(text(TextControl::Width), "");
  EXPECT_TRUE(window.editable[TextControl::Width]);
  EXPECT_EQ(window.errorMessage,
            "The \u201CWidth\u201D field must contain an integer ranging from 320 to 3840.");
  EXPECT_FALSE(window.enabled[Button::Go]);
  EXPECT_EQ(frame::ImageWid, 320);  // the frame keeps its size

  type(TextControl::Width, "1000");
  type(TextControl::Height, "500");
  type(TextControl::HeightUsed, "400");
  EXPECT_EQ(window.errorMessage, "");
  EXPECT_TRUE(window.enabled[Button::Go]);
  EXPECT_EQ(frame::ImageWid, 1000);
  // The preview's rows are longer than the picture is wide: for a width of 1000 they take 1008
  // bytes, the next multiple of 16. Code that walks the preview must step by this value and not by
  // the width.
  EXPECT_EQ(frame::PreviewRowBytes, 1008);
  EXPECT_EQ(window.imageWidth, 1000);
  EXPECT_EQ(window.imageHeight, 500);
  EXPECT_EQ(driver::WhichPreview, preview::TitlePreview);

  // A preset writes its own numbers into the fields, over the custom ones, and closes them. The
  // custom values then live on in the undo history alone.
  window.pick(controller, Choice::ScreenSize, 2);
  EXPECT_EQ(text(TextControl::Width), "640");
  EXPECT_FALSE(window.editable[TextControl::Width]);
  EXPECT_EQ(frame::ImageWid, 640);

  // Row and fields come back in one step: a single undo restores row 7 together with 1000, 500 and
  // 400. Restoring the row alone would leave a custom size with the preset's numbers in its
  // fields.
  controller.handleUndo();
  EXPECT_EQ(window.rows[Choice::ScreenSize], 7);
  EXPECT_EQ(text(TextControl::Width), "1000");
  EXPECT_EQ(text(TextControl::Height), "500");
  EXPECT_EQ(text(TextControl::HeightUsed), "400");
  EXPECT_TRUE(window.editable[TextControl::Width]);
  EXPECT_EQ(window.tab, Tab::Settings);
  EXPECT_EQ(frame::ImageHeiUsed, 400);

  controller.handleRedo();
  EXPECT_EQ(window.rows[Choice::ScreenSize], 2);
  EXPECT_EQ(text(TextControl::HeightUsed), "272");
  EXPECT_EQ(frame::ImageWid, 640);
  settle();
}

// Characters no font of their stage draws are named on the error line,
// after a bad setting's message, and go once the text is drawable again.
TEST_F(StartedController, TheErrorLineNamesCharactersWithoutAGlyph) {
  const std::string warning =
      "Film company: no glyph for \"\xD4\xB4\" (U+0534), \"\xD5\x84\" (U+0544)";
  window.focus(controller, TextControl::FilmCo);
  // The four bytes are two characters, U+0534 and U+0544, and each is named with its code point.
  // When the crawl gets such a character as well, its warning follows the film company's after a
  // semicolon on the same line.
  type(TextControl::FilmCo, "\xD4\xB4\xD5\x84");
  EXPECT_EQ(window.errorMessage, warning);
  type(TextControl::Crawl, "\xE2\x98\x83");
  EXPECT_EQ(window.errorMessage, warning + "; Crawl: no glyph for \"\xE2\x98\x83\" (U+2603)");
  type(TextControl::Crawl, "A crawl.");
  window.pick(controller, Choice::ScreenSize, 7);  // custom, with empty fields
  EXPECT_EQ(window.errorMessage,
            "The \u201CWidth\u201D field must contain an integer ranging from 320 to 3840.");
  // The size is good again only after the third field. The warning then comes back by itself,
  // because the film company's text still holds the two characters; the bad setting had covered
  // the warning, not removed it.
  type(TextControl::Width, "1000");
  type(TextControl::Height, "500");
  type(TextControl::HeightUsed, "400");
  EXPECT_EQ(window.errorMessage, warning);
  type(TextControl::FilmCo, "Harbour Light");
  EXPECT_EQ(window.errorMessage, "");
}

// A click on the row already selected still reaches the controller. It must not leave a step in
// the history, or the user would meet an undo that changes nothing.
TEST_F(StartedController, ChoosingTheSelectedRowChangesNothing) {
  window.pick(controller, Choice::ScreenSize, 0);
  window.pick(controller, Choice::FrameRate, 0);
  EXPECT_EQ(controller.history().undoCount(), 0);
}

// The choice of the custom row and the typing of the rate are two steps, so it takes two undos to
// come back to row 0 and its 24 frames per second. The rate is kept as a fraction, 29.97, and not
// rounded.
TEST_F(StartedController, ACustomFrameRateTakesFractions) {
  window.pick(controller, Choice::FrameRate, 3);
  EXPECT_TRUE(window.editable[TextControl::FrameRate]);
  EXPECT_EQ(window.errorMessage,
            "The \u201CFrame Rate\u201D field must contain a value ranging from 6.0 to 600.0.");
  type(TextControl::FrameRate, "29.97");
  EXPECT_EQ(window.errorMessage, "");
  EXPECT_DOUBLE_EQ(timeline::FramesPerSecond, 29.97);
  controller.handleUndo();
  controller.handleUndo();
  EXPECT_EQ(window.rows[Choice::FrameRate], 0);
  EXPECT_EQ(text(TextControl::FrameRate), "24");
  EXPECT_DOUBLE_EQ(timeline::FramesPerSecond, 24);
  settle();
}

TEST_F(StartedController, TheStarfieldSwitchIsUndoneWithItsField) {
  // The controller reads the new state from the check box itself, so the box is changed first. The
  // true in the call says that the user did it, which records the change; it is not the new state
  // of the switch.
  window.autoChecked = false;
  controller.setStarfieldAuto(true);
  EXPECT_FALSE(starfield::AutoStarfield);
  EXPECT_TRUE(window.editable[TextControl::Starfield]);
  EXPECT_TRUE(window.enabled[Button::StarfieldChoose]);
  controller.handleUndo();
  EXPECT_TRUE(window.autoChecked);
  EXPECT_TRUE(starfield::AutoStarfield);
  EXPECT_FALSE(window.editable[TextControl::Starfield]);
  EXPECT_FALSE(window.enabled[Button::StarfieldChoose]);
  settle();
}

// A path from the panel is recorded like typed text: it marks the project as changed and can be
// undone. A cancelled panel leaves the field and the history as they were, so the count stays at
// 1.
TEST_F(StartedController, AChosenPathIsAnUndoableChange) {
  lifecycle::ChangesSaved = true;
  window.panelAnswers = {dir.string() + "/stars.png", std::nullopt};
  controller.chooseStarfieldFile();
  EXPECT_EQ(text(TextControl::Starfield), dir.string() + "/stars.png");
  EXPECT_FALSE(lifecycle::ChangesSaved);
  controller.chooseFramesDestinationFolder();  // cancelled
  EXPECT_EQ(text(TextControl::Destination), "./frames");
  EXPECT_EQ(controller.history().undoCount(), 1);
  controller.handleUndo();
  EXPECT_EQ(text(TextControl::Starfield), "");
  settle();
}

// Saving ends the run of typing; without that "A" and "AB" would be one step. The first undo
// returns to the text as saved and asks nothing, and the second would go behind the save and asks.
// Refusing leaves both the text and the step in place, so the same undo can be asked for again.
TEST_F(StartedController, UndoingPastASaveAsksFirst) {
  window.panelAnswers = {(dir / "p.orvt").string()};
  type(TextControl::Title, "A");
  controller.handleSave();
  type(TextControl::Title, "AB");
  const std::string question =
      "You are about to undo past the last point this file was saved.  Do you want to do this?";
  controller.handleUndo();
  EXPECT_EQ(asked(question), 0u);
  EXPECT_EQ(text(TextControl::Title), "A");
  tk.answers = {1};  // "Don't Undo"
  controller.handleUndo();
  EXPECT_EQ(asked(question), 1u);
  EXPECT_EQ(text(TextControl::Title), "A");
  EXPECT_EQ(controller.history().undoCount(), 1);
  tk.answers = {0};  // "Undo"
  controller.handleUndo();
  EXPECT_EQ(text(TextControl::Title), "The Ember Coast");
  settle();
}

// Pins the file down byte for byte: the order of the elements, the two-space indent, carriage
// returns as line ends, and the escapes for the ampersand and angle brackets. The return inside
// the intro is written as it stands. The chosen name keeps its capital suffix, and with nothing
// left to save the Save command is off.
TEST_F(StartedController, SaveWritesTheProjectLayout) {
  window.panelAnswers = {(dir / "My Crawl.ORVT").string()};
  text(TextControl::Intro) = "Far away\ra harbour";
  type(TextControl::Title, "Fish & Chips <2>");
  controller.handleSave();
  EXPECT_TRUE(lifecycle::ChangesSaved);
  EXPECT_EQ(window.title, "My Crawl.ORVT");
  EXPECT_EQ(readBytes(dir / "My Crawl.ORVT"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<Orvanta>\r"
            "  <Distributor></Distributor>\r  <DistributorInfo></DistributorInfo>\r"
            "  <FilmCompany></FilmCompany>\r  <FilmCompanyInc></FilmCompanyInc>\r"
            "  <Intro>Far away\ra harbour</Intro>\r"
            "  <Title>Fish &amp; Chips &lt;2&gt;</Title>\r  <Crawl></Crawl>\r"
            "  <Screen>0</Screen>\r  <StarfieldAuto>1</StarfieldAuto>\r"
            "  <ScreenWidth>320</ScreenWidth>\r  <ScreenHeight>136</ScreenHeight>\r"
            "  <ScreenHeightUsed>136</ScreenHeightUsed>\r  <FrameRate>0</FrameRate>\r"
            "  <FrameRateFps>24</FrameRateFps>\r  <Destination>./frames</Destination>\r"
            "  <Starfield></Starfield>\r</Orvanta>\r");
  EXPECT_FALSE(controller.commandEnabled(Command::Save));
  settle();
}

// The music's elements have no control yet: a project that has them keeps
// them through an open, an edit and a save.
TEST_F(StartedController, SavingKeepsTheMusicTheProjectWasOpenedWith) {
  // Head and tail enclose the title, so the file expected after the save is the file opened with
  // one word changed. The tail has no fade-in and no volume: both are at their defaults, and the
  // save must not add them.
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<Orvanta>\r"
      "  <Distributor></Distributor>\r  <DistributorInfo></DistributorInfo>\r"
      "  <FilmCompany></FilmCompany>\r  <FilmCompanyInc></FilmCompanyInc>\r"
      "  <Intro></Intro>\r  <Title>";
  const std::string tail =
      "</Title>\r  <Crawl></Crawl>\r"
      "  <Screen>0</Screen>\r  <StarfieldAuto>1</StarfieldAuto>\r"
      "  <ScreenWidth>320</ScreenWidth>\r  <ScreenHeight>136</ScreenHeight>\r"
      "  <ScreenHeightUsed>136</ScreenHeightUsed>\r  <FrameRate>0</FrameRate>\r"
      "  <FrameRateFps>24</FrameRateFps>\r  <Destination>./frames</Destination>\r"
      "  <Starfield></Starfield>\r  <Music>/music/theme.flac</Music>\r"
      "  <MusicOffset>12.5</MusicOffset>\r  <MusicFadeOut>4</MusicFadeOut>\r</Orvanta>\r";
  const fs::path path = dir / "scored.orvt";
  std::ofstream(path, std::ios::binary) << head << "Before" << tail;
  tk.answers = {0};  // "Discard Changes"
  ASSERT_TRUE(controller.openFile(path.string()));
  type(TextControl::Title, "After");
  controller.handleSave();
  EXPECT_EQ(readBytes(path), head + "After" + tail);
  settle();
}

// Builds the file a save gives for the title "Scored" with other settings at their start-up
// values, so it serves both as a file to open and as the bytes expected from a save. The argument
// is whole element lines with their carriage returns, or nothing for a project without music.
std::string projectWithMusic(const std::string& musicElements) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<Orvanta>\r"
         "  <Distributor></Distributor>\r  <DistributorInfo></DistributorInfo>\r"
         "  <FilmCompany></FilmCompany>\r  <FilmCompanyInc></FilmCompanyInc>\r"
         "  <Intro></Intro>\r  <Title>Scored</Title>\r  <Crawl></Crawl>\r"
         "  <Screen>0</Screen>\r  <StarfieldAuto>1</StarfieldAuto>\r"
         "  <ScreenWidth>320</ScreenWidth>\r  <ScreenHeight>136</ScreenHeight>\r"
         "  <ScreenHeightUsed>136</ScreenHeightUsed>\r  <FrameRate>0</FrameRate>\r"
         "  <FrameRateFps>24</FrameRateFps>\r  <Destination>./frames</Destination>\r"
         "  <Starfield></Starfield>\r" +
         musicElements + "</Orvanta>\r";
}

TEST_F(StartedController, TheOpenedMusicIsShownEditedAsAnUnsavedChangeAndSaved) {
  const fs::path path = dir / "scored.orvt";
  std::ofstream(path, std::ios::binary) << projectWithMusic(
      "  <Music>/music/theme.flac</Music>\r  <MusicOffset>12.5</MusicOffset>\r");
  tk.answers = {0};  // "Discard Changes"
  ASSERT_TRUE(controller.openFile(path.string()));
  // The file names only the path and the start. The other values are the defaults: no fade-in, a
  // fade-out of 2 and full volume.
  const video::MusicSettings opened{"/music/theme.flac", 12.5, 0, 2, 1};
  EXPECT_EQ(controller.music(), opened);
  EXPECT_EQ(window.music, opened);
  EXPECT_EQ(window.outputTexts[OutputField::Music], "/music/theme.flac");
  EXPECT_FALSE(window.modified);

  // Each value here that differs from its default must reach the file. The fade-out of 0 is
  // written because the default is 2; leaving it out would bring the 2 back at the next opening.
  window.editMusic(controller, {"/music/theme.flac", 12.5, 0.5, 0, 0.25});
  EXPECT_TRUE(window.modified);
  EXPECT_TRUE(controller.commandEnabled(Command::Save));
  EXPECT_EQ(controller.history().undoCount(), 0);
  controller.handleSave();
  EXPECT_FALSE(window.modified);
  EXPECT_EQ(readBytes(path),
            projectWithMusic("  <Music>/music/theme.flac</Music>\r"
                             "  <MusicOffset>12.5</MusicOffset>\r  <MusicFadeIn>0.5</MusicFadeIn>\r"
                             "  <MusicFadeOut>0</MusicFadeOut>\r  <MusicVolume>0.25</MusicVolume>\r"));

  // Back to the defaults: the file is the one without music again.
  window.editMusic(controller, {});
  EXPECT_EQ(window.outputTexts[OutputField::Music], "");
  controller.handleSave();
  EXPECT_EQ(readBytes(path), projectWithMusic(""));

  // Another project without music puts the defaults back in the panel.
  const fs::path plain = dir / "plain.orvt";
  // The music is saved before the other project is opened, so no question comes up and no answer
  // is queued. The panel still shows x.wav at that moment, which is what the opening has to clear.
  window.editMusic(controller, {"x.wav"});
  controller.handleSave();
  std::ofstream(plain, std::ios::binary) << projectWithMusic("");
  ASSERT_TRUE(controller.openFile(plain.string()));
  EXPECT_EQ(window.music, video::MusicSettings{});
  EXPECT_EQ(controller.music(), video::MusicSettings{});
  settle();
}

// The video file's name is put straight into its field, and the choice still has it because the
// controller reads the field when asked. For frame files the project's music is left out of the
// choice but not lost from the project.
TEST_F(StartedController, TheVideoRenderGetsTheWholeMusicOfTheProject) {
  const video::MusicSettings music{"m.wav", 3, 1, 4, 0.5};
  window.editMusic(controller, music);
  window.pick(controller, Choice::Output, VideoFileRow);
  window.outputTexts[OutputField::VideoFile] = "t.mp4";
  EXPECT_EQ(controller.outputChoice().music, music);
  // Frame files have no music.
  window.pick(controller, Choice::Output, PngFramesRow);
  EXPECT_EQ(controller.outputChoice().music, video::MusicSettings{});
}

struct BadMusicCase {
  const char* name;
  video::MusicSettings music;
};

class BadMusicCases : public StartedController,
                      public ::testing::WithParamInterface<BadMusicCase> {};

// The expected text comes from the same check the controller relies on, so the wording can change
// in one place. The saved mark is set first to show that a refused value is no change to the
// project: the music keeps its defaults and there is nothing to save.
TEST_P(BadMusicCases, ShowTheirMessageOnTheErrorLineAndStayOutOfTheProject) {
  const BadMusicCase& c = GetParam();
  ASSERT_TRUE(window.enabled[Button::Go]);
  lifecycle::ChangesSaved = true;
  window.editMusic(controller, c.music);
  const Message expected = video::checkMusicSettings(c.music);
  ASSERT_TRUE(expected);
  EXPECT_EQ(window.errorMessage, "The music: " + *expected);
  EXPECT_FALSE(window.enabled[Button::Go]);
  EXPECT_EQ(controller.music(), video::MusicSettings{});
  EXPECT_TRUE(lifecycle::ChangesSaved);
  // A bad frame setting takes the line while it lasts; the music's comes back.
  window.pick(controller, Choice::ScreenSize, settings::CustomScreenSizeRow);
  type(TextControl::Width, "3");
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // message begins with the field's name, whatever the rest says.
  EXPECT_EQ(window.errorMessage.rfind("The \u201CWidth\u201D field", 0), 0u);
  type(TextControl::Width, "320");
  type(TextControl::Height, "136");
  type(TextControl::HeightUsed, "136");
  EXPECT_EQ(window.errorMessage, "The music: " + *expected);
  EXPECT_FALSE(window.enabled[Button::Go]);

  window.editMusic(controller, {"m.wav", 1});
  EXPECT_EQ(window.errorMessage, "");
  EXPECT_TRUE(window.enabled[Button::Go]);
  EXPECT_EQ(controller.music(), (video::MusicSettings{"m.wav", 1}));
}

// One row has a bad fade-out with no music file at all: the values are checked even when there is
// nothing to play. The infinite start is there because a test for negative numbers alone would let
// it through.
const BadMusicCase BadMusicTable[] = {
    {"NegativeStart", {"m.wav", -1}},
    {"NegativeFadeIn", {"m.wav", 0, -0.5}},
    {"NegativeFadeOut", {"", 0, 0, -2}},
    {"VolumeAboveOne", {"m.wav", 0, 0, 2, 1.5}},
    {"NegativeVolume", {"m.wav", 0, 0, 2, -0.1}},
    {"StartNotFinite", {"m.wav", std::numeric_limits<double>::infinity()}},
};

INSTANTIATE_TEST_SUITE_P(Controller, BadMusicCases, ::testing::ValuesIn(BadMusicTable),
                         [](const auto& info) { return std::string(info.param.name); });

// One file holds a number out of range, the other a word where a number belongs. Both must be
// refused before anything is applied, so the title, the music panel and the missing project path
// are checked after each. The alerts are emptied and the answer queued again in every round, since
// start-up's unsaved change brings up the question each time.
TEST_F(StartedController, AProjectWithABadMusicValueIsRefusedAndChangesNothing) {
  const struct {
    const char* elements;
    const char* message;
  } cases[] = {
      {"  <MusicVolume>2</MusicVolume>\r", "The project's music: "},
      {"  <MusicOffset>soon</MusicOffset>\r",
       "The project's MusicOffset is not a number: \"soon\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elements);
    const fs::path path = dir / "bad.orvt";
    std::ofstream(path, std::ios::binary) << projectWithMusic(c.elements);
    tk.alerts.clear();
    tk.answers = {0};
    EXPECT_FALSE(controller.openFile(path.string()));
    ASSERT_FALSE(tk.alerts.empty());
    EXPECT_EQ(tk.alerts.back().rfind(std::string("Alert: ") + c.message, 0), 0u)
        << tk.alerts.back();
    EXPECT_EQ(text(TextControl::Title), "The Ember Coast");
    EXPECT_EQ(window.music, video::MusicSettings{});
    EXPECT_FALSE(controller.projectPath());
  }
  settle();
}

// The three answers are a good path, a cancelled panel and a path in a folder that does not exist.
// The path, the window title and the list of recent files change only with a save that worked;
// otherwise the next plain save would go to a file that was never written. "Other" is still
// unsaved at the end.
TEST_F(StartedController, SaveAsCancelledOrFailedKeepsThePath) {
  window.panelAnswers = {(dir / "first.orvt").string(), std::nullopt,
                         (dir / "missing" / "x.orvt").string()};
  controller.handleSave();
  type(TextControl::Title, "Other");
  controller.handleSaveAs();  // cancelled
  EXPECT_EQ(controller.projectPath(), (dir / "first.orvt").string());
  controller.handleSaveAs();  // a folder that does not exist
  EXPECT_EQ(controller.projectPath(), (dir / "first.orvt").string());
  EXPECT_EQ(window.title, "first.orvt");
  // Only the save that worked counts among the recent files.
  EXPECT_EQ(window.filesUsed, std::vector<std::string>{(dir / "first.orvt").string()});
  EXPECT_EQ(tk.alerts.back(), "Alert: Unable to create the user file. " +
                                  (dir / "missing" / "x.orvt").string() +
                                  " (No such file or directory)");
  EXPECT_FALSE(lifecycle::ChangesSaved);
  settle();
}

// The title's modified mark says what quitting would ask about.
TEST_F(StartedController, TheModifiedMarkFollowsTheUnsavedChanges) {
  EXPECT_TRUE(window.modified);  // start-up counts as a change
  window.panelAnswers = {(dir / "marked.orvt").string()};
  controller.handleSave();
  EXPECT_FALSE(window.modified);
  type(TextControl::Title, "Marked");
  EXPECT_TRUE(window.modified);
  controller.handleUndo();
  EXPECT_TRUE(window.modified);  // an undo is a change too
  tk.answers = {0};              // "Discard Changes"
  ASSERT_TRUE(controller.openFile((dir / "marked.orvt").string()));
  EXPECT_FALSE(window.modified);
  EXPECT_EQ(window.title, "marked.orvt");
  settle();
}

// The answers are the buttons' numbers: 0 discards the changes, 1 saves them first and -1 cancels
// the command. Each row needs at least one answer, because the test looks at the first.
struct OpenCase {
  const char* name;
  std::deque<int> answers;  // to "Save your changes before replacing them…"
  bool chooseFile;
  bool opened;
};

class OpenCases : public StartedController, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenCases, OpenAsksAboutUnsavedChanges) {
  const OpenCase& c = GetParam();
  writeProject(dir / "other.orvt", "Salt Roads");
  type(TextControl::Title, "Unsaved");
  tk.answers = c.answers;
  // The project has no file yet, so saving first brings up the save panel before the open panel.
  // Its answer must therefore be queued first, or the project would be saved over the file it is
  // about to open.
  if (c.answers.front() == 1) window.panelAnswers.push_back((dir / "saved.orvt").string());
  if (c.chooseFile) window.panelAnswers.push_back((dir / "other.orvt").string());
  controller.handleOpen();
  EXPECT_EQ(asked("Save your changes before replacing them with the contents of another file?"),
            1u);
  // A successful opening replaces the text, the size, the title and the path together and empties
  // the history, since the old steps belong to another project. In the other cases the typed title
  // and its single undo step must still be there.
  if (c.opened) {
    EXPECT_EQ(text(TextControl::Title), "Salt Roads");
    EXPECT_EQ(window.rows[Choice::ScreenSize], 2);
    EXPECT_EQ(frame::ImageWid, 640);
    EXPECT_EQ(window.title, "other.orvt");
    EXPECT_EQ(controller.projectPath(), (dir / "other.orvt").string());
    EXPECT_EQ(controller.history().undoCount(), 0);
    EXPECT_TRUE(lifecycle::ChangesSaved);
  } else {
    EXPECT_EQ(text(TextControl::Title), "Unsaved");
    EXPECT_EQ(controller.history().undoCount(), 1);
  }
  settle();
}

const OpenCase OpenTable[] = {
    {"DiscardChanges", {0}, true, true},
    {"SaveChangesFirst", {1}, true, true},
    {"CancelOpen", {-1}, true, false},
    {"PanelCancelled", {0}, false, false},
};

INSTANTIATE_TEST_SUITE_P(Controller, OpenCases, ::testing::ValuesIn(OpenTable),
                         [](const auto& info) { return std::string(info.param.name); });

// A null pointer for the bytes means that no file is made, which is not the same as an empty file.
struct UnreadableCase {
  const char* name;
  const char* bytes;  // the file's, or none: there is no file
  const char* message;
  const char* why;    // the detail after the path
};

class UnreadableCases : public StartedController,
                        public ::testing::WithParamInterface<UnreadableCase> {};

// The panel keeps the program's message; its detail names the file, says
// why and what to do.
TEST_P(UnreadableCases, OpeningAFileThatCannotBeReadChangesNothingAndSaysWhy) {
  const UnreadableCase& c = GetParam();
  const fs::path path = dir / "damaged.orvt";
  if (c.bytes) std::ofstream(path, std::ios::binary) << c.bytes;
  // Marked as saved so that no question comes before the panel, and so that a failed opening which
  // wrongly touched the mark would show.
  lifecycle::ChangesSaved = true;
  window.panelAnswers = {path.string()};
  controller.handleOpen();
  EXPECT_EQ(tk.alerts.back(), std::string("Alert: ") + c.message);
  ASSERT_FALSE(tk.details.empty());
  EXPECT_EQ(tk.details.back(), path.string() + "\n\n" + c.why);
  EXPECT_EQ(tk.kinds.back(), Toolkit::PanelKind::Warning);
  EXPECT_EQ(text(TextControl::Title), "The Ember Coast");
  EXPECT_EQ(controller.projectPath(), std::nullopt);
  EXPECT_EQ(window.title, "");
  EXPECT_TRUE(lifecycle::ChangesSaved);
  settle();
}

// The second file holds a whole title before it breaks off inside the crawl. The title must not be
// taken over either: a project is applied whole or not at all.
const UnreadableCase UnreadableTable[] = {
    {"Missing", nullptr, "Unable to open file for reading.",
     "No such file or directory. Check the path and that you may read the file; nothing here "
     "has changed."},
    {"CutShort",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<Orvanta>\r  <Title>Salt Roads</Title>\r"
     "  <Crawl>First part.\r\rSecond pa",
     "Unable to find parsable contents in file.",
     "The file ends inside <Crawl>, which is never closed. It may have been cut short, or it is "
     "not a titlegen project. Open a whole copy of it; nothing here has changed."},
};

INSTANTIATE_TEST_SUITE_P(Controller, UnreadableCases, ::testing::ValuesIn(UnreadableTable),
                         [](const auto& info) { return std::string(info.param.name); });

// A start-up failure over a resource file names the file, or where it was
// looked for, and what to do.
TEST(StartUpFailureDetail, NamesTheResourceFileAndWhatToDo) {
  // The search for resources is limited to one folder of the test's own, so files installed on the
  // machine cannot change the result. That limit belongs to the process and is lifted again at the
  // end.
  const fs::path folder =
      fs::temp_directory_path() / ("titlegen_resources_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  resources::OnlyFolders = std::vector<std::string>{folder.string()};
  const std::string remedy =
      "Reinstall titlegen, or set TITLEGEN_RESOURCES to a folder that holds whole copies of its "
      "resource files.";
  EXPECT_EQ(startUpFailureDetail("Font (Intro) failed to load."),
            "No resource folder holds Font (Intro).dat (looked in " + folder.string() +
                ").\n\n" + remedy);
  // With the file now in place the detail changes from where it was looked for to the file's own
  // path. The message about byte order names no file, yet it leads to the same Font (Intro).dat as
  // the loading message above.
  std::ofstream(folder / "Font (Intro).dat", std::ios::binary) << "damaged";
  EXPECT_EQ(startUpFailureDetail(
                "Failed to correct endianness of compressed bitmap font in loadCbfIntro."),
            (folder / "Font (Intro).dat").string() +
                "\n\nThe file is damaged or is not titlegen's Font (Intro).dat. " + remedy);
  std::ofstream(folder / "Tower Mask.bmp", std::ios::binary) << "damaged";
  EXPECT_EQ(startUpFailureDetail("TowerMask failed to load."),
            (folder / "Tower Mask.bmp").string() +
                "\n\nThe file is damaged or is not titlegen's Tower Mask.bmp. " + remedy);
  // Any other failure has nothing to add.
  EXPECT_EQ(startUpFailureDetail("Unable to allocate memory for Film Co sparkle bell curves."),
            "");
  resources::OnlyFolders.reset();
  fs::remove_all(folder);
}

// Before the notice is accepted the file is only remembered: the call returns false and the title
// stays as it was. Accepting the notice reads it, and the stage already has the new title when the
// first preview is done.
TEST_F(ControllerTest, AProjectNamedAtLaunchIsReadAfterTheNotice) {
  writeProject(dir / "Launch.orvt", "Named At Launch");
  EXPECT_FALSE(controller.openFile((dir / "Launch.orvt").string()));
  EXPECT_EQ(text(TextControl::Title), "The Ember Coast");
  start();
  EXPECT_EQ(text(TextControl::Title), "Named At Launch");
  EXPECT_EQ(window.title, "Launch.orvt");
  EXPECT_EQ(text::testing::fromLongStr(texts::TitleText), U"NAMED AT LAUNCH");
}

// The faces a project chose are saved again as they were read, whether or
// not they are installed here; a project without them is saved without them.
TEST_F(StartedController, SavingKeepsTheChosenFacesOfTheOpenedProject) {
  // The second project is opened after one with chosen faces, so it also shows that the faces of
  // the project before do not leak into its file. One face has an invented name and must be saved
  // letter for letter all the same.
  const struct {
    const char* name;
    std::string elements;  // after <Starfield>, as read and as saved
  } cases[] = {
      {"chosen.orvt",
       "  <IntroFont>DejaVu Serif|Book</IntroFont>\r  <CrawlFont>Not Here Sans|Bold</CrawlFont>\r"},
      {"plain.orvt", ""},
  };
  for (const auto& c : cases) {
    const fs::path path = dir / c.name;
    writeProject(path, "Faces");
    std::string bytes = readBytes(path);
    bytes.insert(bytes.find("</Orvanta>"), c.elements);
    std::ofstream(path, std::ios::binary) << bytes;
    tk.answers = {0};  // "Discard Changes", when asked
    ASSERT_TRUE(controller.openFile(path.string())) << c.name;
    type(TextControl::Title, "Faces Saved");
    controller.handleSave();
    const std::string saved = readBytes(path);
    EXPECT_NE(saved.find("<Title>Faces Saved</Title>"), std::string::npos) << c.name;
    EXPECT_NE(saved.find("  <Starfield></Starfield>\r" + c.elements + "</Orvanta>\r"),
              std::string::npos)
        << c.name << "\n" << saved;
  }
  settle();
}

// The step typed before the opening is gone afterwards. Kept, it would put the old project's title
// into the new one.
TEST_F(StartedController, OpeningFromOutsideStartsAFreshHistory) {
  writeProject(dir / "dropped.orvt", "Dropped");
  type(TextControl::Title, "Typed");
  tk.answers = {0};  // "Discard Changes"
  EXPECT_TRUE(controller.openFile((dir / "dropped.orvt").string()));
  EXPECT_EQ(text(TextControl::Title), "Dropped");
  EXPECT_EQ(controller.history().undoCount(), 0);
  EXPECT_TRUE(lifecycle::ChangesSaved);
  settle();
}

struct QuitCase {
  const char* name;
  std::deque<int> answers;  // to "Save your changes before quitting?"
  std::deque<std::optional<std::string>> savePanel;
  bool quits;
  bool saved;
};

class QuitCases : public StartedController, public ::testing::WithParamInterface<QuitCase> {};

// The file names in the table are placed in the test's folder, while an empty answer is passed on
// as a cancelled panel. Cancelling the save panel also cancels quitting, so the user's work is not
// lost by accident. The agreed flag goes down only when the program really quits, which shows
// whether the clean-up ran.
TEST_P(QuitCases, QuittingAsksAboutUnsavedChanges) {
  const QuitCase& c = GetParam();
  tk.answers = c.answers;
  for (const auto& answer : c.savePanel)
    window.panelAnswers.push_back(answer ? std::optional((dir / *answer).string()) : answer);
  EXPECT_EQ(controller.applicationShouldTerminate(), c.quits);
  EXPECT_EQ(asked("Save your changes before quitting?"), 1u);
  EXPECT_EQ(fs::exists(dir / "q.orvt"), c.saved);
  EXPECT_EQ(lifecycle::DisclaimerAgreed, !c.quits);
}

const QuitCase QuitTable[] = {
    {"DiscardChanges", {0}, {}, true, false},
    {"CancelQuit", {-1}, {}, false, false},
    {"SaveChanges", {1}, {"q.orvt"}, true, true},
    {"SavePanelCancelled", {1}, {std::nullopt}, false, false},
};

INSTANTIATE_TEST_SUITE_P(Controller, QuitCases, ::testing::ValuesIn(QuitTable),
                         [](const auto& info) { return std::string(info.param.name); });

// A fatal message leads to quitting, and the user may refuse. The request to quit must then be
// withdrawn, so that Go can start a render afterwards and a second press can stop it. The fatal
// message is the last alert but one because the question about saving comes after it.
TEST_F(StartedController, CancelQuitAfterAFatalMessageLetsGoRunLater) {
  text(TextControl::Destination) = dir.string();
  tk.answers = {-1};  // "Cancel Quit"
  alerts::canFailApp(std::string("Something broke."));
  EXPECT_EQ(tk.quitAsked, 1);
  EXPECT_EQ(tk.alerts[tk.alerts.size() - 2], "Fatal Error: Something broke.");
  EXPECT_FALSE(alerts::QuitRequested);
  controller.handleGoStopButton();
  EXPECT_EQ(driver::WhichPreview, preview::FullRender);
  tk.answers = {1};  // "Stop Render"
  controller.handleGoStopButton();
  EXPECT_EQ(driver::WhichPreview, 0);
}

// The frames go to the test's folder, not to the default ./frames. While the render runs, undo and
// open are off but saving stays possible. After it the controls do not all open again: the width
// and starfield fields stay closed because the preset size and the automatic starfield still hold.
TEST_F(StartedController, ARenderLocksTheControlsAndTheHistory) {
  text(TextControl::Destination) = dir.string();
  type(TextControl::Title, "Locked");
  controller.handleGoStopButton();
  ASSERT_EQ(driver::WhichPreview, preview::FullRender);
  EXPECT_FALSE(window.editable[TextControl::Title]);
  EXPECT_FALSE(window.editable[TextControl::Destination]);
  EXPECT_FALSE(window.enabled[Button::ScreenSize]);
  EXPECT_FALSE(window.enabled[Button::StarfieldAuto]);
  EXPECT_FALSE(controller.commandEnabled(Command::Undo));
  EXPECT_FALSE(controller.commandEnabled(Command::Open));
  EXPECT_TRUE(controller.commandEnabled(Command::Save));
  controller.handleUndo();
  EXPECT_EQ(text(TextControl::Title), "Locked");
  // Edits that still reach the controller are neither recorded nor drawn.
  type(TextControl::Title, "Sneaked");
  EXPECT_EQ(controller.history().undoCount(), 1);
  EXPECT_EQ(text::testing::fromLongStr(texts::TitleText), U"LOCKED");

  tk.answers = {1};  // "Stop Render"
  controller.handleGoStopButton();
  EXPECT_EQ(driver::WhichPreview, 0);
  EXPECT_TRUE(window.editable[TextControl::Title]);
  EXPECT_FALSE(window.editable[TextControl::Width]);  // not a custom size
  EXPECT_FALSE(window.editable[TextControl::Starfield]);  // automatic starfield
  EXPECT_TRUE(window.enabled[Button::ScreenSize]);
  EXPECT_TRUE(controller.commandEnabled(Command::Undo));
}

// The driver's "Frame N" becomes the frame of the total with the rate; each
// render counts from its own start.
TEST_F(StartedController, TheStatusLineShowsTheFrameOfTheTotalAndTheRate) {
  text(TextControl::Destination) = dir.string();
  std::vector<std::string> statuses;
  // The callback writes into a list that lives in this test only, so it is taken off again before
  // the test ends; the toolkit outlives the list.
  tk.onStatus = [&](const std::string& line) { statuses.push_back(line); };
  for (int render = 0; render < 2; render++) {
    statuses.clear();
    controller.handleGoStopButton();
    ASSERT_EQ(driver::WhichPreview, preview::FullRender);
    const std::string total = std::to_string(driver::sequenceFrameCount());
    tk.run([&] { return driver::RenderFrame < 3; });
    tk.answers = {1};  // "Stop Render"
    controller.handleGoStopButton();
    // At least five lines: frames 0 to 3 and the closing "Idle". Frame 0 has no rate, as no time
    // has been measured yet. The second round would fail if the count or the clock went on from
    // the first render.
    ASSERT_GE(statuses.size(), 5u);
    EXPECT_EQ(statuses.front(), "Frame 0 of " + total);
    for (int frame = 1; frame <= 3; frame++)
      EXPECT_TRUE(std::regex_match(statuses[size_t(frame)],
                                   std::regex("Frame " + std::to_string(frame) + " of " + total +
                                              ", [0-9]+\\.[0-9] frames per second")))
          << statuses[size_t(frame)];
    EXPECT_EQ(statuses.back(), "Idle");
  }
  tk.onStatus = nullptr;
}

// The order in which a folder lists its entries is not defined, so the names are sorted before
// they are compared.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// One row gives the state of the controls and what must come out of it. A quality of -1 means that
// none is passed on, which goes with a disabled quality box.
struct OutputCase {
  const char* name;
  int row;
  const char* videoFile;
  const char* music;
  // The choice the render gets.
  bool png;
  const char* video;
  int crf;
  const char* audio;
  // The quality box applies.
  bool quality;
};

class OutputCases : public StartedController, public ::testing::WithParamInterface<OutputCase> {};

// Each row fills in the video name and the music before it picks the output, so the frame rows
// prove that both are left out and not merely empty. The destination folder and the video fields
// exclude each other: just one of the two groups can be edited at a time.
TEST_P(OutputCases, TheChoiceIsWhatTheRenderGetsAndTheFieldsFollowIt) {
  const OutputCase& c = GetParam();
  window.quality = 23;
  window.outputTexts[OutputField::VideoFile] = c.videoFile;
  window.editMusic(controller, {c.music});
  window.pick(controller, Choice::Output, c.row);
  const session::OutputChoice choice = controller.outputChoice();
  EXPECT_EQ(choice.png, c.png);
  EXPECT_EQ(choice.video, c.video);
  EXPECT_EQ(choice.crf, c.crf);
  EXPECT_EQ(choice.music.path, c.audio);
  EXPECT_EQ(choice.audio, "");  // the project's music stands

  const bool video = c.row == VideoFileRow;
  EXPECT_EQ(window.editable[TextControl::Destination], !video);
  EXPECT_EQ(window.enabled[Button::DestinationChoose], !video);
  EXPECT_EQ(window.outputEditable[OutputField::VideoFile], video);
  EXPECT_EQ(window.enabled[Button::VideoChoose], video);
  EXPECT_EQ(window.outputEditable[OutputField::Music], video);
  EXPECT_EQ(window.enabled[Button::MusicChoose], video);
  EXPECT_EQ(window.enabled[Button::Quality], c.quality);
  EXPECT_EQ(controller.renderDestination(), video ? c.videoFile : "./frames");
  // The output is window state for the session and music edits are not
  // undone: no undo step.
  EXPECT_EQ(controller.history().undoCount(), 0);
}

const OutputCase OutputTable[] = {
    {"BmpFrames", BmpFramesRow, "t.mp4", "m.wav", false, "", -1, "", false},
    {"PngFrames", PngFramesRow, "t.mp4", "m.wav", true, "", -1, "", false},
    {"Mp4WithMusic", VideoFileRow, "t.mp4", "m.wav", false, "t.mp4", 23, "m.wav", true},
    {"Mov", VideoFileRow, "/v/t.MOV", "", false, "/v/t.MOV", -1, "", false},
    {"Mkv", VideoFileRow, "t.mkv", "", false, "t.mkv", -1, "", false},
    // Before a suffix is typed the quality is the .mp4 it will most likely be.
    {"NoSuffixYet", VideoFileRow, "titles", "", false, "titles", 23, "", true},
};

INSTANTIATE_TEST_SUITE_P(Controller, OutputCases, ::testing::ValuesIn(OutputTable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartedController, TypingTheVideoNameSwitchesTheQualityBox) {
  window.pick(controller, Choice::Output, VideoFileRow);
  window.typeOutput(controller, OutputField::VideoFile, "t.mkv");
  EXPECT_FALSE(window.enabled[Button::Quality]);
  window.typeOutput(controller, OutputField::VideoFile, "t.mp4");
  EXPECT_TRUE(window.enabled[Button::Quality]);
  // The box has not been touched in this test, so 17 is the value it shows from the start.
  // Switching it off for .mkv and on again for .mp4 does not lose that value.
  EXPECT_EQ(controller.outputChoice().crf, 17);
}

struct RefusalCase {
  const char* name;
  const char* videoFile;  // in the test's folder; empty for none
  const char* music;      // in the test's folder, or empty
  const char* message;    // the start of the refusal
};

class RefusalCases : public StartedController,
                     public ::testing::WithParamInterface<RefusalCase> {};

// The folder's names are taken after notes.txt is written, so any file a refused render leaves
// behind shows as a difference. Go stays enabled, since the settings themselves are good and the
// user may correct the output and try again; the controls were not locked in between.
TEST_P(RefusalCases, GoRefusesAndSaysWhyLeavingNothing) {
  const RefusalCase& c = GetParam();
  std::ofstream(dir / "notes.txt") << "not a sound";
  const std::vector<std::string> before = namesIn(dir);
  window.pick(controller, Choice::Output, VideoFileRow);
  if (*c.videoFile) window.outputTexts[OutputField::VideoFile] = (dir / c.videoFile).string();
  if (*c.music) window.editMusic(controller, {(dir / c.music).string()});
  controller.handleGoStopButton();

  EXPECT_NE(driver::WhichPreview, preview::FullRender);
  ASSERT_FALSE(tk.alerts.empty());
  EXPECT_EQ(tk.alerts.back().rfind(std::string("Alert: ") + c.message, 0), 0u) << tk.alerts.back();
  // The error line keeps the refusal after the panel has gone.
  EXPECT_EQ(window.errorMessage, tk.alerts.back().substr(7));
  EXPECT_TRUE(window.enabled[Button::Go]);
  EXPECT_EQ(output::TheFrameOutput, nullptr);
  EXPECT_EQ(namesIn(dir), before);
  EXPECT_TRUE(tk.controlsEnabled);  // never locked
  EXPECT_EQ(tk.goTitle, "Go");

  // Changing the output clears it; a bad setting still shows first.
  window.typeOutput(controller, OutputField::VideoFile, "t.mp4");
  EXPECT_EQ(window.errorMessage, "");
}

const RefusalCase RefusalTable[] = {
    {"UnknownSuffix", "t.avi", "", "The video file must end in .mp4 (H.264), .mov"},
    {"NoFileChosen", "", "", "Please choose the video file to write"},
    {"MissingMusic", "t.mp4", "missing.wav", "The audio file does not exist: "},
    {"MusicWithoutSound", "t.mp4", "notes.txt", "The audio file holds no sound"},
    {"MissingFolder", "missing/t.mp4", "", "Unable to create the video file"},
};

INSTANTIATE_TEST_SUITE_P(Controller, RefusalCases, ::testing::ValuesIn(RefusalTable),
                         [](const auto& info) { return std::string(info.param.name); });

// 321 by 137 is a good frame size as a setting and causes no error until Go is pressed for an
// .mp4. The refusal then outlasts edits of the size: a width of 3 covers it for a while, and with
// 321 it shows again.
TEST_F(StartedController, AnOddFrameSizeIsRefusedForH264) {
  window.pick(controller, Choice::ScreenSize, settings::CustomScreenSizeRow);
  type(TextControl::Width, "321");
  type(TextControl::Height, "137");
  type(TextControl::HeightUsed, "137");
  ASSERT_EQ(window.errorMessage, "");
  window.pick(controller, Choice::Output, VideoFileRow);
  window.outputTexts[OutputField::VideoFile] = (dir / "t.mp4").string();
  controller.handleGoStopButton();
  EXPECT_NE(driver::WhichPreview, preview::FullRender);
  EXPECT_EQ(window.errorMessage,
            "H.264 video needs an even frame width and height; the frame is 321 x 137.");
  // A bad setting takes the error line while it lasts.
  type(TextControl::Width, "3");
  EXPECT_EQ(window.errorMessage.rfind("The \u201CWidth\u201D field", 0), 0u);
  type(TextControl::Width, "321");
  EXPECT_EQ(window.errorMessage,
            "H.264 video needs an even frame width and height; the frame is 321 x 137.");
}

// The answers are a video path, a cancelled panel and a music path. The first call comes while
// frame files are chosen and must not open a panel, or it would use up an answer. The video name
// is no part of the project and leaves it saved; the music is, and marks it changed.
TEST_F(StartedController, TheVideoPanelFillsItsFieldAndTheMusicPanelSetsTheProjectsMusic) {
  controller.chooseVideoFile();  // frame files chosen: no panel
  EXPECT_EQ(window.panelsShown, 0);
  window.pick(controller, Choice::Output, VideoFileRow);
  lifecycle::ChangesSaved = true;
  const std::string video = (dir / "t.mkv").string();
  window.panelAnswers = {video, std::nullopt, (dir / "m.wav").string()};
  controller.chooseVideoFile();
  EXPECT_EQ(window.outputTexts[OutputField::VideoFile], video);
  EXPECT_FALSE(window.enabled[Button::Quality]);  // FFV1 has no quality
  controller.chooseVideoFile();  // cancelled
  EXPECT_EQ(window.outputTexts[OutputField::VideoFile], video);
  EXPECT_EQ(controller.history().undoCount(), 0);
  EXPECT_TRUE(lifecycle::ChangesSaved);
  // The music beside the video is the project's: choosing it is an edit.
  window.music.fadeIn = 1.5;  // a value already in the panel stays
  controller.chooseMusicFile();
  const std::string music = (dir / "m.wav").string();
  EXPECT_EQ(window.outputTexts[OutputField::Music], music);
  EXPECT_EQ(controller.music(), (video::MusicSettings{music, 0, 1.5, 2, 1}));
  EXPECT_EQ(window.music, controller.music());
  EXPECT_EQ(window.panelsShown, 3);
  EXPECT_FALSE(lifecycle::ChangesSaved);
  EXPECT_TRUE(window.modified);
  EXPECT_EQ(text(TextControl::Destination), "./frames");
}

// Covers both ways a video render can end early, a stop and a fatal message. While it runs the
// data lies in a file with .partial added to its name, so t.mkv itself does not appear. After
// either end the folder is empty and no output is installed.
TEST_F(StartedController, AVideoRenderLocksItsFieldsAndAStoppedOrFailedOneLeavesNoFile) {
  window.pick(controller, Choice::Output, VideoFileRow);
  const fs::path video = dir / "t.mkv";
  window.outputTexts[OutputField::VideoFile] = video.string();
  controller.handleGoStopButton();
  ASSERT_EQ(driver::WhichPreview, preview::FullRender);
  EXPECT_NE(output::TheFrameOutput, nullptr);
  EXPECT_EQ(tk.destinationText(), video.string());
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"t.mkv.partial"});
  EXPECT_FALSE(window.enabled[Button::Output]);
  EXPECT_FALSE(window.outputEditable[OutputField::VideoFile]);
  EXPECT_FALSE(window.outputEditable[OutputField::Music]);
  EXPECT_FALSE(window.enabled[Button::VideoChoose]);
  EXPECT_FALSE(window.enabled[Button::MusicChoose]);
  EXPECT_FALSE(window.enabled[Button::Music]);
  EXPECT_FALSE(window.enabled[Button::Quality]);
  EXPECT_FALSE(window.editable[TextControl::Destination]);
  // A music edit that still reaches the controller changes nothing.
  window.editMusic(controller, {"late.wav"});
  EXPECT_EQ(controller.music(), video::MusicSettings{});
  // Output edits that still reach the controller change nothing.
  window.rows[Choice::Output] = BmpFramesRow;
  controller.setOutput();
  EXPECT_TRUE(controller.videoChosen());
  window.rows[Choice::Output] = VideoFileRow;
  tk.run([&] { return driver::RenderFrame < 3; });

  tk.answers = {1};  // "Stop Render"
  controller.handleGoStopButton();
  EXPECT_EQ(driver::WhichPreview, 0);
  EXPECT_TRUE(namesIn(dir).empty());
  EXPECT_EQ(output::TheFrameOutput, nullptr);
  EXPECT_TRUE(window.outputEditable[OutputField::VideoFile]);
  EXPECT_TRUE(window.enabled[Button::Output]);
  EXPECT_FALSE(window.editable[TextControl::Destination]);  // still a video

  // A fatal message ends the render as a failure.
  controller.handleGoStopButton();
  ASSERT_EQ(driver::WhichPreview, preview::FullRender);
  tk.answers = {-1};  // "Cancel Quit"
  alerts::canFailApp(std::string("Something broke."));
  EXPECT_EQ(driver::WhichPreview, 0);
  EXPECT_EQ(driver::RenderFailure, "Something broke.");
  EXPECT_TRUE(namesIn(dir).empty());
  EXPECT_EQ(output::TheFrameOutput, nullptr);
}

// The files are numbered from 0 and there are as many as the driver's frame count says, so
// stopping leaves neither a gap nor a half-counted frame. Unlike an unfinished video, the frames
// already written are kept.
TEST_F(StartedController, PngFramesGoToTheDestinationFolder) {
  text(TextControl::Destination) = dir.string();
  window.pick(controller, Choice::Output, PngFramesRow);
  controller.handleGoStopButton();
  ASSERT_EQ(driver::WhichPreview, preview::FullRender);
  tk.run([&] { return driver::RenderFrame < 3; });
  tk.answers = {1};  // "Stop Render"
  controller.handleGoStopButton();
  const std::vector<std::string> names = namesIn(dir);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.front(), "Frame0000000000.png");
  EXPECT_EQ(names.size(), size_t(driver::RenderFrame));
  // Back to BMP frames: the driver's own writer again.
  window.pick(controller, Choice::Output, BmpFramesRow);
  EXPECT_FALSE(controller.outputChoice().png);
  EXPECT_EQ(output::TheFrameOutput, nullptr);
}

// Only the folders are removed. A name such as .orvt is a whole name and not an empty one with a
// suffix, so it stays as it is.
TEST(WindowTitle, IsTheFilesOwnName) {
  EXPECT_EQ(windowTitleFromPath("/home/a/My Crawl.ORVT"), "My Crawl.ORVT");
  EXPECT_EQ(windowTitleFromPath("/home/a/plain.orvt"), "plain.orvt");
  EXPECT_EQ(windowTitleFromPath("notes.orvt.txt"), "notes.orvt.txt");
  EXPECT_EQ(windowTitleFromPath("/home/a/.orvt"), ".orvt");
}

// Going forward from the crawl leads round to the distributor. The title is a single line and has
// no entry here, so the function gives nothing for it.
TEST(NextResponder, TabLeadsOutOfTheViews) {
  EXPECT_EQ(nextResponder(TextControl::Intro, true), TextControl::Title);
  EXPECT_EQ(nextResponder(TextControl::Intro, false), TextControl::FilmCoInc);
  EXPECT_EQ(nextResponder(TextControl::Crawl, true), TextControl::Distributor);
  EXPECT_EQ(nextResponder(TextControl::Crawl, false), TextControl::Title);
  EXPECT_EQ(nextResponder(TextControl::Title, true), std::nullopt);
}

}  // namespace
}  // namespace ui
