// The controller of the desktop program: the one object behind the control
// window. It records every edit in the undo history and refreshes the
// preview, applies the preset choices and switches, locks the controls while
// a render runs, and carries out start-up, the file commands and quitting
// with their questions. It speaks to the windows through ui::ControlWindow
// and to the panels, beep and run loop through the process's Toolkit.
// Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/control_window.h"
#include "app/undo_history.h"

namespace ui {

enum class Command { Open, Save, SaveAs, Undo, Redo };

// Per text control: its limit in UTF-16 code units (also its mirror's
// capacity in code points), its undo kind and the tab that holds it.
struct TextControlInfo {
  int32_t limit;
  int16_t undoKind;
  Tab tab;
};
const TextControlInfo& controlInfo(TextControl control);

// Where Tab and Shift-Tab lead out of a multi-line view; none elsewhere.
std::optional<TextControl> nextResponder(TextControl from, bool forward);

// The window title for a project path: the file name without ".orvt" (any
// letter case).
std::string windowTitleFromPath(const std::string& path);

class OrvantaController {
 public:
  explicit OrvantaController(ControlWindow& window);

  // The start-up notice was accepted: builds the engine once, reads a
  // project named before, shows the windows and draws the first preview.
  void handleDisclaimerAgreed();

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

 private:
  void recordEdit(TextControl control);
  void restoreUndoDataToUI(const undo::PulledChange& change);
  void restoreField(TextControl control, const int32_t* text);
  void applyStarfieldAuto(bool on);
  void setSizeFieldsEditable();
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
  std::optional<std::string> UserContentFullPath;
};

}  // namespace ui
