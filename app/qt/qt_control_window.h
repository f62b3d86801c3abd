// The main window in Qt Widgets. Its panel holds a "Texts" tab with the
// seven texts, a "Settings" tab with frame size, frame rate, the output
// (frame files into the destination folder or one video file, its quality
// and music) and the starfield, and below them the error line, the Go
// button, the progress bar with its two colour bars and the status line.
// The picture is a dock beside it that can float on a screen of its own and
// dock back. The File, Edit, View, Playback and Help menus carry the program's
// commands with their shortcuts. Everything the user does goes to the
// controller; what the controller sets comes back through ui::ControlWindow.
// Size, position, docking and the split are remembered (QSettings).
#pragma once
#include <QMainWindow>
#include <array>
#include <functional>

#include "app/control_window.h"
#include "app/controller.h"
#include "app/qt/qt_music_panel.h"
#include "app/transport.h"
#include "app/view_line_breaks.h"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QProgressBar;
class QPushButton;
class QDockWidget;
class QMenu;
class QTabWidget;
class QUrl;

namespace qtui {

class FieldEdit;
class FontChooser;
class ViewEdit;
class QualityBox;
class PictureView;
class QtTransportBar;
class ColorBars;

class QtControlWindow : public QMainWindow, public ui::ControlWindow {
 public:
  QtControlWindow();
  void setController(ui::OrvantaController* controller);

  // The quit path (the Quit command and closing this window).
  std::function<void()> onQuit;
  // Opens a help page in the desktop's browser.
  std::function<void(const QUrl& page)> openPage;

  // ui::ControlWindow
  std::string text(ui::TextControl control) override;
  void setText(ui::TextControl control, const std::string& text) override;
  void setEditable(ui::TextControl control, bool editable) override;
  bool hasFocus(ui::TextControl control) override;
  void focusAndSelectAll(ui::TextControl control) override;
  int selectedRow(ui::Choice choice) override;
  void selectRow(ui::Choice choice, int row) override;
  bool starfieldAutoChecked() override;
  void setStarfieldAutoChecked(bool checked) override;
  void setEnabled(ui::Button button, bool enabled) override;
  void showTab(ui::Tab tab) override;
  void setErrorMessage(const std::string& message) override;
  void setWindowTitle(const std::string& title) override;
  void setModified(bool modified) override;
  void projectFileUsed(const std::string& path) override;
  void resizeImageWindow(int32_t width, int32_t height) override;
  void bringWindowsToFront() override;
  std::optional<std::string> chooseProjectToOpen() override;
  std::optional<std::string> chooseProjectToSave() override;
  std::optional<std::string> chooseStarfieldImage() override;
  std::optional<std::string> chooseDestinationFolder() override;
  std::optional<std::string> chooseVideoFile() override;
  std::optional<std::string> chooseMusicFile() override;
  std::string outputText(ui::OutputField field) override;
  void setOutputText(ui::OutputField field, const std::string& text) override;
  void setOutputEditable(ui::OutputField field, bool editable) override;
  int videoQuality() override;
  video::MusicSettings musicSettings() override;
  void setMusicSettings(const video::MusicSettings& settings) override;
  void setFontChoices(const fonts::FontChoice& intro, const fonts::FontChoice& crawl) override;

  PictureView& picture() const { return *pictureView; }
  QtTransportBar& transportBar() const { return *transport; }
  // The player behind the transport bar and the Playback menu; none leaves
  // them disabled.
  void setTransport(ui::Transport* player);
  // Playback is not offered during a full render.
  void setPlaybackEnabled(bool enabled);
  bool playbackOffered() const { return playbackEnabled; }
  QDockWidget* pictureDock() const { return dock; }

  // What the window remembers between runs: written on quitting, read once
  // when the window is first shown. A remembered place on a screen that is
  // no longer there, or is smaller now, is brought onto the screen.
  void saveWindowState() const;
  void restoreWindowState();
  // Keeps the whole window on its screen's available area.
  void fitOnScreen();

  // The recent-files list, most recent first.
  QStringList recentFiles() const;

  // The render outlets.
  void setGoButtonTitle(const QString& title);
  void setProgressValue(double percent);
  void showProgress(bool visible, double colorBarShare);
  void setStatusText(const QString& text);

  // For the tests: the widget of a text control, the menu actions.
  QWidget* widget(ui::TextControl control) const;
  QLineEdit* outputWidget(ui::OutputField field) const;
  QAbstractButton* outputButton(int row) const;
  QSpinBox* qualityBox() const;
  FontChooser* fontChooser(fonts::ChosenText text) const {
    return text == fonts::ChosenText::Intro ? introFont : crawlFont;
  }
  QPushButton* goButtonWidget() const { return goButton; }
  QAction* undoAction() const { return undoCommand; }
  QAction* saveAction() const { return saveCommand; }
  QAction* action(const QString& objectName) const;
  QMenu* recentMenu() const { return recent; }
  QProgressBar* progressBar() const { return progress; }
  QLabel* statusLabel() const { return statusLine; }
  QLabel* errorLabel() const { return errorLine; }
  QWidget* colorBarsWidget() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The transport's single keys give way to a focused control that uses
  // them itself (typing, a radio choice's arrows, a button's space bar).
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QWidget* buildTextsTab();
  QWidget* buildSettingsTab();
  QWidget* buildOutputBox(QWidget* page);
  void buildMenus();
  void addToolTips();
  void buildViewMenu();
  void buildPlaybackMenu();
  // A text or a setting changed by the user, made by `edit`: with the
  // player holding the engine it pauses first and then redraws its frame;
  // else the preview follows the edit.
  void userEdit(const std::function<void()>& edit);
  void buildHelpMenu();
  // Cut, Copy, Paste and Select All on the text field with the focus.
  void editFocused(void (*lineEdit)(QLineEdit*), void (*textView)(ViewEdit*));
  void fillRecentMenu();
  FieldEdit* field(ui::TextControl control);
  QButtonGroup* group(ui::Choice choice) const;
  ViewEdit* view(ui::TextControl control) const;
  void connectControl(ui::TextControl control);

  PictureView* pictureView = nullptr;
  QtTransportBar* transport = nullptr;
  QList<QAction*> playbackActions;
  bool playbackEnabled = true;
  QDockWidget* dock = nullptr;
  QMenu* recent = nullptr;
  ui::OrvantaController* controller = nullptr;
  std::array<QWidget*, ui::TextControlCount> controls{};
  views::ViewLineBreaks introBreaks, crawlBreaks;
  bool settingText = false;  // a view's text set by the program, not typed
  bool placed = false;  // shown once, with its remembered or first place

  QTabWidget* tabs = nullptr;
  QButtonGroup* screenSizes = nullptr;
  QButtonGroup* frameRates = nullptr;
  QCheckBox* starfieldAuto = nullptr;
  QPushButton* starfieldChoose = nullptr;
  QPushButton* destinationChoose = nullptr;
  QButtonGroup* outputs = nullptr;
  FieldEdit* videoFile = nullptr;
  FieldEdit* musicFile = nullptr;
  QPushButton* videoChoose = nullptr;
  QPushButton* musicChoose = nullptr;
  QualityBox* quality = nullptr;
  // The project's music, in its group on the Settings tab.
  QtMusicPanel* musicPanel = nullptr;
  FontChooser* introFont = nullptr;
  FontChooser* crawlFont = nullptr;
  QPushButton* goButton = nullptr;
  QLabel* errorLine = nullptr;
  QLabel* statusLine = nullptr;
  QProgressBar* progress = nullptr;
  ColorBars* colorBars = nullptr;
  QAction* openCommand = nullptr;
  QAction* saveCommand = nullptr;
  QAction* saveAsCommand = nullptr;
  QAction* undoCommand = nullptr;
  QAction* redoCommand = nullptr;
};

}  // namespace qtui
