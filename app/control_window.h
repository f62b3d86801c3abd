// The control window as the controller sees it: the thirteen text controls,
// the two preset choices, the automatic-starfield check box, the render's
// output choice, the buttons, the error line, the two tabs, the window
// title, the picture's frame size and the file panels. The Qt windows
// implement it; the tests use a fake.
//
// Setting a control's text, row or check state through this interface is not
// an edit: the window reports only what the user does (controller.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "app/font_choice.h"
#include "output/music_settings.h"

namespace ui {

// The text controls in the order of their undo kinds: kind = index + 1 for
// the first seven, then 9, 10, 11, 13, 14, 16.
enum class TextControl {
  Distributor,
  DistInfo,
  FilmCo,
  FilmCoInc,
  Intro,  // multi-line
  Title,
  Crawl,  // multi-line
  Width,
  Height,
  HeightUsed,
  FrameRate,
  Destination,
  Starfield,
};
constexpr int TextControlCount = 13;

// Output rows: BMP frames, PNG frames, one video file (controller.h).
enum class Choice { ScreenSize, FrameRate, Output };
// Quality is the video quality box; Output the three output choices.
enum class Button {
  StarfieldAuto,
  StarfieldChoose,
  DestinationChoose,
  ScreenSize,
  FrameRate,
  Go,
  Output,
  VideoChoose,
  MusicChoose,
  Quality,
  Music,  // the music panel, all its controls
  Fonts,  // the intro's and the crawl's font choosers
};

// The output's own fields. The video file is the window's state for the
// session, not a project value; Music shows the project's music file beside
// it, for the video output plays it.
enum class OutputField { VideoFile, Music };
enum class Tab { Texts, Settings };

class ControlWindow {
 public:
  virtual ~ControlWindow() = default;

  // Texts as UTF-8, line breaks in the form the text was put in with.
  virtual std::string text(TextControl control) = 0;
  virtual void setText(TextControl control, const std::string& text) = 0;
  virtual void setEditable(TextControl control, bool editable) = 0;
  // True when the control is being edited.
  virtual bool hasFocus(TextControl control) = 0;
  // Gives the control the focus with its whole text selected.
  virtual void focusAndSelectAll(TextControl control) = 0;

  virtual int selectedRow(Choice choice) = 0;
  virtual void selectRow(Choice choice, int row) = 0;
  virtual bool starfieldAutoChecked() = 0;
  virtual void setStarfieldAutoChecked(bool checked) = 0;
  // Buttons, the check box, the choices and the quality box.
  virtual void setEnabled(Button button, bool enabled) = 0;

  virtual std::string outputText(OutputField field) = 0;
  virtual void setOutputText(OutputField field, const std::string& text) = 0;
  virtual void setOutputEditable(OutputField field, bool editable) = 0;
  // The H.264 quality box's value (a CRF, 0 best to 51 smallest).
  virtual int videoQuality() = 0;

  // The music panel: the project's music as it shows it.
  virtual video::MusicSettings musicSettings() = 0;
  virtual void setMusicSettings(const video::MusicSettings& settings) = 0;
  // The font choosers: the faces chosen for the intro and the crawl.
  virtual void setFontChoices(const fonts::FontChoice& intro, const fonts::FontChoice& crawl) {
    (void)intro;
    (void)crawl;
  }

  virtual void showTab(Tab tab) = 0;
  virtual void setErrorMessage(const std::string& message) = 0;
  // The project's name; the window adds the program's name.
  virtual void setWindowTitle(const std::string& title) = 0;
  // The project has unsaved changes: the title shows the modified mark.
  virtual void setModified(bool modified) = 0;
  // A project file was read or saved: it heads the recent files.
  virtual void projectFileUsed(const std::string& path) { (void)path; }

  // The picture takes the frame's size and aspect ratio.
  virtual void resizeImageWindow(int32_t width, int32_t height) = 0;
  // The window (and the picture when it floats) to the front, as the key
  // window; the first time in its remembered place.
  virtual void bringWindowsToFront() = 0;

  // Modal file panels; none when cancelled. A project to save gets the
  // ".orvt" suffix when the name has none.
  virtual std::optional<std::string> chooseProjectToOpen() = 0;
  virtual std::optional<std::string> chooseProjectToSave() = 0;
  virtual std::optional<std::string> chooseStarfieldImage() = 0;
  virtual std::optional<std::string> chooseDestinationFolder() = 0;
  // A video file to write (".mp4" added when the name has no suffix) and a
  // music file to read.
  virtual std::optional<std::string> chooseVideoFile() = 0;
  virtual std::optional<std::string> chooseMusicFile() = 0;
};

}  // namespace ui
