/*
 * Carries the user's edits from the window to the title engine, and the engine's state back to the
 * window. An edit is cut to its limit, pushed onto the undo history against a mirrored copy of the
 * old text, and then handed with all the other texts and settings to the preview refresh. Undo,
 * redo and project files travel the other way: they set the controls silently, so the mirrors and
 * the remembered rows must be brought into line by hand. Commands that swap content or fonts stop
 * the render threads first and start them again afterwards. Most entry points do nothing while a
 * full render runs or before start-up has finished.
 */
#include "app/controller.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/font_choice.h"
#include "app/missing_glyphs.h"
#include "app/project_file.h"
#include "app/render_session.h"
#include "app/settings_validation.h"
#include "app/text_limit.h"
#include "core/alerts.h"
#include "core/frame_image.h"
#include "core/lifecycle_state.h"
#include "core/numeric.h"
#include "core/preview_driver.h"
#include "core/preview_state.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/resources.h"
#include "core/timeline.h"
#include "core/workers.h"
#include "output/video_writer.h"
#include "stages/crawl/starfield.h"
#include "stages/distributor/distributor_font.h"
#include "stages/distributor/resource_images.h"
#include "stages/filmco/film_co_font.h"
#include "stages/filmco/film_co_glow.h"
#include "stages/filmco/film_co_sparkles.h"
#include "stages/title/title_font.h"
#include "text/cbf_font.h"
#include "text/character_tables.h"
#include "text/long_string.h"
#include "text/utf8.h"

namespace ui {

namespace {

using text::TransitCapacity;

// One row for each TextControl, in the order of the enum, because controlInfo() indexes the table
// by the enum's value. A row holds the limit, the undo kind, the tab and the name used in the
// limit alert. The limit is counted in UTF-16 units and also sizes the control's mirror.
const TextControlInfo Infos[TextControlCount] = {
    {80, undo::DistributorUndo, Tab::Texts, "distributor"},
    {130, undo::DistInfoUndo, Tab::Texts, "distributor information"},
    {45, undo::FilmCoUndo, Tab::Texts, "film company"},
    {15, undo::FilmCoIncUndo, Tab::Texts, "film company suffix"},
    {240, undo::IntroUndo, Tab::Texts, "intro"},
    {45, undo::TitleUndo, Tab::Texts, "title"},
    {2530, undo::CrawlUndo, Tab::Texts, "crawl"},
    {10, undo::WidthUndo, Tab::Settings, "width"},
    {10, undo::HeightUndo, Tab::Settings, "height"},
    {10, undo::HeightUsedUndo, Tab::Settings, "height used"},
    {50, undo::FrameRateUndo, Tab::Settings, "frame rate"},
    {1000, undo::DestinationUndo, Tab::Settings, "destination folder"},
    {1000, undo::StarfieldUndo, Tab::Settings, "starfield image"},
};

// Must keep the order of Infos: the loops that restore an undo and refill the mirrors use one
// index for both tables.
constexpr TextControl AllTextControls[TextControlCount] = {
    TextControl::Distributor, TextControl::DistInfo,   TextControl::FilmCo,
    TextControl::FilmCoInc,   TextControl::Intro,      TextControl::Title,
    TextControl::Crawl,       TextControl::Width,      TextControl::Height,
    TextControl::HeightUsed,  TextControl::FrameRate,  TextControl::Destination,
    TextControl::Starfield,
};

const char* const LimitMessage = "Text limit reached; end of text will be truncated.";
const char* const UndoPastSaveQuestion =
    "You are about to undo past the last point this file was saved.  Do you want to do this?";
const char* const OpenQuestion =
    "Save your changes before replacing them with the contents of another file?";
const char* const QuitQuestion = "Save your changes before quitting?";
const char* const NoVideoFileMessage =
    "Please choose the video file to write: a name ending in .mp4, .mov or .mkv.";

// The vector has capacity + 1 entries whatever the length of the text, the rest being zero. A
// mirror can therefore be replaced by the result for its own limit and keep its size.
std::vector<int32_t> longStr(const std::string& utf8, int32_t capacity) {
  std::vector<int32_t> text(size_t(capacity) + 1, 0);
  text::copyTextUtf8ToLongStr(text.data(), utf8.c_str(), capacity);
  return text;
}

// The copy has one entry more than the text for the closing zero, and the capacity passed on
// leaves that entry out: a text of 5 gives a vector of 6 and a capacity of 5.
std::string utf8(const int32_t* text) {
  std::vector<int32_t> copy(size_t(text::longStrLength(text)) + 1, 0);
  text::copyTextLong(copy.data(), text, int32_t(copy.size()) - 1);
  return text::convertLongStrToUtf8(copy.data());
}

// A resource file that failed to load or was refused: where it is, or
// where it was looked for, and what to do.
std::string resourceDetail(const std::string& name, const std::string& type) {
  const std::string fileName = name + "." + type;
  const char* const remedy =
      "Reinstall titlegen, or set TITLEGEN_RESOURCES to a folder that holds whole copies of its "
      "resource files.";
  // A file that can be found and still failed to load must itself be at fault, so its path is
  // given. Otherwise the folders searched are listed.
  if (std::optional<std::string> path = resources::findResource(name, type))
    return *path + "\n\nThe file is damaged or is not titlegen's " + fileName + ". " + remedy;
  std::string folders;
  for (const std::string& folder : resources::resourceFolders())
    folders += (folders.empty() ? "" : ", ") + folder;
  return "No resource folder holds " + fileName + " (looked in " + folders + ").\n\n" + remedy;
}

// The resource each start-up failure names.
struct ResourceFailure {
  // The whole message is the key: startUpFailureDetail() compares it for equality. Rewording a
  // loader's message without changing it here loses the detail text.
  const char* message;
  const char* name;
  const char* type;
};
// Each font appears twice, since its load can fail in two ways that lead to the same file.
const ResourceFailure ResourceFailures[] = {
    {"RUR Backdrop failed to load.", "RUR Backdrop", "bmp"},
    {"Tower failed to load.", "Tower", "bmp"},
    {"TowerMask failed to load.", "Tower Mask", "bmp"},
    {"Searchlight Mask failed to load.", "Searchlight Mask", "bmp"},
    {"Font (DistInfo) failed to load.", "Font (DistInfo)", "dat"},
    {"Failed to correct endianness of compressed bitmap font in loadCbfDistInfo.",
     "Font (DistInfo)", "dat"},
    {"Font (Intro) failed to load.", "Font (Intro)", "dat"},
    {"Failed to correct endianness of compressed bitmap font in loadCbfIntro.", "Font (Intro)",
     "dat"},
    {"Font (Crawl) failed to load.", "Font (Crawl)", "dat"},
    {"Failed to correct endianness of compressed bitmap font in loadCbfCrawl.", "Font (Crawl)",
     "dat"},
};

// The random pictures: from fresh entropy they differ between runs of the
// program, never between renders of one run; from a seed they are the ones
// `titlegen render --seed` draws with it.
void drawRandomPictures(std::optional<uint32_t> seed) {
  // Each group of pictures starts from a seed of its own, so the count of random numbers one group
  // uses does not change the next. Seed 7 gives the starfield 7, the sparkles 8 and the scratches
  // 9. The sum is unsigned, so the largest seed wraps round to 0.
  numeric::seedRandom(bool(seed), seed.value_or(0));
  starfield::generateStarfield();
  numeric::seedRandom(bool(seed), seed.value_or(0) + 1);
  filmco::constructSparkles();
  numeric::seedRandom(bool(seed), seed.value_or(0) + 2);
  filmco::generateMetalScratches();
}

// The one-time part of start-up: tables, fonts, starfield and frame image.
// A seed given once the engine is built draws its random pictures again.
Message buildEngineOnce(std::optional<uint32_t> seed) {
  // Set only after the last step has succeeded. After a failure the next call goes through the
  // steps again, and the tests for empty tables and unloaded fonts skip those already in place.
  static bool built = false;
  if (built) {
    if (seed) drawRandomPictures(seed);
    return std::nullopt;
  }
  if (const char* m = numeric::verifyDataTypeSizes()) return std::string(m);
  if (Message m = filmco::allocateBellCurveArrays()) return m;
  if (distributor::DistributorGlyph.empty())
    if (Message m = distributor::processDistributorFont()) return m;
  if (filmco::FilmCoGlyph.empty())
    if (Message m = filmco::processFilmCoFont()) return m;
  if (title::TitleGlyph.empty())
    if (Message m = title::processTitleFont()) return m;
  text::convertSpecialCaseTables();
  raster::nullRaster(true, true);
  raster::forceRasterWholeImage(true, true);
  if (Message m = timeline::initTimeline()) return m;
  drawRandomPictures(seed);
  frame::createBitmap();
  if (Message m = distributor::loadDistributorImages()) return m;
  if (!cbf::CbfDistInfo)
    if (Message m = cbf::loadCbfDistInfo()) return m;
  if (!cbf::CbfIntro)
    if (Message m = cbf::loadCbfIntro()) return m;
  if (!cbf::CbfCrawl)
    if (Message m = cbf::loadCbfCrawl()) return m;
  driver::installPassEndedWake();
  built = true;
  return std::nullopt;
}

// A file panel is a modal panel like the alerts: the workers pause while it
// is up and the interrupted pass resumes afterwards.
template <typename Panel>
auto withPanel(Panel panel) {
  // Read before the threads are stopped, so that only a panel that interrupted running workers
  // starts them again. A caller such as handleOpen() that has already stopped them finds them
  // still stopped after the panel and resumes them itself.
  const bool running = workers::RenderThreads.load() > 0;
  if (running) workers::killRenderingThreads();
  // The inner lambda ends the life of the ModalPanel object before the threads are launched;
  // declared in the outer scope, it would still be alive at that point.
  auto answer = [&] {
    alerts::ModalPanel up;
    return panel();
  }();
  if (running) workers::launchRenderingThreads(raster::RasterSubPixels);
  return answer;
}

// Which project could not be read, why, and what to do.
std::string readFailureDetail(const std::string& path, const std::string& reason) {
  std::string detail = path + "\n\n";
  // Makes a sentence of the reason: "the file ends early" becomes "The file ends early. ". The
  // cast is needed because toupper is undefined for a negative char, which a UTF-8 byte can be.
  if (!reason.empty()) detail += char(std::toupper(static_cast<unsigned char>(reason[0]))) +
                                 reason.substr(1) + ". ";
  // rfind with position 0 tests for a prefix. It looks at the reason as it was given, not at the
  // capitalised copy in the detail.
  if (reason.rfind("the file ends", 0) == 0)
    return detail +
           "It may have been cut short, or it is not a titlegen project. Open a whole copy of it; "
           "nothing here has changed.";
  return detail + "Check the path and that you may read the file; nothing here has changed.";
}

// %g drops trailing zeros and keeps six significant digits: 24.0 becomes "24" and 23.976 stays
// "23.976".
std::string presetRate(double rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", rate);
  return text;
}

}  // namespace

const TextControlInfo& controlInfo(TextControl control) { return Infos[int(control)]; }

// Only the two multi-line texts have a neighbour here, and going forward from the crawl wraps
// round to the distributor. For the other controls the answer is none.
std::optional<TextControl> nextResponder(TextControl from, bool forward) {
  if (from == TextControl::Intro) return forward ? TextControl::Title : TextControl::FilmCoInc;
  if (from == TextControl::Crawl) return forward ? TextControl::Distributor : TextControl::Title;
  return std::nullopt;
}

// "films/ember.orvt" gives "ember.orvt"; a path without a slash is returned whole.
std::string windowTitleFromPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The window is held by reference and must outlive the controller. The mirrors start as all zeros,
// which is an empty text, with one entry beyond the limit for the closing zero.
OrvantaController::OrvantaController(ControlWindow& w) : window(w) {
  for (int i = 0; i < TextControlCount; i++) Mirrors[i].assign(size_t(Infos[i].limit) + 1, 0);
}

OrvantaController::~OrvantaController() { session::removeOutput(RenderOutput); }

// The control's text as the history last knew it, which becomes the old side of the next change
// pushed. Code that sets a control without recording an edit has to update it too.
std::vector<int32_t>& OrvantaController::mirror(TextControl control) {
  return Mirrors[int(control)];
}

// A message that is not in the table gives an empty detail.
std::string startUpFailureDetail(const std::string& message) {
  for (const ResourceFailure& f : ResourceFailures)
    if (message == f.message) return resourceDetail(f.name, f.type);
  return {};
}

// Finishes start-up in a fixed order: the engine, the mirrors, a project waiting to be read, then
// the flag that lets edits through, and last the first refresh and the image updating. If the
// engine cannot be built, nothing after it runs.
void OrvantaController::handleDisclaimerAgreed(std::optional<uint32_t> seed) {
  if (Message m = buildEngineOnce(seed)) {
    alerts::failApp(*m, startUpFailureDetail(*m));
    return;
  }
  // The first refresh then finds every text changed and copies it.
  preview::forgetCopiedTexts();
  preview::UserContentChanged_EverCalled = false;
  copyControlValuesToVars();
  showMusic();
  // The path may have been left by openFile() before start-up. If the file cannot be read the path
  // is dropped, so that a later Save asks for a name instead of writing to that file.
  if (UserContentFullPath && !readFile(*UserContentFullPath)) UserContentFullPath.reset();
  window.bringWindowsToFront();
  lifecycle::DisclaimerAgreed = true;
  checkForFieldFocusChanges();
  userContentChanged();
  driver::startImageUpdating();
}

// Tells the preview code, through a callback, which stage's controls hold the focus. The
// distributor and film company stages have two controls each, and either one counts. A preview
// without a text control answers false.
void OrvantaController::checkForFieldFocusChanges() {
  preview::checkForFieldFocusChanges([this](int32_t p) {
    switch (p) {
      case preview::DistributorPreview:
        return window.hasFocus(TextControl::Distributor) || window.hasFocus(TextControl::DistInfo);
      case preview::FilmCoPreview:
        return window.hasFocus(TextControl::FilmCo) || window.hasFocus(TextControl::FilmCoInc);
      case preview::IntroPreview:
        return window.hasFocus(TextControl::Intro);
      case preview::TitlePreview:
        return window.hasFocus(TextControl::Title);
      case preview::CrawlPreview:
        return window.hasFocus(TextControl::Crawl);
      default:
        return false;
    }
  });
}

// Reads all the texts and settings afresh from the window, so callers need not say what changed.
// During a full render it returns at once, which keeps the frame rate and the stage texts from
// being altered under the render from here.
void OrvantaController::userContentChanged() {
  if (driver::WhichPreview == preview::FullRender) return;
  preview::PreviewContent c;
  c.distributor = window.text(TextControl::Distributor);
  c.distInfo = window.text(TextControl::DistInfo);
  c.filmCo = window.text(TextControl::FilmCo);
  c.filmCoInc = window.text(TextControl::FilmCoInc);
  c.intro = window.text(TextControl::Intro);
  c.title = window.text(TextControl::Title);
  c.crawl = window.text(TextControl::Crawl);

  const settings::SettingsCheck check = settings::checkSettings(
      window.text(TextControl::Width), window.text(TextControl::Height),
      window.text(TextControl::HeightUsed), window.text(TextControl::FrameRate));
  SettingsMessage = check.message.value_or("");
  showErrorLine();
  enableGo(check.allValid());
  // An invalid rate leaves the last valid one in force. The size is instead passed on with a flag
  // that says whether it may be used.
  if (check.frameRateValid) timeline::FramesPerSecond = check.frameRate;
  c.sizeValid = check.sizeValid();
  c.width = check.width;
  c.height = check.height;
  c.heightUsed = check.heightUsed;

  // The refresh decides whether the frame has to be made again and whether the new content is
  // taken at all. The glyph check below reads the stage copies it fills, so it must come after.
  const preview::RefreshResult refreshed = preview::userContentChanged(c);
  if (refreshed.frameRecreated) window.resizeImageWindow(frame::ImageWid, frame::ImageHei);
  if (!refreshed.refused) {
    // The stage copies now hold the texts as the stages draw them.
    GlyphWarning.clear();
    // Several warnings are joined with "; " into one line. After a refused refresh this is skipped
    // and the earlier warning stands.
    for (const std::string& warning : glyphs::missingGlyphWarnings())
      GlyphWarning += (GlyphWarning.empty() ? "" : "; ") + warning;
    showErrorLine();
  }
  // The refresh can mark the project as changed, so the title's mark is brought up to date last.
  showChangesSaved();
}

// Turns the difference between the mirror and the window into one undo step. The mirror must be
// overwritten after the push, because until then it is the only copy of the old text.
void OrvantaController::recordEdit(TextControl control) {
  const TextControlInfo& info = controlInfo(control);
  std::string text = window.text(control);
  // The count is in UTF-16 units, so a character outside the basic plane, such as an emoji, takes
  // two: the suffix field with its limit of 15 holds seven of them.
  if (limits::utf16Length(text) > size_t(info.limit)) {
    alerts::alert(LimitMessage, "The " + std::string(info.name) + " holds at most " +
                                    std::to_string(info.limit) + " characters.");
    text = limits::cutToUtf16Limit(text, size_t(info.limit));
    // The cut text goes back into the window before it is recorded, so that window, history and
    // mirror hold the same text.
    window.setText(control, text);
  }
  const std::vector<int32_t> now = longStr(text, TransitCapacity);
  Undo.pushUndo(info.undoKind, 0, 0, mirror(control).data(), now.data());
  text::copyTextLong(mirror(control).data(), now.data(), info.limit);
}

// The edit is recorded first because that may shorten the text, and the refresh has to read the
// shortened one.
void OrvantaController::controlTextEdited(TextControl control) {
  if (!lifecycle::DisclaimerAgreed || driver::WhichPreview == preview::FullRender) return;
  recordEdit(control);
  userContentChanged();
}

// Works from both flags, so it can be called after either has changed. A preset size keeps its
// fields locked even when the other controls are unlocked.
void OrvantaController::setSizeFieldsEditable() {
  const bool editable = ControlsEnabled && CustomImageSize;
  window.setEditable(TextControl::Width, editable);
  window.setEditable(TextControl::Height, editable);
  window.setEditable(TextControl::HeightUsed, editable);
}

// Takes the newly selected row into the size fields. An unchanged row is ignored. With byUser
// false, as in an undo or redo, nothing is pushed; otherwise restoring a step would add a new one.
void OrvantaController::setScreenSize(bool byUser) {
  const int row = window.selectedRow(Choice::ScreenSize);
  if (row == ScreenSizeRadioButtonsSelectedRow) return;
  if (byUser) {
    // An undo step has room for one old text, so the three size texts are joined into one and
    // split again in restoreUndoDataToUI(). They come from the mirrors, which still hold the sizes
    // from before the choice.
    std::vector<int32_t> joined(TransitCapacity + 1, 0);
    text::copy3stringsTo1(joined.data(), mirror(TextControl::Width).data(),
                          mirror(TextControl::Height).data(),
                          mirror(TextControl::HeightUsed).data(), TransitCapacity);
    // Must run before the remembered row is replaced below, as that row is the old value of the
    // step.
    Undo.pushUndo(undo::ScreenSizeUndo, int16_t(ScreenSizeRadioButtonsSelectedRow), int16_t(row),
                  joined.data(), nullptr);
  }
  ScreenSizeRadioButtonsSelectedRow = row;
  const int32_t width = settings::getScreenWidth(row);
  // A width of 0 marks the custom row. Its three fields are emptied and unlocked for typing.
  CustomImageSize = width == 0;
  window.setText(TextControl::Width, CustomImageSize ? "" : std::to_string(width));
  window.setText(TextControl::Height,
                 CustomImageSize ? "" : std::to_string(settings::getScreenHeight(row)));
  window.setText(TextControl::HeightUsed,
                 CustomImageSize ? "" : std::to_string(settings::getScreenHeightUsed(row)));
  setSizeFieldsEditable();
  userContentChanged();
  // Setting the fields was not an edit, so the mirrors are refilled directly. Without this the
  // next typed size would record the sizes from before the preset as its old text.
  for (TextControl c : {TextControl::Width, TextControl::Height, TextControl::HeightUsed})
    mirror(c) = longStr(window.text(c), controlInfo(c).limit);
}

// Follows the same course as setScreenSize(), with one text in place of three: the old rate is
// pushed, the new one shown, and the mirror refilled at the end.
void OrvantaController::setFrameRate(bool byUser) {
  const int row = window.selectedRow(Choice::FrameRate);
  if (row == FrameRateRadioButtonsSelectedRow) return;
  if (byUser)
    Undo.pushUndo(undo::FrameRateChoiceUndo, int16_t(FrameRateRadioButtonsSelectedRow),
                  int16_t(row), mirror(TextControl::FrameRate).data(), nullptr);
  FrameRateRadioButtonsSelectedRow = row;
  const double rate = settings::getFrameRate(row);
  // A rate that is not above zero marks the custom row, whose field is emptied and opened for
  // typing.
  CustomFrameRate = !(rate > 0);
  window.setText(TextControl::FrameRate, CustomFrameRate ? "" : presetRate(rate));
  window.setEditable(TextControl::FrameRate, ControlsEnabled && CustomFrameRate);
  userContentChanged();
  mirror(TextControl::FrameRate) =
      longStr(window.text(TextControl::FrameRate), controlInfo(TextControl::FrameRate).limit);
}

// Sets the flag and the locks that depend on it but not the check box itself. enableControls()
// calls it with the present value just to work out the locks again.
void OrvantaController::applyStarfieldAuto(bool on) {
  window.setEditable(TextControl::Starfield, ControlsEnabled && !on);
  window.setEnabled(Button::StarfieldChoose, ControlsEnabled && !on);
  starfield::AutoStarfield = on;
}

void OrvantaController::setStarfieldAuto(bool byUser) {
  const bool on = window.starfieldAutoChecked();
  // The box has already changed when this runs, so the old value is the opposite of the one read:
  // ticking it records 0 to 1.
  if (byUser) Undo.pushUndo(undo::StarfieldAutoUndo, on ? 0 : 1, on ? 1 : 0, nullptr, nullptr);
  applyStarfieldAuto(on);
  userContentChanged();
}

void OrvantaController::chooseStarfieldFile() {
  if (!ControlsEnabled) return;
  const std::optional<std::string> path = withPanel([&] { return window.chooseStarfieldImage(); });
  if (!path) return;
  window.setText(TextControl::Starfield, *path);
  // Setting the text from code is not reported as an edit, so the controller reports it to itself.
  // The choice then gets its undo step and its length check like typed text.
  controlTextEdited(TextControl::Starfield);
}

// Works like the starfield chooser: a cancelled panel changes nothing, and a chosen folder is
// recorded as an edit.
void OrvantaController::chooseFramesDestinationFolder() {
  if (!ControlsEnabled) return;
  const std::optional<std::string> path =
      withPanel([&] { return window.chooseDestinationFolder(); });
  if (!path) return;
  window.setText(TextControl::Destination, *path);
  controlTextEdited(TextControl::Destination);
}

void OrvantaController::showChangesSaved() { window.setModified(!lifecycle::ChangesSaved); }

// Shows one message at a time, the first that is not empty. The others stay stored and appear when
// those before them are cleared: with a wrong width and a missing glyph the width is shown, and
// once it is corrected the glyph warning takes its place.
void OrvantaController::showErrorLine() {
  window.setErrorMessage(!SettingsMessage.empty() ? SettingsMessage
                         : !MusicMessage.empty()  ? MusicMessage
                         : !OutputRefusal.empty() ? OutputRefusal
                         : !FontNotice.empty()    ? FontNotice
                                                  : GlyphWarning);
}

// The settings' result is kept so that musicEdited() can decide about Go again without checking
// the settings anew. Go needs both the settings and the music to be valid.
void OrvantaController::enableGo(bool settingsValid) {
  SettingsValid = settingsValid;
  window.setEnabled(Button::Go, SettingsValid && MusicMessage.empty());
}

void OrvantaController::showMusic() {
  window.setMusicSettings(Music);
  window.setOutputText(OutputField::Music, Music.path);
}

// Only valid settings reach Music. With refused ones it keeps the last valid values, while
// MusicMessage explains the refusal and holds Go back.
void OrvantaController::musicEdited() {
  if (!ControlsEnabled || driver::WhichPreview == preview::FullRender) return;
  const video::MusicSettings edited = window.musicSettings();
  const Message bad = video::checkMusicSettings(edited);
  MusicMessage = bad ? "The music: " + *bad : "";
  if (!bad && edited != Music) {
    Music = edited;
    window.setOutputText(OutputField::Music, Music.path);
    // Set by hand because the content handed to the preview refresh holds no music, so that
    // refresh cannot notice the change. No undo step is made either.
    lifecycle::ChangesSaved = false;
    showChangesSaved();
  }
  OutputRefusal.clear();  // it may have been about the music
  showErrorLine();
  enableGo(SettingsValid);
}

void OrvantaController::applyFonts() {
  FontNotice.clear();
  fonts::FaceListing listing;
  for (auto [text, choice] : {std::pair{fonts::ChosenText::Intro, fonts::IntroChoice},
                              std::pair{fonts::ChosenText::Crawl, fonts::CrawlChoice}}) {
    std::string notice;
    // A returned message is fatal and ends the program's work. A notice is not: it is collected
    // for the error line and the loop goes on.
    if (Message m = fonts::applyFontChoice(text, choice, notice, listing)) {
      alerts::failApp(*m, startUpFailureDetail(*m));
      return;
    }
    if (!notice.empty()) FontNotice += (FontNotice.empty() ? "" : " ") + notice;
  }
  // The texts are the same, their glyphs are not: every stage takes its
  // text anew at the next refresh and lays it out in the new font.
  preview::forgetCopiedTexts();
}

// A font choice makes no undo step. Choosing the face already in use returns early, before the
// threads are stopped or the project is marked as changed.
void OrvantaController::fontChosen(fonts::ChosenText text, const fonts::FontChoice& choice) {
  if (!ControlsEnabled || !lifecycle::DisclaimerAgreed ||
      driver::WhichPreview == preview::FullRender)
    return;
  fonts::FontChoice& kept = text == fonts::ChosenText::Intro ? fonts::IntroChoice
                                                              : fonts::CrawlChoice;
  if (choice == kept) return;
  // The threads must be stopped before the fonts are replaced, since they may be drawing with the
  // glyphs. They start again only after the refresh has taken the texts anew.
  workers::killRenderingThreads();
  kept = choice;
  applyFonts();
  showErrorLine();
  userContentChanged();  // marks the project changed
  resumeWorkers();
}

// The destination folder belongs to the frame outputs, and the video file and music file fields to
// the video output, so one group is locked whenever the other is open. The music panel and the
// font choosers do not depend on the output.
void OrvantaController::setOutputFieldsEditable() {
  const bool video = videoChosen();
  window.setEditable(TextControl::Destination, ControlsEnabled && !video);
  window.setEnabled(Button::DestinationChoose, ControlsEnabled && !video);
  window.setOutputEditable(OutputField::VideoFile, ControlsEnabled && video);
  window.setEnabled(Button::VideoChoose, ControlsEnabled && video);
  window.setOutputEditable(OutputField::Music, ControlsEnabled && video);
  window.setEnabled(Button::MusicChoose, ControlsEnabled && video);
  window.setEnabled(Button::Music, ControlsEnabled);
  window.setEnabled(Button::Fonts, ControlsEnabled);
  window.setEnabled(Button::Quality, ControlsEnabled && qualityApplies());
}

bool OrvantaController::qualityApplies() {
  // The quality is H.264's; a name still without a video suffix is meant
  // for .mp4, the save panel's default.
  return videoChosen() &&
         video::containerForPath(window.outputText(OutputField::VideoFile))
                 .value_or(video::Container::Mp4) == video::Container::Mp4;
}

// An earlier refusal was about the former output, so it is cleared; the next Go checks the new
// one.
void OrvantaController::setOutput() {
  if (!ControlsEnabled) return;
  OutputRowSelected = window.selectedRow(Choice::Output);
  setOutputFieldsEditable();
  OutputRefusal.clear();
  showErrorLine();
}

// Both output fields are treated alike. The locks are worked out again because a changed suffix
// can turn the quality box on or off.
void OrvantaController::outputTextEdited(OutputField) {
  if (!ControlsEnabled) return;
  setOutputFieldsEditable();
  OutputRefusal.clear();
  showErrorLine();
}

void OrvantaController::chooseVideoFile() {
  if (!ControlsEnabled || !videoChosen()) return;
  const std::optional<std::string> path = withPanel([&] { return window.chooseVideoFile(); });
  if (!path) return;
  window.setOutputText(OutputField::VideoFile, *path);
  outputTextEdited(OutputField::VideoFile);
}

void OrvantaController::chooseMusicFile() {
  if (!ControlsEnabled || !videoChosen()) return;
  const std::optional<std::string> path = withPanel([&] { return window.chooseMusicFile(); });
  if (!path) return;
  // Starts from what the panel shows and not from Music, so that values typed there but refused so
  // far are not lost when a file is chosen.
  video::MusicSettings chosen = window.musicSettings();
  chosen.path = *path;
  window.setMusicSettings(chosen);
  musicEdited();
}

// For frame files the video name stays empty, and the music and quality keep their defaults. The
// quality is passed on only when its box applies to the named file.
session::OutputChoice OrvantaController::outputChoice() {
  session::OutputChoice choice;
  choice.png = OutputRowSelected == PngFramesRow;
  if (!videoChosen()) return choice;
  choice.video = window.outputText(OutputField::VideoFile);
  choice.music = Music;
  if (qualityApplies()) choice.crf = window.videoQuality();
  return choice;
}

std::string OrvantaController::renderDestination() {
  return videoChosen() ? window.outputText(OutputField::VideoFile)
                       : window.text(TextControl::Destination);
}

// Goes through three steps and stops at the first refusal: a video name must be given, the choice
// must pass the check, and the output must be installed. A refusal is shown both on the error line
// and in an alert; success clears an earlier one.
bool OrvantaController::installRenderOutput() {
  const session::OutputChoice choice = outputChoice();
  // An empty name would mean frame files to the command line's check.
  Message refusal = videoChosen() && choice.video.empty() ? Message(NoVideoFileMessage)
                                                          : session::checkOutput(choice);
  if (!refusal) refusal = session::installOutput(choice, RenderOutput);
  OutputRefusal = refusal.value_or("");
  showErrorLine();
  if (!refusal) return true;
  alerts::alert(*refusal);
  return false;
}

// The same button starts and stops, and the driver's present mode tells which is meant. The output
// and the starfield path must be in place before the driver is called, because a render may begin
// inside that call.
void OrvantaController::handleGoStopButton() {
  const bool starting = driver::WhichPreview != preview::FullRender;
  if (starting) {
    if (!installRenderOutput()) return;
    starfield::StarfieldPath = window.text(TextControl::Starfield);
  }
  driver::handleGoStopButton();
  // A render that was refused, or ended at once, leaves no output behind.
  if (driver::WhichPreview != preview::FullRender) session::removeOutput(RenderOutput);
}

// Does nothing when threads are already running or the program is quitting, so the commands can
// call it on their way out without knowing whether something else has started the threads.
void OrvantaController::resumeWorkers() {
  if (alerts::QuitRequested || workers::RenderThreads.load() != 0) return;
  workers::launchRenderingThreads(raster::RasterSubPixels);
}

void OrvantaController::handleUndo() {
  if (!commandEnabled(Command::Undo)) return;
  workers::killRenderingThreads();
  // The question comes before the step is pulled, so declining leaves the history as it was. The
  // answer 1 is the second button here, whereas in saveChangesFirst() it is the first.
  if (Undo.lastUndoActionHasSaveAfter() &&
      alerts::ask(UndoPastSaveQuestion, "Undo", "Don\u2019t Undo") == 1) {
    resumeWorkers();
    return;
  }
  restoreUndoDataToUI(Undo.pullUndo());
  resumeWorkers();
}

void OrvantaController::handleRedo() {
  if (!commandEnabled(Command::Redo)) return;
  workers::killRenderingThreads();
  restoreUndoDataToUI(Undo.pullRedo());
  resumeWorkers();
}

// The text passes through the mirror, which cuts it to the limit and keeps mirror and window equal
// without a new undo step. The tab is shown before the focus is set, so that the focus goes to a
// visible control.
void OrvantaController::restoreField(TextControl control, const int32_t* text) {
  text::copyTextLong(mirror(control).data(), text, controlInfo(control).limit);
  window.setText(control, utf8(mirror(control).data()));
  window.showTab(controlInfo(control).tab);
  window.focusAndSelectAll(control);
  userContentChanged();
}

// Handles the three choice kinds first, since they restore a row or a state, and then the plain
// texts. The window is set silently, and the usual setter is then called with byUser false to
// apply the result.
void OrvantaController::restoreUndoDataToUI(const undo::PulledChange& change) {
  const int16_t kind = change.kind;
  if (kind == undo::ScreenSizeUndo) {
    window.selectRow(Choice::ScreenSize, change.value);
    setScreenSize(false);
    window.showTab(Tab::Settings);
    // A preset row fills in its own sizes, so the joined texts matter only for the custom row. If
    // the step does not hold three texts, the fields stay as setScreenSize() left them.
    if (settings::getScreenWidth(change.value) == 0 && text::is3strings(change.longStr())) {
      // Room for 10 characters and the closing zero, matching the limit of the three size fields
      // in Infos. A change to that limit has to be made here too.
      int32_t w[11], h[11], u[11];
      text::copy1stringTo3(w, h, u, change.longStr(), 10);
      restoreField(TextControl::Width, w);
      restoreField(TextControl::Height, h);
      restoreField(TextControl::HeightUsed, u);
    }
    return;
  }
  if (kind == undo::FrameRateChoiceUndo) {
    window.selectRow(Choice::FrameRate, change.value);
    setFrameRate(false);
    window.showTab(Tab::Settings);
    // A preset has already written its rate, so the old text is restored only for the custom row.
    if (!(settings::getFrameRate(change.value) > 0))
      restoreField(TextControl::FrameRate, change.longStr());
    return;
  }
  if (kind == undo::StarfieldAutoUndo) {
    window.setStarfieldAutoChecked(change.value != 0);
    setStarfieldAuto(false);
    return;
  }
  // The undo kinds differ from control to control, so at most one field is restored.
  for (int i = 0; i < TextControlCount; i++)
    if (Infos[i].undoKind == kind) restoreField(AllTextControls[i], change.longStr());
  // Restoring moved the focus to the field, so the preview is told of it here.
  checkForFieldFocusChanges();
}

// True means that the caller may go on: there was nothing to save, the save succeeded, or the
// changes were discarded. A failed save or a cancelled save panel counts as a cancel, so unsaved
// work is not replaced.
bool OrvantaController::saveChangesFirst(const std::string& question, const std::string& cancel) {
  if (lifecycle::ChangesSaved) return true;
  switch (alerts::ask3(question, "Save Changes", "Discard Changes", cancel)) {
    case 1:
      return saveUserContent();
    case 0:
      return true;
    default:
      return false;
  }
}

void OrvantaController::handleOpen() {
  if (!commandEnabled(Command::Open)) return;
  workers::killRenderingThreads();
  if (!saveChangesFirst(OpenQuestion, "Cancel Open")) {
    resumeWorkers();
    return;
  }
  const std::optional<std::string> path = withPanel([&] { return window.chooseProjectToOpen(); });
  if (path && readFile(*path)) {
    // Taken over only after a successful read. A cancelled panel or an unreadable file leaves the
    // present project, its path and its history in place.
    UserContentFullPath = *path;
    Undo.resetUndoArray();
    raster::nullRaster(true, true);
    userContentChanged();
    // Must follow the refresh, which marks the project as changed when it sees the new texts.
    lifecycle::ChangesSaved = true;
    showChangesSaved();
  }
  resumeWorkers();
}

// Opens a path that is already known, so no file panel is shown. True means that the project has
// been read now; before start-up the path is only kept, and the answer is false.
bool OrvantaController::openFile(const std::string& path) {
  workers::killRenderingThreads();
  if (driver::WhichPreview == preview::FullRender) {
    alerts::alert("You cannot open a file during a full-sequence render.");
    resumeWorkers();
    return false;
  }
  if (!saveChangesFirst(OpenQuestion, "Cancel Open")) {
    resumeWorkers();
    return false;
  }
  if (!lifecycle::DisclaimerAgreed) {
    UserContentFullPath = path;  // read once start-up has run
    return false;
  }
  if (!readFile(path)) {
    resumeWorkers();
    return false;
  }
  UserContentFullPath = path;
  // As Open does: another project's history and saved state start afresh.
  Undo.resetUndoArray();
  raster::nullRaster(true, true);
  userContentChanged();
  lifecycle::ChangesSaved = true;
  showChangesSaved();
  return true;
}

void OrvantaController::handleSave() {
  if (!commandEnabled(Command::Save)) return;
  workers::killRenderingThreads();
  // After a successful save the path is set, even when the project had none before, so it can be
  // dereferenced here.
  if (saveUserContent()) {
    window.setWindowTitle(windowTitleFromPath(*UserContentFullPath));
    window.projectFileUsed(*UserContentFullPath);
  }
  resumeWorkers();
}

void OrvantaController::handleSaveAs() {
  if (!commandEnabled(Command::SaveAs)) return;
  workers::killRenderingThreads();
  const std::optional<std::string> previous = UserContentFullPath;
  // Without a path saveUserContent() asks for one, which is what makes this Save As. If the panel
  // is cancelled or the write fails, the previous path is put back.
  UserContentFullPath.reset();
  if (saveUserContent()) {
    window.setWindowTitle(windowTitleFromPath(*UserContentFullPath));
    window.projectFileUsed(*UserContentFullPath);
  } else
    UserContentFullPath = previous;
  resumeWorkers();
}

bool OrvantaController::applicationShouldTerminate() {
  // The render is dealt with first. If it is to go on, the question about unsaved changes is not
  // asked at all.
  const bool keepRunning =
      (driver::WhichPreview == preview::FullRender && !driver::abortRender()) ||
      !saveChangesFirst(QuitQuestion, "Cancel Quit");
  if (keepRunning) {
    // A later fatal message may ask again; a later Go must be able to run.
    alerts::QuitRequested = false;
    return false;
  }
  workers::killRenderingThreads();
  lifecycle::DisclaimerAgreed = false;  // nothing is launched any more
  return true;
}

void OrvantaController::enableControls(bool enabled) {
  // Must be set first, as the helpers called below read it. Unlocking does not open everything: a
  // preset size or rate and an automatic starfield keep their fields locked. Go is left alone
  // because the same button stops the render.
  ControlsEnabled = enabled;
  for (TextControl c : {TextControl::Distributor, TextControl::DistInfo, TextControl::FilmCo,
                        TextControl::FilmCoInc, TextControl::Intro, TextControl::Title,
                        TextControl::Crawl})
    window.setEditable(c, enabled);
  setSizeFieldsEditable();
  window.setEditable(TextControl::FrameRate, enabled && CustomFrameRate);
  window.setEnabled(Button::StarfieldAuto, enabled);
  window.setEnabled(Button::ScreenSize, enabled);
  window.setEnabled(Button::FrameRate, enabled);
  window.setEnabled(Button::Output, enabled);
  setOutputFieldsEditable();
  applyStarfieldAuto(starfield::AutoStarfield);
  // The driver unlocks the controls when any render ends, after the output
  // has finished: a completed video is in place, any other is deleted now.
  if (enabled && driver::WhichPreview != preview::FullRender) session::removeOutput(RenderOutput);
}

// Keeps one progress estimate for each render. A status that arrives outside a render discards the
// estimate, so the next render starts with a new one.
std::string OrvantaController::renderStatusText(const std::string& driverText) {
  if (driver::WhichPreview != preview::FullRender) {
    Status.reset();
    return driverText;
  }
  // The time in seconds from a steady clock, so that setting the system's time during a render
  // does not disturb the estimate.
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (!Status) {
    // The first status of a render comes once the crawl has given stage 19
    // its length, so the total is the render's.
    timeline::StageFrames frames[timeline::StageCount];
    timeline::countFrames(timeline::FramesPerSecond, frames);
    Status.emplace(frames, now);
  }
  return Status->frameWritten(driver::RenderFrame, timeline::RenderStage, now);
}

// The handlers ask this themselves before acting, so a command sent while its menu item should be
// off has no effect. Save depends only on unsaved changes and stays available during a render.
bool OrvantaController::commandEnabled(Command command) const {
  const bool rendering = driver::WhichPreview == preview::FullRender;
  switch (command) {
    case Command::Open:
    case Command::SaveAs:
      return lifecycle::DisclaimerAgreed && !rendering;
    case Command::Save:
      return !lifecycle::ChangesSaved;
    case Command::Undo:
      return Undo.undoCount() > 0 && !rendering;
    case Command::Redo:
      return Undo.redoCount() > 0 && !rendering;
  }
  return false;
}

// Reads and checks the whole file, music included, before it touches the first control, so a
// refused file leaves the window as it was. Afterwards it sets the controls, then the flags and
// locks, then the mirrors. The callers reset the history and refresh the preview.
bool OrvantaController::readFile(const std::string& path) {
  auto values = std::make_unique<project::ProjectValues>();
  std::string reason;
  if (Message m = project::readProjectValues(path, *values, nullptr, &reason)) {
    alerts::alert(*m, readFailureDetail(path, reason));
    return false;
  }
  video::MusicSettings music;
  if (Message m = session::readProjectMusic(*values, music)) {
    alerts::alert(*m, path + "\n\nCorrect the value in the file, or remove its element for the "
                             "default; nothing here has changed.");
    return false;
  }
  // The row is stored as a single digit, so subtracting '0' gives its number: '3' becomes 3.
  const int screen = values->screen[0] - '0';
  const int rate = values->frameRate[0] - '0';
  const bool autoStars = values->starfieldAuto[0] == '1';
  window.setText(TextControl::Distributor, utf8(values->distributor));
  window.setText(TextControl::DistInfo, utf8(values->distributorInfo));
  window.setText(TextControl::FilmCo, utf8(values->filmCompany));
  window.setText(TextControl::FilmCoInc, utf8(values->filmCompanyInc));
  window.setText(TextControl::Intro, utf8(values->intro));
  window.setText(TextControl::Title, utf8(values->title));
  window.setText(TextControl::Crawl, utf8(values->crawl));
  // Selecting the row here does not run setScreenSize(), which would replace the file's sizes with
  // the preset's or empty them. The custom flags and the locks are therefore set separately
  // further down.
  window.selectRow(Choice::ScreenSize, screen);
  window.setStarfieldAutoChecked(autoStars);
  window.setText(TextControl::Width, utf8(values->screenWidth));
  window.setText(TextControl::Height, utf8(values->screenHeight));
  window.setText(TextControl::HeightUsed, utf8(values->screenHeightUsed));
  window.selectRow(Choice::FrameRate, rate);
  window.setText(TextControl::FrameRate, utf8(values->frameRateFps));
  window.setText(TextControl::Destination, utf8(values->destination));
  window.setText(TextControl::Starfield, utf8(values->starfield));
  // The chosen faces are kept as the file names them, installed or not.
  fonts::IntroChoice = fonts::choiceFromText(utf8(values->introFont));
  fonts::CrawlChoice = fonts::choiceFromText(utf8(values->crawlFont));
  window.setFontChoices(fonts::IntroChoice, fonts::CrawlChoice);
  applyFonts();

  CustomImageSize = screen == settings::CustomScreenSizeRow;
  setSizeFieldsEditable();
  CustomFrameRate = rate == settings::CustomFrameRateRow;
  window.setEditable(TextControl::FrameRate, ControlsEnabled && CustomFrameRate);
  applyStarfieldAuto(autoStars);

  // Comes after all the controls are set, so that the next edit records the file's text as its old
  // text and the next choice is compared with the file's row.
  copyControlValuesToVars();
  window.setWindowTitle(windowTitleFromPath(path));
  Music = music;
  // The music just read has passed its check, so a complaint about the former settings no longer
  // applies and must not hold Go back.
  MusicMessage.clear();
  showMusic();
  enableGo(SettingsValid);
  window.projectFileUsed(path);
  lifecycle::ChangesSaved = true;
  showChangesSaved();
  return true;
}

// Asks for a path only when the project has none. False means that the panel was cancelled or the
// write failed, and the project then still counts as unsaved.
bool OrvantaController::saveUserContent() {
  if (!UserContentFullPath) {
    const std::optional<std::string> path =
        withPanel([&] { return window.chooseProjectToSave(); });
    if (!path) return false;
    UserContentFullPath = *path;
  }
  session::ProjectSettings p;
  p.distributor = window.text(TextControl::Distributor);
  p.distributorInfo = window.text(TextControl::DistInfo);
  p.filmCompany = window.text(TextControl::FilmCo);
  p.filmCompanyInc = window.text(TextControl::FilmCoInc);
  p.intro = window.text(TextControl::Intro);
  p.title = window.text(TextControl::Title);
  p.crawl = window.text(TextControl::Crawl);
  // The row's number as text, which readFile() turns back into a number.
  p.screen = std::to_string(window.selectedRow(Choice::ScreenSize));
  p.starfieldAuto = window.starfieldAutoChecked() ? "1" : "0";
  p.width = window.text(TextControl::Width);
  p.height = window.text(TextControl::Height);
  p.heightUsed = window.text(TextControl::HeightUsed);
  p.frameRate = std::to_string(window.selectedRow(Choice::FrameRate));
  p.frameRateFps = window.text(TextControl::FrameRate);
  p.destination = window.text(TextControl::Destination);
  p.starfield = window.text(TextControl::Starfield);
  // Takes the last valid settings and not the panel's present content, which may have been
  // refused.
  p.music = Music;
  p.introFont = fonts::choiceText(fonts::IntroChoice);
  p.crawlFont = fonts::choiceText(fonts::CrawlChoice);
  if (Message m = session::writeProject(*UserContentFullPath, p)) {
    alerts::alert(*m);
    return false;
  }
  lifecycle::ChangesSaved = true;
  showChangesSaved();
  // The marker goes in only after a successful write. It is how handleUndo() can tell that a step
  // would go back past the last save.
  Undo.pushSaveMarkerOntoUndoArray();
  return true;
}

// Brings the remembered rows and all the mirrors into line with the window without recording an
// edit. The rows matter because setScreenSize() and setFrameRate() ignore a row equal to the
// remembered one.
void OrvantaController::copyControlValuesToVars() {
  ScreenSizeRadioButtonsSelectedRow = window.selectedRow(Choice::ScreenSize);
  FrameRateRadioButtonsSelectedRow = window.selectedRow(Choice::FrameRate);
  for (int i = 0; i < TextControlCount; i++)
    Mirrors[i] = longStr(window.text(AllTextControls[i]), Infos[i].limit);
}

}  // namespace ui
