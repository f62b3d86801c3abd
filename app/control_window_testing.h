// For tests: a control window without a display. It holds the controls'
// state, lets a test type into a control the way the user would (the text
// changes, then the controller hears of it), and answers the file panels
// from a script. FakeToolkit passes the render driver's outlets on to the
// controller as the Qt windows do.
#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/control_window.h"
#include "app/controller.h"
#include "app/headless/headless_toolkit.h"

namespace ui::testing {

class FakeControlWindow : public ControlWindow {
 public:
  // Starts with a small set of values; a control not listed here reads as empty text.
  FakeControlWindow() {
    texts[TextControl::Width] = "320";
    texts[TextControl::Height] = "136";
    texts[TextControl::HeightUsed] = "136";
    texts[TextControl::FrameRate] = "24";
    texts[TextControl::Destination] = "./frames";
    texts[TextControl::Title] = "The Ember Coast";
  }

  std::string text(TextControl c) override { return texts[c]; }
  void setText(TextControl c, const std::string& t) override { texts[c] = t; }
  void setEditable(TextControl c, bool e) override { editable[c] = e; }
  bool hasFocus(TextControl c) override { return focused == c; }
  void focusAndSelectAll(TextControl c) override { focused = c; }
  int selectedRow(Choice c) override { return rows[c]; }
  void selectRow(Choice c, int row) override { rows[c] = row; }
  bool starfieldAutoChecked() override { return autoChecked; }
  void setStarfieldAutoChecked(bool on) override { autoChecked = on; }
  void setEnabled(Button b, bool e) override { enabled[b] = e; }
  void showTab(Tab t) override { tab = t; }
  void setErrorMessage(const std::string& m) override { errorMessage = m; }
  void setWindowTitle(const std::string& t) override { title = t; }
  void setModified(bool m) override { modified = m; }
  void projectFileUsed(const std::string& path) override { filesUsed.push_back(path); }
  void resizeImageWindow(int32_t w, int32_t h) override {
    imageWidth = w;
    imageHeight = h;
  }
  void bringWindowsToFront() override { broughtToFront++; }
  std::optional<std::string> chooseProjectToOpen() override { return next(); }
  std::optional<std::string> chooseProjectToSave() override { return next(); }
  std::optional<std::string> chooseStarfieldImage() override { return next(); }
  std::optional<std::string> chooseDestinationFolder() override { return next(); }
  std::optional<std::string> chooseVideoFile() override { return next(); }
  std::optional<std::string> chooseMusicFile() override { return next(); }
  std::string outputText(OutputField f) override { return outputTexts[f]; }
  void setOutputText(OutputField f, const std::string& t) override { outputTexts[f] = t; }
  void setOutputEditable(OutputField f, bool e) override { outputEditable[f] = e; }
  int videoQuality() override { return quality; }
  video::MusicSettings musicSettings() override { return music; }
  void setMusicSettings(const video::MusicSettings& m) override { music = m; }

  // What the user does.
  void focus(OrvantaController& controller, TextControl c) {
    focused = c;
    controller.focusGained();
  }
  void type(OrvantaController& controller, TextControl c, const std::string& newText) {
    focus(controller, c);
    texts[c] = newText;
    controller.controlTextEdited(c);
  }
  void pick(OrvantaController& controller, Choice c, int row) {
    rows[c] = row;
    if (c == Choice::ScreenSize)
      controller.setScreenSize(true);
    else if (c == Choice::FrameRate)
      controller.setFrameRate(true);
    else
      controller.setOutput();
  }
  void typeOutput(OrvantaController& controller, OutputField f, const std::string& newText) {
    outputTexts[f] = newText;
    controller.outputTextEdited(f);
  }
  void editMusic(OrvantaController& controller, const video::MusicSettings& m) {
    music = m;
    controller.musicEdited();
  }

  std::map<TextControl, std::string> texts;
  std::map<TextControl, bool> editable;
  std::map<Choice, int> rows;
  std::map<Button, bool> enabled;
  std::map<OutputField, std::string> outputTexts;
  std::map<OutputField, bool> outputEditable;
  int quality = 17;
  video::MusicSettings music;
  std::optional<TextControl> focused;
  bool autoChecked = true;
  bool modified = false;
  Tab tab = Tab::Texts;
  std::string errorMessage, title;
  int32_t imageWidth = 0, imageHeight = 0;
  int broughtToFront = 0;
  // Answers of the file panels in order; none is a cancel.
  std::deque<std::optional<std::string>> panelAnswers;
  // The project files read or saved, in order (the recent files).
  std::vector<std::string> filesUsed;
  int panelsShown = 0;

 private:
  // One queue serves all six panels, so answers must be queued in the order the panels will open.
  // A panel opened with the queue empty counts as cancelled, so an unexpected one cannot block a
  // test, but panelsShown still counts it.
  std::optional<std::string> next() {
    panelsShown++;
    if (panelAnswers.empty()) return std::nullopt;
    auto answer = panelAnswers.front();
    panelAnswers.pop_front();
    return answer;
  }
};

class FakeToolkit : public HeadlessToolkit {
 public:
  explicit FakeToolkit(FakeControlWindow& w) : window(w) {}
  void enableControls(bool e) override {
    HeadlessToolkit::enableControls(e);
    if (controller) controller->enableControls(e);
  }
  std::string destinationText() override {
    return controller ? controller->renderDestination() : window.text(TextControl::Destination);
  }
  void setStatusText(const std::string& text) override {
    HeadlessToolkit::setStatusText(controller ? controller->renderStatusText(text) : text);
  }
  // The message as the panel's text, its detail and kind beside it.
  void messagePanel(PanelKind kind, const std::string& title, const std::string& message,
                    const std::string& detail) override {
    alertPanel(title, message);
    details.push_back(detail);
    kinds.push_back(kind);
  }
  // The desktop's quit goes through the controller's questions.
  void quit(int code) override {
    quitAsked++;
    if (!controller || controller->applicationShouldTerminate()) HeadlessToolkit::quit(code);
  }

  FakeControlWindow& window;
  OrvantaController* controller = nullptr;
  int quitAsked = 0;
  std::vector<std::string> details;  // of the one-button panels, in order
  std::vector<PanelKind> kinds;
};

}  // namespace ui::testing
