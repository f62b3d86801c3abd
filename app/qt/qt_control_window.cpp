/*
 * Builds the main window from Qt widgets and stands between them and a controller, which decides
 * what edits, buttons and menu commands do. The constructor creates the widgets, and setController
 * afterwards connects their signals. User changes that the drawing engine may be reading pass
 * through userEdit, which stops the player first and redraws afterwards. In the other direction
 * the controller reads and sets the widgets through small accessors, whose changes are kept from
 * coming back as user edits. Playback has its own path, from the menu entries through the
 * transport bar to the player.
 */
#include "app/qt/qt_control_window.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/qt/qt_font_chooser.h"
#include "app/qt/qt_picture_view.h"
#include "app/qt/qt_transport_bar.h"
#include "app/settings_validation.h"
#include "app/qt/qt_text_controls.h"
#include "core/resources.h"
#include "output/video_writer.h"

namespace qtui {

using ui::TextControl;

// Two bars side by side: the part of the sequence before the crawl starts
// and the crawl's part, under the progress bar.
class ColorBars : public QWidget {
 public:
  using QWidget::QWidget;
  // The share is a fraction of the width, from 0 to 1. update() only schedules a repaint, so
  // several calls in a row may end in one painting.
  void setShare(double s) {
    share = s;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Rounded to the nearest pixel: a share of 0.25 at a width of 301 gives 75.75, cut to 75. The
    // second bar starts at that same 75 and takes the remaining 226, so there is neither gap nor
    // overlap.
    const int first = int(share * width() + 0.5);
    painter.fillRect(0, 0, first, height(), QColor(46, 90, 172));
    painter.fillRect(first, 0, width() - first, height(), QColor(255, 223, 0));
  }

 private:
  double share = 0;
};

namespace {

// A label's position here becomes its button's id and so the row that selectedRow returns.
// Reordering the list changes what a row means, and a new entry also needs the loop in
// buildSettingsTab extended.
const char* const ScreenSizeLabels[] = {
    "320 \u00D7 136",          "480 \u00D7 204",          "640 \u00D7 272",
    "720 \u00D7 480 (363 used)", "720 \u00D7 576 (436 used)", "1280 \u00D7 720 (545 used)",
    "1920 \u00D7 1080 (817 used)", "Custom"};
// Positions are button ids here too, and the loop that makes the buttons counts to four.
const char* const FrameRateLabels[] = {"24", "25", "29.97", "Custom"};

// Qt reads the std::string as UTF-8, the same encoding toStdString gives on the way back.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Below ten, so that an entry's number in the recent menu is a single digit and can serve as its
// Alt key.
constexpr int RecentFileCount = 8;

// A tab's page scrolls rather than making the window taller than a small
// screen.
QScrollArea* scrolling(QWidget* page) {
  auto* area = new QScrollArea;
  area->setWidget(page);
  // The page follows the area's width. Without this it would keep its own size, and with the
  // horizontal bar switched off below its right edge could not be reached.
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  // A scroll area takes the focus by default, which would put an extra stop into the Tab order
  // before the page's fields.
  area->setFocusPolicy(Qt::NoFocus);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return area;
}

}  // namespace

// The order matters: the menus use the dock, the picture view and the transport bar, and the tool
// tips need the text controls, so both come after the layout. The controller is not set yet, which
// is why the menu slots test for it when they run.
QtControlWindow::QtControlWindow()
    : openPage([](const QUrl& page) { QDesktopServices::openUrl(page); }) {
  setObjectName("main");
  // This is the class's own setWindowTitle, which adds the modified mark and the program's name.
  setWindowTitle("Untitled");
  // A text that cannot be edited now (a preset size, during a render) looks
  // it.
  setStyleSheet(
      "QLineEdit[readOnly=\"true\"], QPlainTextEdit[readOnly=\"true\"] {"
      " background: palette(window); color: palette(dark); }");
  setAcceptDrops(true);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  // Each label's Alt key is unique among what shows at once (the menus, the
  // tabs and one page; a hidden page's labels do not answer) and leaves the
  // menus' letters to the menus.
  tabs = new QTabWidget(central);
  // showTab relies on this order: the texts are index 0 and the settings index 1.
  tabs->addTab(scrolling(buildTextsTab()), "Te&xts");
  tabs->addTab(scrolling(buildSettingsTab()), "Se&ttings");
  layout->addWidget(tabs, 1);

  errorLine = new QLabel(central);
  errorLine->setWordWrap(true);
  errorLine->setStyleSheet("color: #b00000;");
  goButton = new QPushButton("Go", central);
  goButton->setDefault(false);
  auto* goRow = new QHBoxLayout;
  goRow->addWidget(errorLine, 1);
  goRow->addWidget(goButton);
  layout->addLayout(goRow);

  progress = new QProgressBar(central);
  // Hundredths of a percent, the unit setProgressValue converts to.
  progress->setRange(0, 10000);
  progress->setTextVisible(false);
  colorBars = new ColorBars(central);
  colorBars->setFixedHeight(6);
  statusLine = new QLabel("Idle", central);
  layout->addWidget(progress);
  layout->addWidget(colorBars);
  layout->addWidget(statusLine);
  // The bars keep their room while hidden, so that a render neither grows
  // the window nor leaves it grown; a long status line is cut rather than
  // widening it.
  for (QWidget* bar : {static_cast<QWidget*>(progress), static_cast<QWidget*>(colorBars)}) {
    QSizePolicy policy = bar->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    bar->setSizePolicy(policy);
  }
  statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  showProgress(false, 0);
  setCentralWidget(central);

  dock = new QDockWidget("Picture", this);
  // saveState and restoreState recognise a dock by its object name. Another name here would make
  // the stored layout lose the dock's place.
  dock->setObjectName("picture");
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                    QDockWidget::DockWidgetClosable);
  auto* pictureArea = new QWidget(dock);
  auto* pictureLayout = new QVBoxLayout(pictureArea);
  pictureLayout->setContentsMargins(0, 0, 0, 0);
  pictureLayout->setSpacing(0);
  pictureView = new PictureView(pictureArea);
  // The dock's title says which size is shown, scaled or not.
  pictureView->onScaleChanged = [this] {
    dock->setWindowTitle("Picture \u2014 " + pictureView->scaleText());
  };
  transport = new QtTransportBar(pictureArea);
  // What the player refuses appears in the same line as the controller's errors.
  transport->onRefused = [this](const std::string& message) { setErrorMessage(message); };
  pictureLayout->addWidget(pictureView, 1);
  pictureLayout->addWidget(transport);
  dock->setWidget(pictureArea);
  addDockWidget(Qt::RightDockWidgetArea, dock);

  buildMenus();
  addToolTips();
  // Installed on the application rather than on this window, so that eventFilter sees the keys of
  // the fields inside the tabs and of a floating picture as well.
  qApp->installEventFilter(this);
  // Only a starting size: restoreWindowState chooses the real one when the window is first brought
  // to the front.
  resize(1200, 640);
  }

// Builds the page of texts and enters each field in controls under its TextControl value, which is
// how the accessors find it later. addRow makes the field its label's buddy, so the label's Alt
// key moves the focus there.
QWidget* QtControlWindow::buildTextsTab() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto addField = [&](TextControl c, const char* label) {
    auto* edit = new FieldEdit(page);
    controls[int(c)] = edit;
    form->addRow(label, edit);
  };
  auto addView = [&](TextControl c, const char* label, int lines, bool grows) {
    auto* edit = new ViewEdit(page);
    // With a line spacing of 17 pixels the three-line intro gets a minimum of 17 * 3 + 12 = 63 and
    // a maximum of 17 * 4 + 12 = 80. The crawl has no maximum and takes the height left over.
    edit->setMinimumHeight(edit->fontMetrics().lineSpacing() * lines + 12);
    if (!grows) edit->setMaximumHeight(edit->fontMetrics().lineSpacing() * (lines + 1) + 12);
    controls[int(c)] = edit;
    form->addRow(label, edit);
  };
  addField(TextControl::Distributor, "&Distributor:");
  addField(TextControl::DistInfo, "Distributor &information:");
  addField(TextControl::FilmCo, "Fil&m company:");
  addField(TextControl::FilmCoInc, "Film company &suffix:");
  addView(TextControl::Intro, "I&ntro:", 3, false);
  addField(TextControl::Title, "Tit&le:");
  addView(TextControl::Crawl, "&Crawl:", 10, true);
  // Walks the enum from 0 to Crawl, so the texts of this page must be its first values, without a
  // gap, and their entries in controls must be filled before this loop.
  for (int i = 0; i + 1 <= int(TextControl::Crawl); i++)
    QWidget::setTabOrder(controls[i], controls[i + 1]);
  return page;
}

// Builds the boxes from top to bottom and sets the Tab order once at the end, since that needs
// widgets from several boxes. The starting values in the fields agree with the buttons checked
// here.
QWidget* QtControlWindow::buildSettingsTab() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);

  auto* sizeBox = new QGroupBox("Frame size", page);
  auto* sizeLayout = new QHBoxLayout(sizeBox);
  // Two columns of four, read down: the window stays short enough for a
  // laptop screen.
  auto* sizeRows = new QGridLayout;
  screenSizes = new QButtonGroup(this);
  for (int row = 0; row < 8; row++) {
    auto* button = new QRadioButton(ScreenSizeLabels[row], sizeBox);
    screenSizes->addButton(button, row);
    // Remainder and quotient turn the row into a grid place: row 5 goes to grid row 1, column 1,
    // directly under row 4.
    sizeRows->addWidget(button, row % 4, row / 4);
  }
  // Checked from the start, so that selectedRow has an answer before the user clicks. The 320, 136
  // and 136 in the fields below are this preset's numbers.
  screenSizes->button(0)->setChecked(true);
  sizeLayout->addLayout(sizeRows);
  auto* sizeFields = new QFormLayout;
  for (auto [c, label, value] : {std::tuple{TextControl::Width, "W&idth:", "320"},
                                 std::tuple{TextControl::Height, "Hei&ght:", "136"},
                                 std::tuple{TextControl::HeightUsed, "Height &used:", "136"}}) {
    auto* edit = new FieldEdit(value, sizeBox);
    // Read-only because a preset is chosen at first; setEditable is the way to open the fields.
    edit->setReadOnly(true);
    controls[int(c)] = edit;
    sizeFields->addRow(label, edit);
  }
  sizeLayout->addLayout(sizeFields);
  layout->addWidget(sizeBox);

  auto* rateBox = new QGroupBox("Frame rate", page);
  auto* rateLayout = new QHBoxLayout(rateBox);
  frameRates = new QButtonGroup(this);
  for (int row = 0; row < 4; row++) {
    auto* button = new QRadioButton(FrameRateLabels[row], rateBox);
    frameRates->addButton(button, row);
    rateLayout->addWidget(button);
  }
  frameRates->button(0)->setChecked(true);
  auto* rate = new FieldEdit("24", rateBox);
  rate->setReadOnly(true);
  controls[int(TextControl::FrameRate)] = rate;
  // In a plain row nothing ties a label to its field, so the buddy is set by hand. Without it the
  // Alt key would not reach the rate.
  auto* rateLabel = new QLabel("F&rames per second:", rateBox);
  rateLabel->setBuddy(rate);
  rateLayout->addWidget(rateLabel);
  rateLayout->addWidget(rate);
  layout->addWidget(rateBox);

  // Also creates the output buttons and path fields that the Tab order at the end of this method
  // refers to, so it has to run before that list is made.
  layout->addWidget(buildOutputBox(page));

  auto* musicBox = new QGroupBox("Music", page);
  auto* musicLayout = new QVBoxLayout(musicBox);
  musicPanel = new QtMusicPanel(musicBox);
  // The group box's own layout already leaves a margin; the panel's would double it.
  musicPanel->layout()->setContentsMargins(0, 0, 0, 0);
  musicLayout->addWidget(musicPanel);
  layout->addWidget(musicBox);

  auto* starBox = new QGroupBox("Starfield", page);
  auto* starForm = new QFormLayout(starBox);
  auto* starfield = new FieldEdit(starBox);
  starfield->setReadOnly(true);
  controls[int(TextControl::Starfield)] = starfield;
  starfieldChoose = new QPushButton("Choose\u2026", starBox);
  // Disabled to match the automatic starfield, which is checked a few lines below.
  starfieldChoose->setEnabled(false);
  auto* starfieldRow = new QHBoxLayout;
  starfieldRow->addWidget(starfield, 1);
  starfieldRow->addWidget(starfieldChoose);
  // The row is a layout and not a single widget, so the form cannot choose the buddy itself.
  auto* starfieldLabel = new QLabel("St&arfield image:", starBox);
  starfieldLabel->setBuddy(starfield);
  starForm->addRow(starfieldLabel, starfieldRow);
  starfieldAuto = new QCheckBox("Automatic &starfield", starBox);
  starfieldAuto->setChecked(true);
  starForm->addRow("", starfieldAuto);
  layout->addWidget(starBox);

  auto* fontBox = new QGroupBox("Fonts", page);
  auto* fontForm = new QFormLayout(fontBox);
  // One listing of the installed faces for both choosers.
  const std::vector<fonts::InstalledFace> faces = fonts::installedFaces();
  introFont = new FontChooser(faces, fontBox);
  crawlFont = new FontChooser(faces, fontBox);
  fontForm->addRow("Intro font:", introFont);
  fontForm->addRow("Crawl font:", crawlFont);
  layout->addWidget(fontBox);
  // Takes up the spare height, so the boxes stay together at the top instead of spreading over a
  // tall page.
  layout->addStretch(1);

  // Top to bottom, then left to right within a row.
  QList<QWidget*> order = {screenSizes->button(0)};
  for (TextControl c : {TextControl::Width, TextControl::Height, TextControl::HeightUsed})
    order << controls[int(c)];
  order << frameRates->button(0) << controls[int(TextControl::FrameRate)] << outputs->button(0)
        << controls[int(TextControl::Destination)] << destinationChoose << videoFile
        << videoChoose << quality << musicFile << musicChoose << musicPanel->fileEdit()
        << musicPanel->chooseButton() << musicPanel->offsetBox() << musicPanel->fadeInBox()
        << musicPanel->fadeOutBox() << musicPanel->volumeBox() << starfield << starfieldChoose
        << starfieldAuto;
  for (FontChooser* chooser : {introFont, crawlFont})
    order << chooser->familyBox() << chooser->styleBox();
  // setTabOrder puts its second widget right after its first, so the chain must be built from
  // front to back.
  for (int i = 0; i + 1 < order.size(); i++) QWidget::setTabOrder(order[i], order[i + 1]);
  return page;
}

// Builds the box that says where the result goes. The buttons' ids are the Row constants, so the
// controller's rows and these buttons agree whatever their order on screen.
QWidget* QtControlWindow::buildOutputBox(QWidget* page) {
  auto* box = new QGroupBox("Output", page);
  auto* form = new QFormLayout(box);
  auto* kinds = new QHBoxLayout;
  outputs = new QButtonGroup(this);
  for (auto [row, label] : {std::pair{ui::BmpFramesRow, "&BMP frames"},
                            std::pair{ui::PngFramesRow, "&PNG frames"},
                            std::pair{ui::VideoFileRow, "&Video file"}}) {
    auto* button = new QRadioButton(label, box);
    outputs->addButton(button, row);
    kinds->addWidget(button);
  }
  outputs->button(ui::BmpFramesRow)->setChecked(true);
  kinds->addStretch(1);
  form->addRow(kinds);

  // A path field with its "Choose…" button, under a label with a mnemonic.
  auto pathRow = [&](const char* label, FieldEdit* edit, QPushButton*& choose) {
    // choose is a reference to a member pointer, so the button made here is stored in
    // destinationChoose, videoChoose or musicChoose. Those members are not usable before their
    // pathRow call.
    choose = new QPushButton("Choose\u2026", box);
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(choose);
    auto* name = new QLabel(label, box);
    name->setBuddy(edit);
    form->addRow(name, row);
  };
  auto* destination = new FieldEdit("./frames", box);
  controls[int(TextControl::Destination)] = destination;
  pathRow("&Destination folder:", destination, destinationChoose);
  videoFile = new FieldEdit(box);
  videoFile->setPlaceholderText("titles.mp4, .mov or .mkv");
  pathRow("Video fi&le:", videoFile, videoChoose);

  quality = new QualityBox(box);
  // 0 to 51 is the CRF scale of 8-bit H.264; the hint and the tool tip name the same limits and
  // must change with it.
  quality->setRange(0, 51);
  quality->setValue(video::DefaultCrf);
  auto* qualityRow = new QHBoxLayout;
  qualityRow->addWidget(quality);
  auto* qualityHint = new QLabel(
      QString("H.264 (.mp4) only: 0 is best, 51 smallest; %1 looks lossless").arg(video::DefaultCrf),
      box);
  qualityHint->setEnabled(false);  // a hint, in the muted colour
  qualityRow->addWidget(qualityHint, 1);
  auto* qualityLabel = new QLabel("&Quality (CRF):", box);
  qualityLabel->setBuddy(quality);
  form->addRow(qualityLabel, qualityRow);

  musicFile = new FieldEdit(box);
  musicFile->setPlaceholderText("none");
  pathRow("&Music:", musicFile, musicChoose);

  // Until the controller says otherwise: BMP frames into the folder.
  for (FieldEdit* edit : {videoFile, musicFile}) edit->setReadOnly(true);
  for (QWidget* w : {static_cast<QWidget*>(videoChoose), static_cast<QWidget*>(musicChoose),
                     static_cast<QWidget*>(quality)})
    w->setEnabled(false);
  return box;
}

// Builds the menu bar. File and Edit are made here and the other menus by their own methods, in
// the order they stand on the bar. Since the controller arrives later, the slots look it up when
// they run and do nothing without one.
void QtControlWindow::buildMenus() {
  // Ties a menu entry to a Command and the controller method that carries it out. The Command is
  // what commandEnabled is asked about, so the two must belong together.
  auto command = [this](QMenu* menu, const QString& title, QList<QKeySequence> keys,
                        ui::Command which, void (ui::OrvantaController::*handler)()) {
    QAction* action = menu->addAction(title);
    action->setShortcuts(keys);
    // The floating picture and the start-up notice take the shortcuts too.
    action->setShortcutContext(Qt::ApplicationShortcut);
    connect(action, &QAction::triggered, this, [this, which, handler] {
      // Called through a local copy: for a member-function-pointer call on
      // `this->controller`, GCC 12's -fsanitize=vptr check of `this` reads,
      // for a non-virtual function, a register only the virtual path sets,
      // and reports a null or invalid window although there is none.
      ui::OrvantaController* target = controller;
      // Asked again here although the open menu greys its entries: a shortcut can arrive while the
      // menu is closed, when these actions are enabled regardless of whether they apply.
      if (target && target->commandEnabled(which)) (target->*handler)();
    });
    return action;
  };
  QMenu* file = menuBar()->addMenu("&File");
  openCommand = command(file, "&Open\u2026", {QKeySequence(Qt::CTRL | Qt::Key_O)},
                        ui::Command::Open, &ui::OrvantaController::handleOpen);
  saveCommand = command(file, "&Save", {QKeySequence(Qt::CTRL | Qt::Key_S)}, ui::Command::Save,
                        &ui::OrvantaController::handleSave);
  saveAsCommand =
      command(file, "Save &As\u2026", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
              ui::Command::SaveAs, &ui::OrvantaController::handleSaveAs);
  file->addSeparator();
  recent = file->addMenu("Open &Recent");
  connect(recent, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
  // Filled at once so that the submenu starts out disabled when there are no files. A disabled
  // submenu does not open and so gets no aboutToShow, which is why projectFileUsed refills it as
  // well.
  fillRecentMenu();
  file->addSeparator();
  QAction* quit = file->addAction("&Quit");
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit->setShortcutContext(Qt::ApplicationShortcut);
  // Quitting does not ask commandEnabled; the decision is left to onQuit, as it is when the window
  // is closed.
  connect(quit, &QAction::triggered, this, [this] {
    if (onQuit) onQuit();
  });

  QMenu* edit = menuBar()->addMenu("&Edit");
  // The object names are what action() searches for, so code that looks up an entry depends on
  // them and not on the visible titles.
  openCommand->setObjectName("open");
  saveCommand->setObjectName("save");
  saveAsCommand->setObjectName("saveAs");
  undoCommand = command(edit, "&Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, ui::Command::Undo,
                        &ui::OrvantaController::handleUndo);
  redoCommand = command(edit, "&Redo",
                        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                         QKeySequence(Qt::CTRL | Qt::Key_Y)},
                        ui::Command::Redo, &ui::OrvantaController::handleRedo);
  undoCommand->setObjectName("undo");
  redoCommand->setObjectName("redo");

  edit->addSeparator();
  // The standard editing commands act on the text field with the focus,
  // through the field itself, so a cut or a paste is an edit the controller
  // records like typing.
  auto fieldCommand = [this, edit](const QString& title, const QString& name,
                                   QKeySequence::StandardKey key, void (*line)(QLineEdit*),
                                   void (*view)(ViewEdit*)) {
    // The entry carries two functions, one for single-line fields and one for views; editFocused
    // picks by the widget that has the focus when the entry is triggered.
    QAction* action = edit->addAction(title);
    action->setObjectName(name);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, [this, line, view] { editFocused(line, view); });
  };
  fieldCommand("Cu&t", "cut", QKeySequence::Cut, [](QLineEdit* e) { e->cut(); },
               [](ViewEdit* e) { e->cut(); });
  fieldCommand("&Copy", "copy", QKeySequence::Copy, [](QLineEdit* e) { e->copy(); },
               [](ViewEdit* e) { e->copy(); });
  fieldCommand("&Paste", "paste", QKeySequence::Paste, [](QLineEdit* e) { e->paste(); },
               [](ViewEdit* e) { e->paste(); });
  fieldCommand("Select &All", "selectAll", QKeySequence::SelectAll,
               [](QLineEdit* e) { e->selectAll(); }, [](ViewEdit* e) { e->selectAll(); });

  buildViewMenu();
  buildPlaybackMenu();
  buildHelpMenu();

  // The entries show whether they apply; the shortcuts stay live and the
  // controller checks again.
  auto grey = [this] {
    // Without a controller there is nobody to ask, and the entries stay enabled.
    if (!controller) return;
    openCommand->setEnabled(controller->commandEnabled(ui::Command::Open));
    saveCommand->setEnabled(controller->commandEnabled(ui::Command::Save));
    saveAsCommand->setEnabled(controller->commandEnabled(ui::Command::SaveAs));
    undoCommand->setEnabled(controller->commandEnabled(ui::Command::Undo));
    redoCommand->setEnabled(controller->commandEnabled(ui::Command::Redo));
  };
  // Qt ignores the shortcut of a disabled action. If Undo stayed grey after the menu closed,
  // Ctrl+Z would remain dead even after a new edit had made it possible, so the five are enabled
  // again.
  auto ungrey = [this] {
    for (QAction* a : {openCommand, saveCommand, saveAsCommand, undoCommand, redoCommand})
      a->setEnabled(true);
  };
  for (QMenu* menu : {file, edit}) {
    connect(menu, &QMenu::aboutToShow, this, grey);
    connect(menu, &QMenu::aboutToHide, this, ungrey);
  }
}

// Sets the tool tips in one place, after the tabs exist. The limits and ranges are taken from
// controlInfo and the settings constants, so the tips follow when those change.
void QtControlWindow::addToolTips() {
  auto limited = [](TextControl c, const QString& what) {
    return QString("%1; up to %2 characters").arg(what).arg(ui::controlInfo(c).limit);
  };
  const std::pair<TextControl, QString> texts[] = {
      {TextControl::Distributor, limited(TextControl::Distributor,
                                         "The distributor's name, shown large on its monument")},
      {TextControl::DistInfo,
       limited(TextControl::DistInfo, "The line under the distributor's name")},
      {TextControl::FilmCo, limited(TextControl::FilmCo, "The film company's name")},
      {TextControl::FilmCoInc,
       limited(TextControl::FilmCoInc, "The small word after the film company's name")},
      {TextControl::Intro, limited(TextControl::Intro, "The lines shown before the title")},
      {TextControl::Title, limited(TextControl::Title, "The film's title")},
      {TextControl::Crawl,
       limited(TextControl::Crawl, "The text that rolls away; an empty line starts a paragraph")},
      {TextControl::Width, QString("The frame's width in pixels, %1 to %2; editable with "
                                   "\u201CCustom\u201D")
                               .arg(settings::MinWidth)
                               .arg(settings::MaxWidth)},
      {TextControl::Height, QString("The frame's height in pixels, %1 to %2; editable with "
                                    "\u201CCustom\u201D")
                                .arg(settings::MinHeight)
                                .arg(settings::MaxHeight)},
      {TextControl::HeightUsed,
       QString("The rows of the frame the picture uses, %1 to %2 and no more than the height; "
               "the rest is black bars")
           .arg(settings::MinHeightUsed)
           .arg(settings::MaxHeightUsed)},
      {TextControl::FrameRate, QString("Frames per second, %1 to %2; editable with "
                                       "\u201CCustom\u201D")
                                   .arg(settings::MinFrameRate)
                                   .arg(settings::MaxFrameRate)},
      {TextControl::Destination, "The folder the frame files are written into"},
      {TextControl::Starfield, "The picture used as the starfield instead of the automatic one"},
  };
  // The lookup goes through controls, so a text control named in the list must already have been
  // built.
  for (const auto& [control, tip] : texts) widget(control)->setToolTip(tip);
  for (QAbstractButton* b : screenSizes->buttons())
    b->setToolTip("The frame's size: width \u00D7 height, with the rows the picture uses");
  for (QAbstractButton* b : frameRates->buttons())
    b->setToolTip("Frames per second of the sequence");
  outputs->button(ui::BmpFramesRow)->setToolTip("Numbered BMP files in the destination folder");
  outputs->button(ui::PngFramesRow)->setToolTip("Numbered PNG files in the destination folder");
  outputs->button(ui::VideoFileRow)->setToolTip("One video file: H.264, ProRes or FFV1 by its suffix");
  videoFile->setToolTip("The video file to write: .mp4, .mov or .mkv");
  quality->setToolTip(QString("H.264 quality (CRF), 0 to 51: 0 is best, 51 smallest; %1 looks "
                              "lossless")
                          .arg(video::DefaultCrf));
  musicFile->setToolTip("A sound file laid under the video, cut to its length; none for silence");
  for (QPushButton* b : {destinationChoose, videoChoose, musicChoose, starfieldChoose})
    b->setToolTip("Chooses the file or folder in a panel");
  starfieldAuto->setToolTip("Draws the stars itself; off, the starfield image is used");
  // A field and a style box for each font: the inserted word is all that differs between the two
  // pairs of tips.
  for (auto [chooser, what] : {std::pair{introFont, "intro"}, std::pair{crawlFont, "crawl"}}) {
    chooser->familyBox()->setToolTip(
        QString("The installed font family the %1 is drawn in; \u201CShipped font\u201D for "
                "titlegen's own. Characters the family lacks come from the shipped font")
            .arg(what));
    chooser->styleBox()->setToolTip(QString("The style of the %1's font family").arg(what));
  }
  goButton->setToolTip("Renders the whole sequence to the chosen output; during a render, stops it");
}

// Builds the entries that move the preview and arrange the picture. The checkable ones act on
// toggled, so setting them from code has the same effect as a click.
void QtControlWindow::buildViewMenu() {
  QMenu* view = menuBar()->addMenu("Vie&w");
  // The preview follows the text being edited: each choice puts the focus
  // in its text, so the picture and the field agree.
  QMenu* previews = view->addMenu("Pre&view");
  for (auto [title, name, control] :
       {std::tuple{"&Distributor", "previewDistributor", TextControl::Distributor},
        std::tuple{"&Film Company", "previewFilmCompany", TextControl::FilmCo},
        std::tuple{"&Intro", "previewIntro", TextControl::Intro},
        std::tuple{"&Title", "previewTitle", TextControl::Title},
        std::tuple{"&Crawl", "previewCrawl", TextControl::Crawl}}) {
    QAction* choice = previews->addAction(title);
    choice->setObjectName(name);
    // The tab is shown first, because a field on a hidden page does not get the focus at once.
    // focusGained is called directly as well: if the field already has the focus, setFocus changes
    // nothing and the preview would not follow.
    connect(choice, &QAction::triggered, this, [this, c = control] {
      showTab(ui::Tab::Texts);
      widget(c)->setFocus(Qt::OtherFocusReason);
      if (controller) controller->focusGained();
    });
  }
  view->addSeparator();
  // The dock supplies this action and keeps its check mark in step with its visibility, also when
  // the dock is closed by its own button.
  QAction* shown = dock->toggleViewAction();
  shown->setText("&Picture");
  shown->setObjectName("showPicture");
  view->addAction(shown);
  QAction* oneToOne = view->addAction("&1:1");
  oneToOne->setObjectName("actualSize");
  oneToOne->setCheckable(true);
  oneToOne->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
  oneToOne->setToolTip("Shows the picture at one frame pixel per screen pixel, with scroll bars "
                       "when it is larger than its room");
  // restoreWindowState relies on toggled here: it only checks the action, and the picture view
  // follows.
  connect(oneToOne, &QAction::toggled, this, [this](bool on) { pictureView->setActualSize(on); });
  QAction* floating = view->addAction("Picture in Its Own &Window");
  floating->setObjectName("floatPicture");
  floating->setCheckable(true);
  connect(floating, &QAction::toggled, this, [this](bool on) {
    // A closed dock is shown first; otherwise choosing this entry would float a picture that
    // nobody sees.
    dock->show();
    dock->setFloating(on);
  });
  // Follows a dock dragged out or put back with the mouse. The two connections do not chase each
  // other, since setChecked with the state already held emits nothing.
  connect(dock, &QDockWidget::topLevelChanged, floating, &QAction::setChecked);
  view->addSeparator();
  QAction* fullScreen = view->addAction("&Full Screen");
  fullScreen->setObjectName("fullScreen");
  fullScreen->setCheckable(true);
  fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
  // Not in the start-up notice, before the window is shown; in the
  // floating picture too.
  dock->addAction(fullScreen);
  connect(fullScreen, &QAction::toggled, this, [this](bool on) {
    // The floating picture goes full screen on its own screen; else the
    // whole window.
    QWidget* target = dock->isFloating() ? static_cast<QWidget*>(dock) : this;
    if (on)
      target->showFullScreen();
    else
      target->showNormal();
  });
}

// Builds the playback entries and gathers them in playbackActions, so that they can be enabled and
// disabled together. It ends by setting no player, which leaves them disabled.
void QtControlWindow::buildPlaybackMenu() {
  QMenu* playback = menuBar()->addMenu("Pla&yback");
  // The single keys reach the transport only where the focus is not in a
  // control that uses them (eventFilter).
  auto add = [this, playback](const QString& title, QList<QKeySequence> keys,
                              std::function<Message(ui::Transport&)> call) {
    QAction* a = playback->addAction(title);
    a->setShortcuts(keys);
    // In the main window and in the picture when it floats.
    a->setShortcutContext(Qt::WindowShortcut);
    dock->addAction(a);
    // The player is looked up by the bar at the time of the click, so an entry keeps working when
    // setTransport brings another one.
    connect(a, &QAction::triggered, this, [this, call] { transport->act(call); });
    playbackActions << a;
    return a;
  };
  add("&Play/Pause", {QKeySequence(Qt::CTRL | Qt::Key_Space)},
      [](ui::Transport& t) { return t.togglePlay(); })
      ->setObjectName("playPause");
  // Space as well, outside the text fields; not a menu entry of its own.
  QAction* space = add("Play/Pause", {QKeySequence(Qt::Key_Space)},
                       [](ui::Transport& t) { return t.togglePlay(); });
  space->setObjectName("playPauseSpace");
  playback->removeAction(space);
  addAction(space);
  playback->addSeparator();
  add("Frame &Back", {QKeySequence(Qt::Key_Left)},
      [](ui::Transport& t) { return t.step(-1); })->setObjectName("frameBack");
  add("Frame &Forward", {QKeySequence(Qt::Key_Right)},
      [](ui::Transport& t) { return t.step(1); })->setObjectName("frameForward");
  add("&Second Back", {QKeySequence(Qt::SHIFT | Qt::Key_Left)},
      [](ui::Transport& t) { return t.stepSecond(-1); })->setObjectName("secondBack");
  add("S&econd Forward", {QKeySequence(Qt::SHIFT | Qt::Key_Right)},
      [](ui::Transport& t) { return t.stepSecond(1); })->setObjectName("secondForward");
  add("To the S&tart", {QKeySequence(Qt::Key_Home)},
      [](ui::Transport& t) { return t.toStart(); })->setObjectName("toStart");
  add("To the E&nd", {QKeySequence(Qt::Key_End)},
      [](ui::Transport& t) { return t.toEnd(); })->setObjectName("toEnd");
  playback->addSeparator();
  add("Shuttle Bac&kwards", {QKeySequence(Qt::Key_J)},
      [](ui::Transport& t) { return t.shuttleBackward(); })->setObjectName("shuttleBackward");
  // The other entries pass on the Message their call returns; here the wrapper supplies an empty
  // one.
  add("Shuttle St&op", {QKeySequence(Qt::Key_K)}, [](ui::Transport& t) -> Message {
    t.shuttleStop();
    return std::nullopt;
  })->setObjectName("shuttleStop");
  add("Shuttle Forw&ards", {QKeySequence(Qt::Key_L)},
      [](ui::Transport& t) { return t.shuttleForward(); })->setObjectName("shuttleForward");
  playback->addSeparator();
  QAction* loop = playback->addAction("&Loop");
  loop->setObjectName("loop");
  loop->setCheckable(true);
  // The menu entry and the bar's box mirror each other. A click on either sets the other once and
  // stops there, because an unchanged check state sends no signal.
  connect(loop, &QAction::toggled, transport->loopBox(), &QCheckBox::setChecked);
  connect(transport->loopBox(), &QCheckBox::toggled, loop, &QAction::setChecked);
  playbackActions << loop;
  setTransport(nullptr);
}

// Null is allowed and means that there is no player. The enabled state is applied again because it
// depends on the player as well as on the flag.
void QtControlWindow::setTransport(ui::Transport* player) {
  transport->setTransport(player);
  setPlaybackEnabled(playbackEnabled);
}

void QtControlWindow::setPlaybackEnabled(bool enabled) {
  playbackEnabled = enabled;
  transport->setPlaybackEnabled(enabled);
  // An entry needs both the permission and a player: with playback enabled but no player set it
  // stays grey. The permission is remembered, so a player that arrives later is enabled by
  // setTransport.
  for (QAction* a : playbackActions) a->setEnabled(enabled && transport->transport());
}

// Runs a change made by the user at a moment when the engine is not drawing for the player. The
// edit has finished when this returns, so the lambdas passed in may use the caller's captures
// freely.
void QtControlWindow::userEdit(const std::function<void()>& edit) {
  ui::Transport* player = transport->transport();
  // The engine reads the texts while it draws: the player's render ends
  // before the change is made.
  const bool held = player && player->holdsEngine();
  if (held) player->stop();
  edit();
  // Only a player that was interrupted draws again, now with the changed texts; otherwise the
  // player is left as it was.
  if (held) transport->act([](ui::Transport& t) { return t.redraw(); });
}

void QtControlWindow::buildHelpMenu() {
  QMenu* help = menuBar()->addMenu("&Help");
  QAction* joining = help->addAction("&Joining the Frames into a Movie");
  joining->setObjectName("joiningFrames");
  connect(joining, &QAction::triggered, this, [this] {
    // The page is looked up at each click, not when the menu is built, so a file put back in the
    // meantime is found.
    if (const std::optional<std::string> page = resources::resourceFileUrl("joining_frames", "html"))
      openPage(QUrl(q(*page)));
    else
      QMessageBox::warning(this, "Joining the Frames",
                           "The page joining_frames.html was not found among titlegen's "
                           "resource files. Reinstalling titlegen puts it back.");
  });
  QAction* about = help->addAction("&About titlegen");
  about->setObjectName("about");
  connect(about, &QAction::triggered, this, [this] {
    QMessageBox::about(this, "About titlegen",
                       "titlegen renders a film-style opening title sequence frame by frame, "
                       "as numbered image files or one video file.\n\nIts fonts and pictures "
                       "are its own, made for it.");
  });
}

// Applies line or textView to the widget with the focus. With no focus, or with a button focused,
// both casts give null and the command does nothing.
void QtControlWindow::editFocused(void (*line)(QLineEdit*), void (*textView)(ViewEdit*)) {
  QWidget* focused = QApplication::focusWidget();
  if (auto* edit = qobject_cast<QLineEdit*>(focused))
    line(edit);
  else if (auto* v = dynamic_cast<ViewEdit*>(focused))
    textView(v);
}

QAction* QtControlWindow::action(const QString& name) const {
  // The search goes down through the menus to their actions. An unknown name gives null, which the
  // caller has to expect.
  return findChild<QAction*>(name);
}

QStringList QtControlWindow::recentFiles() const {
  // A missing key reads as an empty list, so the first run needs no special case.
  return QSettings().value("recentFiles").toStringList();
}

// Moves the file to the head of the recent list: with A, B, C stored, using C gives C, A, B. The
// path is made absolute first, so that a file opened by a relative name is not listed twice.
void QtControlWindow::projectFileUsed(const std::string& path) {
  const QString file = QFileInfo(q(path)).absoluteFilePath();
  QStringList files = recentFiles();
  files.removeAll(file);
  files.prepend(file);
  while (files.size() > RecentFileCount) files.removeLast();
  // Stored before the menu is filled, because fillRecentMenu reads the list back from the
  // settings.
  QSettings().setValue("recentFiles", files);
  fillRecentMenu();
}

void QtControlWindow::fillRecentMenu() {
  // The menu owns its entries, so clear() also deletes them and the connections made for them.
  recent->clear();
  const QStringList files = recentFiles();
  for (int i = 0; i < files.size(); i++) {
    const QString& file = files[i];
    // The number is the entry's key; the name is what a file manager shows.
    QAction* entry = recent->addAction(QString("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
    entry->setToolTip(file);
    entry->setData(file);
    // The lambda keeps its own copy of the path; the list that file refers to is gone when this
    // method returns.
    connect(entry, &QAction::triggered, this, [this, file] {
      if (controller) controller->openFile(file.toStdString());
    });
  }
  recent->setEnabled(!files.isEmpty());
}

// Stores the three values under the keys that restoreWindowState reads. A key changed in one place
// only would quietly bring back the defaults.
void QtControlWindow::saveWindowState() const {
  QSettings settings;
  settings.setValue("window/geometry", saveGeometry());
  settings.setValue("window/state", saveState());
  settings.setValue("window/actualSize", pictureView->actualSize());
}

// The steps build on each other: the window's size first, then default dock widths computed from
// it, then the stored layout, which overrides those defaults. The fit on the screen comes last
// because a stored position may belong to a screen that has changed.
void QtControlWindow::restoreWindowState() {
  QSettings settings;
  const QByteArray geometry = settings.value("window/geometry").toByteArray();
  if (geometry.isEmpty() || !restoreGeometry(geometry)) {
    // First run: most of the screen, centred.
    if (const QScreen* s = screen()) {
      const QRect room = s->availableGeometry();
      // On a screen with 1920 by 1040 pixels free this gives 1728 by 936. On a very small one the
      // window's minimum size hint wins.
      resize(QSize(room.width() * 9 / 10, room.height() * 9 / 10).expandedTo(minimumSizeHint()));
      move(room.center() - rect().center());
    }
  }
  // The picture takes what the texts and settings leave, they their
  // comfortable width.
  const int panel = std::max(centralWidget()->sizeHint().width(), width() * 2 / 5);
  resizeDocks({dock}, {std::max(width() - panel, 240)}, Qt::Horizontal);
  // With nothing stored the array is empty, restoreState refuses it and the widths set above stay.
  restoreState(settings.value("window/state").toByteArray());
  action("actualSize")->setChecked(settings.value("window/actualSize").toBool());
  fitOnScreen();
}

// Shrinks and moves the window, and a floating picture, until they lie within the free part of the
// screen. It is called from restoreWindowState and again after the window is shown, when the
// frame's real margins are known.
void QtControlWindow::fitOnScreen() {
  const QScreen* s = screen();
  if (!s || isFullScreen()) return;
  const QRect room = s->availableGeometry();
  // The frame's margins are the window manager's; none without one.
  const QMargins margins(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
  const QRect inner = room.marginsRemoved(margins);
  QRect placed = geometry();
  // The size is cut before the position is changed; once the window is no larger than the room,
  // moving it inside one edge cannot push it over the opposite one.
  placed.setSize(placed.size().boundedTo(inner.size()));
  // For a right limit of 1919, a window 800 wide at x = 1500 is moved to x = 1120.
  if (placed.right() > inner.right()) placed.moveRight(inner.right());
  if (placed.bottom() > inner.bottom()) placed.moveBottom(inner.bottom());
  if (placed.left() < inner.left()) placed.moveLeft(inner.left());
  if (placed.top() < inner.top()) placed.moveTop(inner.top());
  if (placed != geometry()) setGeometry(placed);
  if (dock->isFloating()) {
    // A floating picture may be on another screen than the window, so it is measured against its
    // own.
    const QRect floatRoom = dock->screen() ? dock->screen()->availableGeometry() : room;
    QRect d = dock->geometry();
    d.setSize(d.size().boundedTo(floatRoom.size()));
    if (!floatRoom.contains(d)) d.moveTopLeft(floatRoom.topLeft());
    dock->setGeometry(d);
  }
}

// Call it once, after the widgets exist. A second call would connect the signals again, and an
// edit would then reach the controller twice. The lambdas read the controller member when they run
// and need it to stay valid as long as the window takes input.
void QtControlWindow::setController(ui::OrvantaController* c) {
  controller = c;
  for (int i = 0; i < ui::TextControlCount; i++) connectControl(TextControl(i));
  // idClicked comes only from the user's clicks. selectRow checks a button from code without
  // sending it, so the controller does not hear its own change.
  connect(screenSizes, &QButtonGroup::idClicked, this,
          [this] { userEdit([this] { controller->setScreenSize(true); }); });
  connect(frameRates, &QButtonGroup::idClicked, this,
          [this] { userEdit([this] { controller->setFrameRate(true); }); });
  // clicked rather than toggled, for the same reason: setStarfieldAutoChecked would send toggled.
  connect(starfieldAuto, &QCheckBox::clicked, this,
          [this] { userEdit([this] { controller->setStarfieldAuto(true); }); });
  connect(starfieldChoose, &QPushButton::clicked, this,
          [this] { controller->chooseStarfieldFile(); });
  connect(destinationChoose, &QPushButton::clicked, this,
          [this] { controller->chooseFramesDestinationFolder(); });
  connect(outputs, &QButtonGroup::idClicked, this, [this] { controller->setOutput(); });
  for (auto [field, edit] : {std::pair{ui::OutputField::VideoFile, videoFile},
                             std::pair{ui::OutputField::Music, musicFile}}) {
    edit->onFocus = [this] { controller->focusGained(); };
    connect(edit, &QLineEdit::textEdited, this,
            [this, f = field] { controller->outputTextEdited(f); });
  }
  connect(videoChoose, &QPushButton::clicked, this, [this] { controller->chooseVideoFile(); });
  connect(musicChoose, &QPushButton::clicked, this, [this] { controller->chooseMusicFile(); });
  connect(musicPanel, &QtMusicPanel::musicChanged, this, [this] { controller->musicEdited(); });
  for (auto [chooser, text] : {std::pair{introFont, fonts::ChosenText::Intro},
                               std::pair{crawlFont, fonts::ChosenText::Crawl}})
    connect(chooser, &FontChooser::choiceChanged, this, [this, chooser, text] {
      // The choice is read inside the edit, after the player has stopped, so the controller gets
      // what the boxes show at that moment.
      userEdit([this, chooser, text] { controller->fontChosen(text, chooser->choice()); });
    });
  connect(goButton, &QPushButton::clicked, this, [this] {
    // A full render takes the engine: playing ends first.
    if (ui::Transport* player = transport->transport()) player->stop();
    transport->refresh();
    controller->handleGoStopButton();
  });
}

// Connects one text control in the way its kind needs. Both kinds report the focus and the user's
// edits; views also need their Tab key handled and their program-made changes filtered out.
void QtControlWindow::connectControl(TextControl c) {
  if (ViewEdit* v = view(c)) {
    v->onFocus = [this] { controller->focusGained(); };
    // Tab leaves the view for the next control, or the previous one going backwards. Where
    // nextResponder names none, the focus stays.
    v->onTab = [this, c](bool forward) {
      if (auto next = ui::nextResponder(c, forward)) widget(*next)->setFocus(Qt::TabFocusReason);
    };
    connect(v, &QPlainTextEdit::textChanged, this, [this, c] {
      // QPlainTextEdit has no signal for user edits alone; textChanged also fires for
      // setPlainText, so setText raises this flag around its own change.
      if (settingText) return;
      userEdit([this, c] { controller->controlTextEdited(c); });
    });
    return;
  }
  FieldEdit* f = field(c);
  f->onFocus = [this] { controller->focusGained(); };
  // textEdited is sent for the user's typing and not for setText, so these fields need no flag.
  connect(f, &QLineEdit::textEdited, this,
          [this, c] { userEdit([this, c] { controller->controlTextEdited(c); }); });
}

QWidget* QtControlWindow::widget(TextControl c) const { return controls[int(c)]; }

// Null for the intro and the crawl, which are views; view() is the counterpart and gives null for
// the single-line fields.
FieldEdit* QtControlWindow::field(TextControl c) {
  return dynamic_cast<FieldEdit*>(controls[int(c)]);
}

ViewEdit* QtControlWindow::view(TextControl c) const {
  return dynamic_cast<ViewEdit*>(controls[int(c)]);
}

// The two views go through their own break objects: take on reading here, put on writing in
// setText. The calls belong in pairs, so code that reads or fills a view directly would bypass
// them.
std::string QtControlWindow::text(TextControl c) {
  if (c == TextControl::Intro) return introBreaks.take(view(c)->toPlainText().toStdString());
  if (c == TextControl::Crawl) return crawlBreaks.take(view(c)->toPlainText().toStdString());
  return field(c)->text().toStdString();
}

void QtControlWindow::setText(TextControl c, const std::string& t) {
  if (ViewEdit* v = view(c)) {
    // setPlainText sends textChanged before it returns, so the flag needs to stand only for that
    // call. Without it, loading a text would count as an edit by the user and stop the player.
    settingText = true;
    v->setPlainText(q(c == TextControl::Intro ? introBreaks.put(t) : crawlBreaks.put(t)));
    settingText = false;
    return;
  }
  field(c)->setText(q(t));
}

void QtControlWindow::setEditable(TextControl c, bool editable) {
  if (ViewEdit* v = view(c))
    v->setReadOnly(!editable);
  else
    field(c)->setReadOnly(!editable);
  // The style sheet's read-only look follows the property only when asked.
  widget(c)->style()->unpolish(widget(c));
  widget(c)->style()->polish(widget(c));
}

bool QtControlWindow::hasFocus(TextControl c) { return widget(c)->hasFocus(); }

void QtControlWindow::focusAndSelectAll(TextControl c) {
  widget(c)->setFocus(Qt::OtherFocusReason);
  if (ViewEdit* v = view(c))
    v->selectAll();
  else
    field(c)->selectAll();
}

// Maps a choice to its button group. The callers use the result without a test, so a new Choice
// needs its case here.
QButtonGroup* QtControlWindow::group(ui::Choice choice) const {
  switch (choice) {
    case ui::Choice::ScreenSize:
      return screenSizes;
    case ui::Choice::FrameRate:
      return frameRates;
    case ui::Choice::Output:
      return outputs;
  }
  return nullptr;
}

// checkedId gives -1 when nothing is checked; the three groups start with a checked button, so a
// row is there from the beginning.
int QtControlWindow::selectedRow(ui::Choice choice) { return group(choice)->checkedId(); }

void QtControlWindow::selectRow(ui::Choice choice, int row) {
  // A row without a button is ignored and the old selection stays.
  if (QAbstractButton* b = group(choice)->button(row)) b->setChecked(true);
}

QLineEdit* QtControlWindow::outputWidget(ui::OutputField f) const {
  // Whatever is not VideoFile is taken for the music, so a third OutputField would need a case of
  // its own.
  return f == ui::OutputField::VideoFile ? videoFile : musicFile;
}

QAbstractButton* QtControlWindow::outputButton(int row) const { return outputs->button(row); }
QSpinBox* QtControlWindow::qualityBox() const { return quality; }

std::string QtControlWindow::outputText(ui::OutputField f) {
  return outputWidget(f)->text().toStdString();
}

void QtControlWindow::setOutputText(ui::OutputField f, const std::string& t) {
  // Sends textChanged but not textEdited, so the controller is not told of a text it has set
  // itself.
  outputWidget(f)->setText(q(t));
}

void QtControlWindow::setOutputEditable(ui::OutputField f, bool editable) {
  QLineEdit* edit = outputWidget(f);
  edit->setReadOnly(!editable);
  // Needed for the read-only colours, as in setEditable: the style sheet's rule is applied again
  // only when the widget is polished anew.
  edit->style()->unpolish(edit);
  edit->style()->polish(edit);
}

int QtControlWindow::videoQuality() { return quality->value(); }

video::MusicSettings QtControlWindow::musicSettings() { return musicPanel->settings(); }

void QtControlWindow::setFontChoices(const fonts::FontChoice& intro,
                                     const fonts::FontChoice& crawl) {
  introFont->setChoice(intro);
  crawlFont->setChoice(crawl);
}
void QtControlWindow::setMusicSettings(const video::MusicSettings& settings) {
  musicPanel->setSettings(settings);
}

bool QtControlWindow::starfieldAutoChecked() { return starfieldAuto->isChecked(); }
void QtControlWindow::setStarfieldAutoChecked(bool checked) { starfieldAuto->setChecked(checked); }

// Stands beside QWidget's setEnabled, from which it differs by the Button parameter. Some values
// cover more than one widget: Fonts means both choosers, and the group values mean their whole set
// of buttons.
void QtControlWindow::setEnabled(ui::Button button, bool enabled) {
  switch (button) {
    case ui::Button::StarfieldAuto:
      starfieldAuto->setEnabled(enabled);
      break;
    case ui::Button::StarfieldChoose:
      starfieldChoose->setEnabled(enabled);
      break;
    case ui::Button::DestinationChoose:
      destinationChoose->setEnabled(enabled);
      break;
    case ui::Button::ScreenSize:
      // A button group is not a widget and cannot be disabled as a whole, so its buttons are set
      // one by one.
      for (QAbstractButton* b : screenSizes->buttons()) b->setEnabled(enabled);
      break;
    case ui::Button::FrameRate:
      for (QAbstractButton* b : frameRates->buttons()) b->setEnabled(enabled);
      break;
    case ui::Button::Go:
      goButton->setEnabled(enabled);
      break;
    case ui::Button::Output:
      for (QAbstractButton* b : outputs->buttons()) b->setEnabled(enabled);
      break;
    case ui::Button::VideoChoose:
      videoChoose->setEnabled(enabled);
      break;
    case ui::Button::MusicChoose:
      musicChoose->setEnabled(enabled);
      break;
    case ui::Button::Quality:
      quality->setEnabled(enabled);
      break;
    case ui::Button::Music:
      musicPanel->setEnabled(enabled);
      break;
    case ui::Button::Fonts:
      introFont->setEnabled(enabled);
      crawlFont->setEnabled(enabled);
      break;
  }
}

void QtControlWindow::showTab(ui::Tab tab) { tabs->setCurrentIndex(tab == ui::Tab::Texts ? 0 : 1); }
void QtControlWindow::setErrorMessage(const std::string& m) { errorLine->setText(q(m)); }
void QtControlWindow::setWindowTitle(const std::string& name) {
  // "[*]" is where Qt puts the platform's modified mark; one in the name
  // itself is doubled to stay text.
  QString shown = q(name);
  // For a project named a[*]b the title becomes a[*][*]b[*] and the program's name, and Qt shows
  // the doubled mark as a plain [*].
  shown.replace("[*]", "[*][*]");
  QMainWindow::setWindowTitle(shown + "[*] \u2014 titlegen");
}

// Shows or hides the mark at the place setWindowTitle left for it with its "[*]".
void QtControlWindow::setModified(bool modified) { setWindowModified(modified); }

void QtControlWindow::resizeImageWindow(int32_t w, int32_t h) { pictureView->setFrameSize(w, h); }

void QtControlWindow::bringWindowsToFront() {
  // The stored layout is applied on the first call only and before show(), so the window appears
  // in its place. Later calls leave alone whatever the user has moved since.
  if (!placed) {
    placed = true;
    restoreWindowState();
  }
  // The floating picture is raised first; the control window comes after it and ends up in front
  // with the focus.
  if (dock->isFloating()) {
    dock->show();
    dock->raise();
  }
  show();
  raise();
  activateWindow();
}

std::optional<std::string> QtControlWindow::chooseProjectToOpen() {
  const QString path =
      QFileDialog::getOpenFileName(this, "Open", QString(), "titlegen projects (*.orvt)");
  // An empty path means that the user cancelled, which the caller sees as no value.
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> QtControlWindow::chooseProjectToSave() {
  // A dialog object instead of the static getSaveFileName, which offers no default suffix: here a
  // typed "demo" becomes "demo.orvt".
  QFileDialog dialog(this, "Save As");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter("titlegen projects (*.orvt)");
  dialog.setDefaultSuffix("orvt");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> QtControlWindow::chooseStarfieldImage() {
  QStringList patterns;
  // The filter is put together from what this Qt installation can read: png and jpg would give
  // "Images (*.png *.jpg)".
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns << "*." + QString::fromLatin1(format);
  const QString path = QFileDialog::getOpenFileName(this, "Choose Starfield Image", QString(),
                                                    "Images (" + patterns.join(' ') + ")");
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> QtControlWindow::chooseDestinationFolder() {
  const QString path = QFileDialog::getExistingDirectory(this, "Choose Frames Destination");
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

// Asks for the file to write and keeps the default suffix in step with the chosen format. With a
// name already in the field, the dialog opens on that name and its format; otherwise it starts
// with mp4, the first filter.
std::optional<std::string> QtControlWindow::chooseVideoFile() {
  QFileDialog dialog(this, "Choose Video File");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QStringList filters = {"H.264 video (*.mp4)", "ProRes 422 HQ video (*.mov)",
                               "FFV1 lossless video (*.mkv)"};
  dialog.setNameFilters(filters);
  // A name typed without a suffix takes the suffix of the chosen format.
  dialog.setDefaultSuffix("mp4");
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    // Takes the suffix out of the filter text: "ProRes 422 HQ video (*.mov)" leaves "mov)" after
    // the separator, and cutting one character gives "mov". A new filter must keep this form, with
    // one pattern at its end.
    dialog.setDefaultSuffix(filter.section("(*.", 1).chopped(1));
  });
  const QString current = videoFile->text();
  if (!current.isEmpty()) {
    dialog.selectFile(current);
    for (const QString& filter : filters)
      if (current.endsWith(filter.section("(*", 1).chopped(1), Qt::CaseInsensitive)) {
        dialog.selectNameFilter(filter);
        // Set by hand because filterSelected answers to the user's choice and not to
        // selectNameFilter.
        dialog.setDefaultSuffix(filter.section("(*.", 1).chopped(1));
      }
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> QtControlWindow::chooseMusicFile() {
  const QString path = chooseSoundFile(this);
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

void QtControlWindow::setGoButtonTitle(const QString& title) { goButton->setText(title); }

void QtControlWindow::setProgressValue(double percent) {
  // A percentage of 37.5 becomes 3750 of the bar's 10000 steps; adding 0.5 rounds to the nearest
  // step.
  progress->setValue(int(percent * 100 + 0.5));
}

void QtControlWindow::showProgress(bool visible, double share) {
  progress->setVisible(visible);
  colorBars->setVisible(visible);
  colorBars->setShare(share);
}

QWidget* QtControlWindow::colorBarsWidget() const { return colorBars; }

void QtControlWindow::setStatusText(const QString& text) { statusLine->setText(text); }

// Decides whether a single-key shortcut or the focused control gets a key. Qt sends
// ShortcutOverride before it tries the shortcuts, and this filter looks at that event alone.
bool QtControlWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return QMainWindow::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Shift is left out so that Shift+Left still selects text in a field, and the keypad flag
  // because keypad arrows carry it. Ctrl and Alt remain, so Ctrl+Space counts as a shortcut even
  // while typing.
  const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  const int k = key->key();
  const bool single = mods == Qt::NoModifier &&
                      (k == Qt::Key_Space || k == Qt::Key_Left || k == Qt::Key_Right ||
                       k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_J ||
                       k == Qt::Key_K || k == Qt::Key_L);
  // Buttons are on the list because Space presses them and the arrow keys move within a group of
  // radio buttons.
  const bool usesKeys = qobject_cast<QLineEdit*>(watched) ||
                        qobject_cast<QPlainTextEdit*>(watched) ||
                        qobject_cast<QAbstractSpinBox*>(watched) ||
                        qobject_cast<QAbstractButton*>(watched);
  // Accepted, the key goes to the control as a key press, not a shortcut.
  if (single && usesKeys) event->accept();
  // The event is passed on even when accepted, so the control itself still sees it.
  return QMainWindow::eventFilter(watched, event);
}

void QtControlWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The frame's margins are known once the platform has the window.
  QTimer::singleShot(0, this, [this] { fitOnScreen(); });
}

void QtControlWindow::closeEvent(QCloseEvent* event) {
  // Closing the control window is quitting; the quit path decides.
  event->ignore();
  if (onQuit) onQuit();
}

void QtControlWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance here Qt sends no drop, so a drag that carries no project shows as refused
  // while it is over the window.
  if (!droppedProject(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void QtControlWindow::dropEvent(QDropEvent* event) {
  const QString path = droppedProject(event->mimeData());
  // The path is worked out again from the drop's own data, and a drop before setController is
  // ignored.
  if (path.isEmpty() || !controller) return;
  event->acceptProposedAction();
  controller->openFile(path.toStdString());
}

}  // namespace qtui
