// The controller of the desktop program: the one object behind the control
// window. It records every edit in the undo history and refreshes the
// preview, applies the preset choices and switches, installs the chosen
// output for a render and locks the controls while it runs, and carries out
// start-up, the file commands and quitting with their questions. It speaks to the windows through ui::ControlWindow
// and to the panels, beep and run loop through the process's Toolkit.
// Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/control_window.h"
#include "app/font_choice.h"
#include "app/project_file.h"
#include "app/render_output.h"
#include "app/render_progress.h"
#include "app/undo_history.h"
#include "core/frame_output.h"

namespace ui {

enum class Command { Open, Save, SaveAs, Undo, Redo };

// The rows of the output choice.
enum OutputRow { BmpFramesRow = 0, PngFramesRow = 1, VideoFileRow = 2 };

// Per text control: its limit in UTF-16 code units (also its mirror's
// capacity in code points), its undo kind and the tab that holds it.
struct TextControlInfo {
  int32_t limit;
  int16_t undoKind;
  Tab tab;
  const char* name;  // as the limit's alert names it
};
const TextControlInfo& controlInfo(TextControl control);

// What a start-up failure's panel adds under its message: for a resource
// file, where it is (or where it was looked for) and what to do; else empty.
std::string startUpFailureDetail(const std::string& message);

// Where Tab and Shift-Tab lead out of a multi-line view; none elsewhere.
std::optional<TextControl> nextResponder(TextControl from, bool forward);

// The project's name in the window title: its file's own name, suffix and
// all, as a file manager shows it.
std::string windowTitleFromPath(const std::string& path);

class OrvantaController {
 public:
  explicit OrvantaController(ControlWindow& window);
  ~OrvantaController();  // an unfinished video is deleted
  OrvantaController(const OrvantaController&) = delete;
  OrvantaController& operator=(const OrvantaController&) = delete;

  // The start-up notice was accepted: builds the engine once, reads a
  // project named before, shows the windows and draws the first preview.
  // A seed makes the random pictures those of `titlegen render --seed`.
  void handleDisclaimerAgreed(std::optional<uint32_t> seed = std::nullopt);

  // The user changed the text of a control (typing, pasting, deleting):
  // cuts it to its limit, records it for undo and refreshes the preview.
  void controlTextEdited(TextControl control);
  // A text control gained the focus.
  void focusGained() { checkForFieldFocusChanges(); }

  // The preset choices and the check box; byUser records the change.
  void setScreenSize(bool byUser);
  void setFrameRate(bool byUser);
  void setStarfieldAuto(bool byUser);
  // The two "Choose…" buttons; a chosen path is an edit of its field.
  void chooseStarfieldFile();
  void chooseFramesDestinationFolder();

  // The output choice and its fields. They are not recorded for undo and do
  // not count as unsaved changes: the project file does not hold them.
  void setOutput();
  void outputTextEdited(OutputField field);
  void chooseVideoFile();
  // The output row's button beside the music it shows: a chosen file
  // becomes the project's music, as the music panel's own would.
  void chooseMusicFile();
  // The user changed a value in the music panel: the project's music, an
  // unsaved change. Music edits are not recorded for undo.
  void musicEdited();
  // The user chose another face for the intro or the crawl: a project
  // setting, an unsaved change, drawn from the next refresh on. A face that
  // cannot be used keeps the choice and says so on the error line.
  void fontChosen(fonts::ChosenText text, const fonts::FontChoice& choice);
  // What a render started now would write to, as the command line's
  // --format, --video, --crf and --audio give it.
  session::OutputChoice outputChoice();
  // Where the driver writes: the video file, or the frames' folder.
  std::string renderDestination();

  void handleGoStopButton();
  void handleUndo();
  void handleRedo();
  void handleOpen();
  void handleSave();
  void handleSaveAs();
  // A project opened from outside the program (named at launch, dropped on
  // a window); true when it was read and applied.
  bool openFile(const std::string& path);
  // The quit path: its questions, then the clean-up; false when the user
  // keeps the program running.
  bool applicationShouldTerminate();

  // The editing controls during (false) and after (true) a full render.
  void enableControls(bool enabled);
  // The status line for the driver's status text: during a render the frame
  // of the total, the rate and the time left; else the text itself.
  std::string renderStatusText(const std::string& driverText);
  bool commandEnabled(Command command) const;

  void checkForFieldFocusChanges();
  void userContentChanged();
  bool readFile(const std::string& path);
  bool saveUserContent();
  void copyControlValuesToVars();

  const undo::UndoHistory& history() const { return Undo; }
  const std::optional<std::string>& projectPath() const { return UserContentFullPath; }
  bool customImageSize() const { return CustomImageSize; }
  bool customFrameRate() const { return CustomFrameRate; }
  bool videoChosen() const { return OutputRowSelected == VideoFileRow; }
  const video::MusicSettings& music() const { return Music; }

 private:
  void recordEdit(TextControl control);
  void restoreUndoDataToUI(const undo::PulledChange& change);
  void restoreField(TextControl control, const int32_t* text);
  void applyStarfieldAuto(bool on);
  void setSizeFieldsEditable();
  void setOutputFieldsEditable();
  bool qualityApplies();
  // Checks and installs the output for Go; false (with the refusal shown)
  // when the render must not start.
  bool installRenderOutput();
  void showErrorLine();
  void showMusic();
  // Installs the chosen faces' fonts (workers idle); the stages lay their
  // texts out again with them at the next refresh.
  void applyFonts();
  void enableGo(bool settingsValid);
  // The window's modified mark follows lifecycle::ChangesSaved.
  void showChangesSaved();
  void resumeWorkers();
  // Asks whether to save first; false when the command is to be cancelled.
  bool saveChangesFirst(const std::string& question, const std::string& cancel);
  std::vector<int32_t>& mirror(TextControl control);

  ControlWindow& window;
  undo::UndoHistory Undo;
  // The field mirrors: each control's text as of its last recorded edit.
  std::array<std::vector<int32_t>, TextControlCount> Mirrors;
  int ScreenSizeRadioButtonsSelectedRow = 0;
  int FrameRateRadioButtonsSelectedRow = 0;
  bool CustomImageSize = false;
  bool CustomFrameRate = false;
  bool ControlsEnabled = true;
  int OutputRowSelected = BmpFramesRow;
  // The output of the render that runs; empty for BMP frames and between
  // renders.
  std::unique_ptr<output::FrameOutput> RenderOutput;
  // The error line: a bad setting's message, else a bad music value's, else
  // why Go refused the output (kept until the output choice changes), else
  // why a chosen face cannot be used, else the characters of the texts that
  // no font of their stage draws (as of the last refresh).
  std::string SettingsMessage, MusicMessage, OutputRefusal, FontNotice, GlyphWarning;
  bool SettingsValid = true;
  std::optional<std::string> UserContentFullPath;
  // The project's music, as last set to values a render can use: a bad value
  // in the panel stays out of it (and of a save) until it is corrected.
  video::MusicSettings Music;
  // The status line of the render that runs, from its first status text.
  std::optional<progress::RenderStatus> Status;
};

}  // namespace ui
