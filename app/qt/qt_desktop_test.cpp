// The real windows on Qt's offscreen platform: keys typed into the controls,
// the program's shortcuts, message boxes answered by button label.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QCheckBox>
#include <QToolButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QDoubleSpinBox>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "app/qt/qt_desktop.h"
#include "app/qt/qt_font_chooser.h"
#include "app/qt/qt_music_panel.h"
#include "app/qt/qt_transport_bar.h"
#include "app/timeline_bar.h"
#include "app/transport.h"
#include "app/settings_validation.h"
#include "core/frame_image.h"
#include "core/alerts.h"
#include "core/lifecycle_state.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "core/workers.h"

namespace qtui {
namespace {

namespace fs = std::filesystem;
using ui::TextControl;

// Builds a whole project file in which only the title varies. Saves are compared with it byte for
// byte, so its element order, two-space indents and bare \r line ends must match what saving
// writes. The title goes in unescaped, so it must hold no XML markup characters. Tests also lean
// on its 320 by 136 frame and its 24 frames per second.
std::string projectLayout(const std::string& title) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<Orvanta>\r"
         "  <Distributor>NORTHWIND</Distributor>\r  <DistributorInfo>Presents</DistributorInfo>\r"
         "  <FilmCompany>HARBOUR</FilmCompany>\r  <FilmCompanyInc>Films</FilmCompanyInc>\r"
         "  <Intro>A long time\rfrom here</Intro>\r  <Title>" +
         title +
         "</Title>\r  <Crawl>First part.\r\rSecond part.</Crawl>\r"
         "  <Screen>0</Screen>\r  <StarfieldAuto>1</StarfieldAuto>\r"
         "  <ScreenWidth>320</ScreenWidth>\r  <ScreenHeight>136</ScreenHeight>\r"
         "  <ScreenHeightUsed>136</ScreenHeightUsed>\r  <FrameRate>0</FrameRate>\r"
         "  <FrameRateFps>24</FrameRateFps>\r  <Destination>./frames</Destination>\r"
         "  <Starfield></Starfield>\r</Orvanta>\r";
}

// Binary mode keeps each \r as it is on disk, which the byte comparisons need. A file that cannot
// be opened gives an empty string, so a missing file shows up as a failed comparison and not as an
// exception.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Gives each test a fresh Desktop that is already past the start-up notice, with its own scratch
// folder. The engine, lifecycle and alert state are globals that outlive a Desktop, so both SetUp
// and TearDown put them back. A test starts with the preview finished and the control window
// active.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals are reset before the Desktop is built, so nothing an earlier test left can steer
    // its start. DisclaimerAgreed has to begin false, or the later check that the click on Agree
    // set it would prove nothing.
    lifecycle::DisclaimerAgreed = false;
    lifecycle::ChangesSaved = true;
    alerts::QuitRequested = false;
    driver::WhichPreview = 0;
    driver::ImageUpdatePending = false;
    // Window places and recent files remembered by an earlier test would otherwise come back here.
    // One test expects the recent-files menu to start out disabled.
    QSettings().clear();
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the folder name, so it is emptied before each of them.
    dir = fs::temp_directory_path() / ("titlegen_desktop_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    desktop = std::make_unique<Desktop>("");
    // The user accepts the start-up notice.
    QAbstractButton* agree = nullptr;
    // The button is found by its raw text, mnemonic mark included, as buildNotice writes it.
    // Clicking it goes through the button box and QDialog::accept to Desktop::accept, all within
    // the click, so the flag can be checked straight afterwards.
    for (auto* b : desktop->notice().findChildren<QAbstractButton*>())
      if (b->text() == "&Agree") agree = b;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // desktop still waiting at its notice. TearDown runs all the same.
    ASSERT_NE(agree, nullptr);
    QTest::mouseClick(agree, Qt::LeftButton);
    ASSERT_TRUE(lifecycle::DisclaimerAgreed);
    // Key events depend on an active window with a focused widget. Waiting for that, and then for
    // the first preview to finish, gives each test the same starting point.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&desktop->controlWindow()));
    settle();
  }
  void TearDown() override {
    // Worker threads end before the desktop they draw for is destroyed, and the globals are
    // cleared only after that. The folder goes last, when nothing is left that writes into it.
    workers::killRenderingThreads();
    desktop.reset();
    driver::WhichPreview = 0;
    driver::ImageUpdatePending = false;
    fs::remove_all(dir);
  }

  // Lets the event loop run until the preview's fine pass has been shown.
  void settle() {
    // Idle means three things at once: no worker thread running, the raster at four subpixels,
    // which is the fine pass, and no image waiting to be shown. The wait is bounded at 1000 rounds
    // of 10 ms, about ten seconds. Running out fails nothing here, so a stuck preview surfaces in
    // the checks that follow.
    for (int i = 0; i < 1000; i++) {
      if (workers::RenderThreads.load() == 0 && raster::RasterSubPixels == 4 &&
          !driver::ImageUpdatePending)
        break;
      // The wait must run the event loop, because finished passes reach the window through it. A
      // plain sleep would hold up the very thing being waited for.
      QTest::qWait(10);
    }
    // A last short run of the loop lets events queued by the final update be handled before the
    // test looks at the window.
    QTest::qWait(20);
  }
  // The cast is unchecked, so pass only controls built as single-line edits. Intro and Crawl are
  // multi-line and go through view(); widget() serves both kinds.
  QLineEdit* field(TextControl c) {
    return static_cast<QLineEdit*>(desktop->controlWindow().widget(c));
  }
  QWidget* widget(TextControl c) { return desktop->controlWindow().widget(c); }
  // The control window's title as the platform shows it.
  std::string shownTitle() {
    // Qt keeps the [*] placeholder in QWidget::windowTitle() and replaces it only in the title
    // handed to the native window. Reading the window handle therefore shows the star, or its
    // absence, as a user sees it. The handle exists only once the window has been created, which
    // SetUp ensures.
    return desktop->controlWindow().windowHandle()->title().toStdString();
  }
  QAbstractButton* screenSize(int row) { return radio("Frame size", row); }
  QAbstractButton* frameRate(int row) { return radio("Frame rate", row); }
  // Looks a radio button up by its group's visible title and its place among the group's buttons.
  // An unknown title gives null, and so does a row beyond the last, since value() returns a
  // default for an index out of range.
  QAbstractButton* radio(const QString& box, int row) {
    for (auto* group : desktop->controlWindow().findChildren<QGroupBox*>())
      if (group->title() == box) return group->findChildren<QRadioButton*>().value(row);
    return nullptr;
  }
  QPlainTextEdit* view(TextControl c) {
    return static_cast<QPlainTextEdit*>(desktop->controlWindow().widget(c));
  }
  void focus(QWidget* w) {
    // A closed message box leaves the activation to the window manager;
    // the offscreen platform has none.
    desktop->controlWindow().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&desktop->controlWindow()));
    // In an inactive window setFocus only notes which widget is to get the focus later, hence the
    // activation first. The events processed afterwards let work queued by the focus change run
    // before the test types.
    w->setFocus();
    QApplication::processEvents();
  }
  // Answers the next message box by clicking the button with this label,
  // noting the box's title, text and buttons.
  void answerNextBox(const QString& label) {
    // Call this before the action that opens the box: the action blocks in the box's own event
    // loop, and this timer, firing inside that loop every 10 ms, is what answers it. The timer
    // belongs to the control window, so one that never meets a box goes away with the window.
    auto* timer = new QTimer(&desktop->controlWindow());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [this, timer, label] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // Stopped before the click, so the timer cannot fire again while the box closes. Deletion is
      // deferred because this code runs inside the timer's own signal.
      timer->stop();
      timer->deleteLater();
      // The platform orders the buttons; the labels are the program's.
      QStringList labels;
      QAbstractButton* chosen = nullptr;
      for (QAbstractButton* b : box->buttons()) {
        // Mnemonic marks are removed, so callers give the label as it reads on screen. The label
        // must then match exactly; if no button does, nothing is clicked and the box stays open.
        const QString text = QString(b->text()).remove('&');  // the mnemonic's mark
        labels << text;
        if (text == label) chosen = b;
      }
      // Sorting makes the noted text independent of the platform's button order. The question
      // about unsaved changes is noted as "[Cancel Open;Discard Changes;Save Changes]" wherever
      // the buttons stand.
      labels.sort();
      boxSeen = box->windowTitle() + ": " + box->text() + " [" + labels.join(';') + "]";
      detailSeen = box->informativeText();
      iconSeen = box->icon();
      if (chosen) chosen->click();
    });
    timer->start();
  }

  std::unique_ptr<Desktop> desktop;
  fs::path dir;
  // These hold what the last answered box said, and stay empty until there has been one. The box
  // is gone by the time the triggering call returns, so tests read it from here.
  QString boxSeen, detailSeen;
  QMessageBox::Icon iconSeen = QMessageBox::NoIcon;
};

// Keys typed in one run form a single undo step, so "XY" counts as one. The history is shared by
// all the fields: the crawl's typing becomes step two on top of the title's. Ctrl+Shift+Z and
// Ctrl+Y are both tried as redo.
TEST_F(DesktopTest, TypingThenCtrlZUndoesThroughTheProgramsHistory) {
  QLineEdit* title = field(TextControl::Title);
  focus(title);
  // The caret is put at the end so that the typed letters follow the sample title and the expected
  // text is exact.
  title->setCursorPosition(title->text().size());
  QTest::keyClicks(title, "XY");
  EXPECT_EQ(title->text(), "The Ember CoastXY");
  EXPECT_EQ(desktop->controller().history().undoCount(), 1);

  QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(title->text(), "The Ember Coast");
  EXPECT_EQ(desktop->controller().history().redoCount(), 1);
  QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(title->text(), "The Ember CoastXY");
  EXPECT_EQ(desktop->controller().history().undoCount(), 1);

  QPlainTextEdit* crawl = view(TextControl::Crawl);
  const QString before = crawl->toPlainText();
  focus(crawl);
  QTest::keyClicks(crawl, "ab");
  EXPECT_EQ(desktop->controller().history().undoCount(), 2);
  QTest::keyClick(crawl, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(crawl->toPlainText(), before);
  QTest::keyClick(crawl, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_NE(crawl->toPlainText(), before);
  settle();
}

// A plain text edit takes Tab as a character by default, so the intro's text is compared as well
// as the focus. From the crawl, the last text, Tab wraps round to the distributor.
TEST_F(DesktopTest, TabLeadsOutOfTheTextViews) {
  QPlainTextEdit* intro = view(TextControl::Intro);
  const QString text = intro->toPlainText();
  focus(intro);
  QTest::keyClick(intro, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), field(TextControl::Title));
  EXPECT_EQ(intro->toPlainText(), text);
  focus(intro);
  // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier set.
  QTest::keyClick(intro, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), field(TextControl::FilmCoInc));
  focus(view(TextControl::Crawl));
  QTest::keyClick(view(TextControl::Crawl), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), field(TextControl::Distributor));
  // The single-line fields keep the key order of the tab.
  QTest::keyClick(field(TextControl::Distributor), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), field(TextControl::DistInfo));
  settle();
}

TEST_F(DesktopTest, ControlsLockDuringARender) {
  // The render writes into the scratch folder, which TearDown removes, and not into the sample
  // project's destination.
  desktop->controlWindow().setText(TextControl::Destination, dir.string());
  QLineEdit* title = field(TextControl::Title);
  focus(title);
  QTest::keyClicks(title, "!");
  desktop->controller().handleGoStopButton();
  // WhichPreview holds 6 while the full render runs; values 1 to 5 stand for the stage previews.
  // Without this check the read-only checks below could pass or fail for another reason than the
  // render.
  ASSERT_EQ(driver::WhichPreview, 6);
  EXPECT_TRUE(title->isReadOnly());
  EXPECT_TRUE(view(TextControl::Crawl)->isReadOnly());
  EXPECT_TRUE(field(TextControl::Destination)->isReadOnly());
  // The typed "!" is an undo step waiting in the history, so an undo that got through the lock
  // would visibly remove it.
  QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(title->text(), "The Ember Coast!");
  driver::stopRender();
  EXPECT_FALSE(title->isReadOnly());
  EXPECT_TRUE(field(TextControl::Width)->isReadOnly());  // a preset size
  settle();
}

// Opens a project, edits one character and saves. Comparing the saved bytes with projectLayout for
// the new title shows that the edit is the only difference, line ends included.
TEST_F(DesktopTest, OpenThenSaveKeepsTheProjectsBytes) {
  const fs::path project = dir / "p.orvt";
  std::ofstream(project, std::ios::binary) << projectLayout("Salt Roads");
  // A question is expected although nothing was typed, because a fresh start counts as having
  // unsaved changes. The answer has to be armed before openFile, which does not return until the
  // box is closed.
  answerNextBox("Discard Changes");
  EXPECT_TRUE(desktop->controller().openFile(project.string()));
  EXPECT_EQ(boxSeen.toStdString(),
            "Alert: Save your changes before replacing them with the contents of another file? "
            "[Cancel Open;Discard Changes;Save Changes]");
  EXPECT_EQ(shownTitle(), "p.orvt \u2014 titlegen");
  // Line breaks are \r in the file but \n in the text view. The save further down has to turn them
  // back for the bytes to match.
  EXPECT_EQ(view(TextControl::Intro)->toPlainText(), "A long time\nfrom here");

  QLineEdit* title = field(TextControl::Title);
  focus(title);
  title->setCursorPosition(title->text().size());
  QTest::keyClicks(title, "!");
  EXPECT_EQ(title->text(), "Salt Roads!");
  EXPECT_FALSE(lifecycle::ChangesSaved);
  QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(readBytes(project), projectLayout("Salt Roads!"));
  EXPECT_TRUE(lifecycle::ChangesSaved);
  settle();
}

// Follows the star through its whole cycle: present after start-up, gone after opening, back after
// an edit and gone again after saving. The title is read from the native window, where the mark
// has already been resolved.
TEST_F(DesktopTest, TheTitleNamesTheProjectAndMarksUnsavedChanges) {
  QtControlWindow& window = desktop->controlWindow();
  // A fresh start counts as changed, as quitting's question does.
  EXPECT_EQ(shownTitle(), "Untitled* \u2014 titlegen");
  EXPECT_TRUE(window.isWindowModified());
  const fs::path project = dir / "Salt Roads.orvt";
  std::ofstream(project, std::ios::binary) << projectLayout("Salt Roads");
  answerNextBox("Discard Changes");
  ASSERT_TRUE(desktop->controller().openFile(project.string()));
  EXPECT_EQ(shownTitle(), "Salt Roads.orvt \u2014 titlegen");
  EXPECT_FALSE(window.isWindowModified());

  QLineEdit* title = field(TextControl::Title);
  focus(title);
  QTest::keyClicks(title, "!");
  EXPECT_EQ(shownTitle(), "Salt Roads.orvt* \u2014 titlegen");
  QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(shownTitle(), "Salt Roads.orvt \u2014 titlegen");

  // A name holding the mark's placeholder shows it as text.
  window.setWindowTitle("odd[*].orvt");
  EXPECT_EQ(shownTitle(), "odd[*].orvt \u2014 titlegen");
  settle();
}

TEST_F(DesktopTest, AProjectCutShortIsRefusedWithItsPathAndWhyUnderTheMessage) {
  const fs::path project = dir / "cut.orvt";
  const std::string whole = projectLayout("Salt Roads");
  // The text is cut just before "Second part.", so the file ends in the middle of the crawl with
  // its element still open. That is the case the expected explanation names.
  std::ofstream(project, std::ios::binary) << whole.substr(0, whole.find("Second part."));
  const QString before = view(TextControl::Crawl)->toPlainText();
  const std::string title = shownTitle();
  answerNextBox("OK");
  // With unsaved changes the question about them would come first, and the armed answer looks for
  // a button labelled OK.
  lifecycle::ChangesSaved = true;  // no question first
  EXPECT_FALSE(desktop->controller().openFile(project.string()));
  EXPECT_EQ(boxSeen.toStdString(), "Alert: Unable to find parsable contents in file. [OK]");
  EXPECT_EQ(iconSeen, QMessageBox::Warning);
  // The box's further text starts with the path and a blank line, and the reason follows. The two
  // parts are checked separately.
  EXPECT_TRUE(detailSeen.startsWith(QString::fromStdString(project.string()) + "\n\n"))
      << detailSeen.toStdString();
  EXPECT_TRUE(detailSeen.contains("The file ends inside <Crawl>, which is never closed."))
      << detailSeen.toStdString();
  // A refused file must leave the open project as it was, so both a text and the window title are
  // compared with their values from before the attempt.
  EXPECT_EQ(view(TextControl::Crawl)->toPlainText(), before);
  EXPECT_EQ(shownTitle(), title);
  settle();
}

// The "s" is typed and then saved, so undoing it would step back behind the saved state, and the
// program asks first. Declining has to leave "Embers" in place.
TEST_F(DesktopTest, UndoPastTheSaveAsksWithTheProgramsLabels) {
  const fs::path project = dir / "q.orvt";
  std::ofstream(project, std::ios::binary) << projectLayout("Ember");
  answerNextBox("Discard Changes");
  ASSERT_TRUE(desktop->controller().openFile(project.string()));
  QLineEdit* title = field(TextControl::Title);
  focus(title);
  title->setCursorPosition(title->text().size());
  QTest::keyClicks(title, "s");
  QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);
  // The label uses the typographic apostrophe, as the button does. A straight one would match no
  // button, and the box would stay open.
  answerNextBox("Don\u2019t Undo");
  QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(boxSeen.toStdString(),
            "Alert: You are about to undo past the last point this file was saved.  Do you want "
            "to do this? [Don\u2019t Undo;Undo]");
  EXPECT_EQ(title->text(), "Embers");
  settle();
}

TEST_F(DesktopTest, WithTheIntroFocusedTheImageShowsTheIntroColour) {
  auto introPixels = [this] {
    const QImage& image = desktop->picture().image();
    int count = 0;
    for (int y = 0; y < image.height(); y++)
      for (int x = 0; x < image.width(); x++) {
        // The ratios hold at partial coverage over black as well. Full ink passes with 238 over
        // 100, 213 over 178 and 75 under 119; half coverage, about 37 106 119, passes with 106
        // over 89 and 37 under 59. White and grey pixels fail because their red equals their blue.
        const QColor c = image.pixelColor(x, y);
        // The intro's ink, 75 213 238, at any coverage of a thin stroke.
        if (c.blue() > 100 && c.green() > c.blue() * 3 / 4 && c.red() < c.blue() / 2) count++;
      }
    return count;
  };
  desktop->controlWindow().showTab(ui::Tab::Settings);
  // The count without the intro has to be zero first; otherwise some other part of the picture
  // could account for the pixels found later.
  focus(field(TextControl::Width));  // a settings field: no intro yet
  settle();
  EXPECT_EQ(introPixels(), 0);
  desktop->controlWindow().showTab(ui::Tab::Texts);
  focus(view(TextControl::Intro));
  settle();
  EXPECT_EQ(driver::WhichPreview, 3);
  EXPECT_GT(introPixels(), 200);
  EXPECT_EQ(desktop->picture().image().width(), 320);
}

// The picture fills the room it has at the frame's aspect ratio, whatever
// the window's size and the frame's; 1:1 shows it unscaled with scroll bars.
TEST_F(DesktopTest, ThePictureKeepsItsAspectAndOneToOneScrolls) {
  QtControlWindow& window = desktop->controlWindow();
  PictureView& picture = desktop->picture();
  struct Case {
    QSize window;
    int row;  // of the frame sizes
    QSize frame;
  };
  // The cases pair differently shaped windows with differently shaped frames, so that both width
  // and height get a chance to be the limiting side. The row is the button's place in the "Frame
  // size" group and must belong to the frame size beside it.
  const Case cases[] = {{{1200, 640}, 0, {320, 136}},
                        {{900, 700}, 6, {1920, 1080}},
                        {{1260, 500}, 3, {720, 480}},
                        {{1000, 600}, 2, {640, 272}}};
  for (const Case& c : cases) {
    window.resize(c.window);
    window.showTab(ui::Tab::Settings);
    screenSize(c.row)->click();
    settle();
    SCOPED_TRACE(c.frame.width());
    ASSERT_EQ(picture.image().size(), c.frame);
    const QRect shown = picture.pictureRect();
    const QSize room = picture.canvas()->size();
    // Both sides are rounded to whole pixels, so the ratio can only be met approximately. For a
    // 320 by 136 frame it is about 2.353.
    EXPECT_NEAR(double(shown.width()) / shown.height(),
                double(c.frame.width()) / c.frame.height(), 0.02);
    // Fills one side of its room and stays inside it, centred.
    EXPECT_TRUE(shown.width() == room.width() || shown.height() == room.height());
    EXPECT_TRUE(QRect(QPoint(), room).contains(shown));
    // One pixel of slack covers integer halving. A picture filling a room 600 wide spans 0 to 599,
    // whose centre Qt gives as 299, while half the room is 300.
    EXPECT_LE(std::abs(shown.center().x() - room.width() / 2), 1);
    EXPECT_LE(std::abs(shown.center().y() - room.height() / 2), 1);
    EXPECT_FALSE(picture.horizontalScrollBar()->isVisible());
    // The dock's title says which size is shown and at what scale.
    const int percent = qRound(100.0 * shown.width() * picture.canvas()->devicePixelRatioF() /
                               c.frame.width());
    EXPECT_EQ(window.pictureDock()->windowTitle(),
              QString("Picture \u2014 %1 \u00D7 %2 at %3 %")
                  .arg(c.frame.width())
                  .arg(c.frame.height())
                  .arg(percent));
  }

  // 1:1 from the View menu: one frame pixel per device pixel, scrolling
  // when the room is smaller than the frame.
  window.resize(700, 500);
  QAction* oneToOne = window.action("actualSize");
  ASSERT_NE(oneToOne, nullptr);
  oneToOne->trigger();
  QApplication::processEvents();
  const qreal ratio = picture.canvas()->devicePixelRatioF();
  // Widget sizes are in logical pixels, so one frame pixel per device pixel means dividing by the
  // ratio: 640 wide at ratio 1, 320 at ratio 2.
  EXPECT_EQ(picture.pictureRect().size(), QSize(qRound(640 / ratio), qRound(272 / ratio)));
  EXPECT_LT(picture.viewport()->width(), picture.pictureRect().width());
  EXPECT_TRUE(picture.horizontalScrollBar()->isVisible());
  QApplication::processEvents();
  EXPECT_TRUE(window.pictureDock()->windowTitle().endsWith("640 \u00D7 272 at 100 %"));
  // The action is a toggle. Triggering it again returns to fitting, where the picture must lie
  // within the viewport and the scroll bar goes.
  oneToOne->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(picture.horizontalScrollBar()->isVisible());
  EXPECT_LE(picture.pictureRect().width(), picture.viewport()->width());
}

// Cut, Copy, Paste and Select All from the Edit menu act on the field with
// the focus, and what they change is an edit the program's own Undo takes
// back.
TEST_F(DesktopTest, TheEditMenuActsOnTheFocusedFieldAndUndoIsTheProgramsOwn) {
  QtControlWindow& window = desktop->controlWindow();
  for (const char* name : {"undo", "redo", "cut", "copy", "paste", "selectAll"})
    ASSERT_NE(window.action(name), nullptr) << name;
  EXPECT_EQ(window.action("cut")->shortcut(), QKeySequence(QKeySequence::Cut));
  EXPECT_EQ(window.action("selectAll")->shortcut(), QKeySequence(QKeySequence::SelectAll));

  QLineEdit* title = field(TextControl::Title);
  QLineEdit* distributor = field(TextControl::Distributor);
  const QString titleText = title->text(), distributorText = distributor->text();
  focus(title);
  // With any selection cleared first, the selected text afterwards can only come from the menu
  // action.
  title->deselect();
  window.action("selectAll")->trigger();
  EXPECT_EQ(title->selectedText(), titleText);
  window.action("cut")->trigger();
  EXPECT_EQ(title->text(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), titleText);
  // Cutting through the menu has to land in the program's history as one step, just as typing
  // does. The paste into another field then becomes step two of the same history.
  EXPECT_EQ(desktop->controller().history().undoCount(), 1);

  focus(distributor);
  distributor->setCursorPosition(distributor->text().size());
  window.action("paste")->trigger();
  EXPECT_EQ(distributor->text(), distributorText + titleText);
  EXPECT_EQ(desktop->controller().history().undoCount(), 2);

  // Copy out of the crawl's multi-line view; nothing changes.
  QPlainTextEdit* crawl = view(TextControl::Crawl);
  focus(crawl);
  window.action("selectAll")->trigger();
  window.action("copy")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), crawl->toPlainText());
  // Selecting and copying change no text, so the count stays at two.
  EXPECT_EQ(desktop->controller().history().undoCount(), 2);

  // Two undos take back the paste and then the cut, although they happened in different fields and
  // the focus is now in a third. The redo that follows repeats the cut, the earlier of the two.
  window.action("undo")->trigger();
  window.action("undo")->trigger();
  EXPECT_EQ(distributor->text(), distributorText);
  EXPECT_EQ(title->text(), titleText);
  window.action("redo")->trigger();
  EXPECT_EQ(title->text(), "");
  settle();
}

// Each opened project heads the recent-files list once; an entry opens its
// project again.
TEST_F(DesktopTest, OpenedProjectsHeadTheRecentFilesAndAnEntryOpensItsFile) {
  QtControlWindow& window = desktop->controlWindow();
  EXPECT_FALSE(window.recentMenu()->isEnabled());
  const fs::path first = dir / "first.orvt", second = dir / "second.orvt";
  std::ofstream(first, std::ios::binary) << projectLayout("First");
  std::ofstream(second, std::ios::binary) << projectLayout("Second");
  // Only the first opening needs an answer. Once a project is open and unchanged, the next ones
  // replace it without a question.
  answerNextBox("Discard Changes");  // start-up counts as a change
  ASSERT_TRUE(desktop->controller().openFile(first.string()));
  ASSERT_TRUE(desktop->controller().openFile(second.string()));
  ASSERT_TRUE(desktop->controller().openFile(first.string()));
  // Three openings leave two entries: opening the first project again moves it to the head and
  // adds no second entry for it.
  EXPECT_EQ(window.recentFiles(),
            QStringList({QString::fromStdString(first.string()),
                         QString::fromStdString(second.string())}));
  EXPECT_TRUE(window.recentMenu()->isEnabled());
  const QList<QAction*> entries = window.recentMenu()->actions();
  ASSERT_EQ(entries.size(), 2);
  // Entries are numbered from 1 and the number is the mnemonic, while the text shows only the
  // file's name. Triggering the entry opens the file and moves it to the head of the list.
  EXPECT_EQ(entries[1]->text(), "&2 second.orvt");
  entries[1]->trigger();
  EXPECT_EQ(field(TextControl::Title)->text(), "Second");
  EXPECT_EQ(window.recentFiles().first(), QString::fromStdString(second.string()));
  settle();
}

// View and Help: F11 toggles full screen, the picture floats and docks
// back, the joining page opens in the browser.
TEST_F(DesktopTest, TheViewAndHelpMenusAct) {
  QtControlWindow& window = desktop->controlWindow();
  QAction* fullScreen = window.action("fullScreen");
  ASSERT_NE(fullScreen, nullptr);
  EXPECT_EQ(fullScreen->shortcut(), QKeySequence(Qt::Key_F11));
  focus(field(TextControl::Title));
  QTest::keyClick(field(TextControl::Title), Qt::Key_F11);
  EXPECT_TRUE(window.isFullScreen());
  QTest::keyClick(field(TextControl::Title), Qt::Key_F11);
  EXPECT_FALSE(window.isFullScreen());

  // Each of these actions is a toggle, so it is triggered twice, which also leaves the dock in its
  // place for the rest of the test.
  window.action("floatPicture")->trigger();
  EXPECT_TRUE(window.pictureDock()->isFloating());
  window.action("floatPicture")->trigger();
  EXPECT_FALSE(window.pictureDock()->isFloating());
  window.action("showPicture")->trigger();
  EXPECT_FALSE(window.pictureDock()->isVisible());
  window.action("showPicture")->trigger();
  EXPECT_TRUE(window.pictureDock()->isVisible());

  // The preview choices: each shows its stage, its text taking the focus.
  const struct {
    const char* action;
    int preview;
    TextControl control;
  } previews[] = {{"previewCrawl", 5, TextControl::Crawl},
                  {"previewIntro", 3, TextControl::Intro},
                  {"previewFilmCompany", 2, TextControl::FilmCo},
                  {"previewTitle", 4, TextControl::Title},
                  {"previewDistributor", 1, TextControl::Distributor}};
  // Starting on the Settings tab means that the first preview action has to bring up the texts
  // itself before a text can take the focus.
  window.showTab(ui::Tab::Settings);
  window.activateWindow();  // full screen and back left it inactive here
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Each action is checked for both effects: the stage the engine previews, by its WhichPreview
  // number, and the control that gets the focus. Settling in between lets one preview finish
  // before the next is asked for.
  for (const auto& p : previews) {
    ASSERT_NE(window.action(p.action), nullptr) << p.action;
    window.action(p.action)->trigger();
    settle();
    EXPECT_EQ(driver::WhichPreview, p.preview) << p.action;
    EXPECT_EQ(QApplication::focusWidget(), widget(p.control)) << p.action;
  }

  QUrl opened;
  // Replacing the opener records the address and keeps a real browser out of the test. The page
  // has to be a local file that exists.
  window.openPage = [&opened](const QUrl& page) { opened = page; };
  window.action("joiningFrames")->trigger();
  EXPECT_EQ(opened.fileName(), "joining_frames.html");
  EXPECT_TRUE(opened.isLocalFile());
  EXPECT_TRUE(fs::exists(opened.toLocalFile().toStdString()));
  settle();
}

// Size, position, the picture's docking and split and 1:1 come back in the
// next run; a remembered place beyond the screen is brought onto it.
TEST_F(DesktopTest, TheWindowRemembersItsPlaceAndDockingBetweenRuns) {
  QtControlWindow& window = desktop->controlWindow();
  const QRect room = window.screen()->availableGeometry();
  window.setGeometry(20, 30, 700, 500);
  window.action("actualSize")->trigger();
  window.pictureDock()->setFloating(true);
  window.pictureDock()->setGeometry(100, 120, 400, 300);
  QApplication::processEvents();
  // The geometry is read back after the events have run, so the next window is compared with what
  // this one really got and not with what was asked for.
  const QRect placed = window.geometry();
  window.saveWindowState();

  {
    // A second window stands in for the next run: it shares only the stored settings with the
    // first. The block ends its life before the next arrangement is saved.
    QtControlWindow next;
    next.restoreWindowState();
    next.show();
    QApplication::processEvents();
    EXPECT_EQ(next.geometry(), placed);
    EXPECT_TRUE(next.pictureDock()->isFloating());
    EXPECT_EQ(next.pictureDock()->geometry().size(), QSize(400, 300));
    EXPECT_TRUE(next.action("actualSize")->isChecked());
    EXPECT_TRUE(next.picture().actualSize());
  }

  // Docked, with the split moved.
  window.pictureDock()->setFloating(false);
  window.action("actualSize")->trigger();
  window.setGeometry(20, 30, 760, 500);
  window.resizeDocks({window.pictureDock()}, {330}, Qt::Horizontal);
  QApplication::processEvents();
  // The dock layout may not grant exactly 330, so the width it settled on is measured. It has to
  // be near 330, to show that the split moved, while the restored window must match the measured
  // width exactly.
  const int split = window.pictureDock()->width();
  EXPECT_LE(std::abs(split - 330), 20) << split;  // the split did move
  window.saveWindowState();
  {
    QtControlWindow next;
    next.restoreWindowState();
    next.show();
    QApplication::processEvents();
    EXPECT_FALSE(next.pictureDock()->isFloating());
    EXPECT_EQ(next.pictureDock()->width(), split);
  }

  // This place starts near the screen's bottom right corner and is also larger than the screen.
  // Restoring must therefore both move and shrink the window, and its frame counts towards
  // fitting.
  window.setGeometry(room.right() - 100, room.bottom() - 50, room.width() + 300, room.height() + 200);
  window.saveWindowState();
  {
    QtControlWindow next;
    next.restoreWindowState();
    next.show();
    QApplication::processEvents();
    const QRect shown = next.frameGeometry();
    EXPECT_TRUE(room.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width()
                                      << "x" << shown.height();
    EXPECT_FALSE(next.pictureDock()->isFloating());
    EXPECT_FALSE(next.picture().actualSize());
  }
  settle();
}

// Every setting says what it does, and the numeric ones their range as the
// checks apply it.
TEST_F(DesktopTest, EverySettingHasATooltipWithItsRange) {
  QtControlWindow& window = desktop->controlWindow();
  for (int c = 0; c < ui::TextControlCount; c++)
    EXPECT_FALSE(widget(TextControl(c))->toolTip().isEmpty()) << c;
  // Only buttons with a label that sit in this window itself are checked. Tool buttons and the
  // transport's loop box are left out.
  for (auto* w : window.findChildren<QAbstractButton*>())
    if (!w->text().isEmpty() && w->parentWidget() && w->window() == &window &&
        !qobject_cast<QToolButton*>(w) && w != window.transportBar().loopBox())
      EXPECT_FALSE(w->toolTip().isEmpty()) << w->text().toStdString();
  EXPECT_FALSE(window.qualityBox()->toolTip().isEmpty());
  const struct {
    TextControl control;
    int low, high;
  } ranges[] = {{TextControl::Width, settings::MinWidth, settings::MaxWidth},
                {TextControl::Height, settings::MinHeight, settings::MaxHeight},
                {TextControl::HeightUsed, settings::MinHeightUsed, settings::MaxHeightUsed},
                {TextControl::FrameRate, settings::MinFrameRate, settings::MaxFrameRate},
                {TextControl::Title, 0, ui::controlInfo(TextControl::Title).limit},
                {TextControl::Crawl, 0, ui::controlInfo(TextControl::Crawl).limit}};
  for (const auto& r : ranges) {
    const QString tip = widget(r.control)->toolTip();
    // A lower bound of 0, as for the text lengths, is not looked for in the tooltip. For those
    // controls only the upper limit has to be named.
    if (r.low) EXPECT_TRUE(tip.contains(QString::number(r.low))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QString::number(r.high))) << tip.toStdString();
  }
  EXPECT_TRUE(window.qualityBox()->toolTip().contains("0 to 51"));
}

// A transport that notes what the window asks of it.
class FakeTransport : public ui::Transport {
 public:
  // One entry per request, in order, with its argument in the text, such as "seek 120" or "step
  // -1". Comparing the whole list checks the order and also that nothing else was asked.
  std::vector<std::string> calls;
  int64_t frame = 100, frames = 2817;
  bool isPlaying = false, isLooping = false;

  Message togglePlay() override {
    calls.push_back("togglePlay");
    isPlaying = !isPlaying;
    return std::nullopt;
  }
  void pause() override {
    calls.push_back("pause");
    isPlaying = false;
  }
  Message seek(int64_t f) override {
    // Seeking pauses, as the flag below shows, whereas step() leaves the playing state as it is.
    calls.push_back("seek " + std::to_string(f));
    frame = f;
    isPlaying = false;
    return std::nullopt;
  }
  Message step(int64_t n) override {
    calls.push_back("step " + std::to_string(n));
    frame += n;
    return std::nullopt;
  }
  Message stepSecond(int direction) override {
    calls.push_back("stepSecond " + std::to_string(direction));
    return std::nullopt;
  }
  Message toStart() override {
    calls.push_back("toStart");
    frame = 0;
    return std::nullopt;
  }
  Message toEnd() override {
    calls.push_back("toEnd");
    frame = frames - 1;
    return std::nullopt;
  }
  Message shuttleForward() override {
    calls.push_back("shuttleForward");
    return std::nullopt;
  }
  Message shuttleBackward() override {
    calls.push_back("shuttleBackward");
    return std::nullopt;
  }
  void shuttleStop() override { calls.push_back("shuttleStop"); }
  void setLoop(bool on) override {
    calls.push_back(on ? "loop on" : "loop off");
    isLooping = on;
  }
  Message redraw() override {
    // After a redraw the fake counts as paused on a frame of its own, so it goes on holding the
    // engine until stop(). The editing test depends on this to see the second keystroke stopped
    // and redrawn like the first.
    calls.push_back("redraw");
    isPlaying = false;
    holding = true;
    return std::nullopt;
  }
  void stop() override {
    calls.push_back("stop");
    isPlaying = holding = false;
  }
  bool playing() const override { return isPlaying; }
  bool holdsEngine() const override { return isPlaying || holding; }
  bool holding = false;  // paused on a frame the player drew
  bool looping() const override { return isLooping; }
  int64_t position() const override { return frame; }
  int64_t frameCount() const override { return frames; }
  double framesPerSecond() const override { return 24; }
  // Fixed figures for the achieved rate here and the dropped frames below make the time label's
  // text predictable.
  double achievedRate() const override { return 20; }
  int64_t droppedFrames() const override { return 7; }

  std::string last() const { return calls.empty() ? "" : calls.back(); }
};

// Runs the whole desktop with the fake in place of its own player, so tests see exactly what the
// window asks for and no playback takes place.
class TransportTest : public DesktopTest {
 protected:
  void SetUp() override {
    // The base part comes first because it builds the desktop whose transport is then replaced.
    DesktopTest::SetUp();
    desktop->controlWindow().setTransport(&transport);
  }
  void TearDown() override {
    // The fake is detached before the desktop is taken down, so the closing window no longer
    // points at it and makes no requests of it.
    desktop->controlWindow().setTransport(nullptr);
    DesktopTest::TearDown();
  }
  FakeTransport transport;
};

// The transport's keys: outside a text field each acts; in one, the single
// keys stay typing and only Ctrl+Space plays.
TEST_F(TransportTest, TheKeysActOutsideTextFieldsAndCtrlSpaceEverywhere) {
  QtControlWindow& window = desktop->controlWindow();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* call;
  } cases[] = {{Qt::Key_Space, Qt::NoModifier, "togglePlay"},
               {Qt::Key_Space, Qt::ControlModifier, "togglePlay"},
               {Qt::Key_Left, Qt::NoModifier, "step -1"},
               {Qt::Key_Right, Qt::NoModifier, "step 1"},
               {Qt::Key_Left, Qt::ShiftModifier, "stepSecond -1"},
               {Qt::Key_Right, Qt::ShiftModifier, "stepSecond 1"},
               {Qt::Key_Home, Qt::NoModifier, "toStart"},
               {Qt::Key_End, Qt::NoModifier, "toEnd"},
               {Qt::Key_J, Qt::NoModifier, "shuttleBackward"},
               {Qt::Key_K, Qt::NoModifier, "shuttleStop"},
               {Qt::Key_L, Qt::NoModifier, "shuttleForward"}};
  // The picture serves as a place outside the text fields that can hold the focus.
  QWidget* button = &desktop->picture();  // clicked, it takes the focus
  QLineEdit* title = field(TextControl::Title);
  QPlainTextEdit* crawl = view(TextControl::Crawl);
  const QString titleBefore = title->text(), crawlBefore = crawl->toPlainText();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    transport.calls.clear();
    focus(button);
    QTest::keyClick(button, c.key, c.modifiers);
    EXPECT_EQ(transport.calls, std::vector<std::string>{c.call});

    // The same keys go to a single-line and a multi-line field. The table's order matters for the
    // text left behind: End comes before J, K and L, so those three letters land together at an
    // end.
    for (QWidget* text : {static_cast<QWidget*>(title), static_cast<QWidget*>(crawl)}) {
      transport.isPlaying = false;  // else typing is an edit while playing
      transport.calls.clear();
      focus(text);
      QTest::keyClick(text, c.key, c.modifiers);
      // In a text field only the Ctrl+Space row may reach the transport. For the others an empty
      // list is expected, which includes Shift with the arrows, since that selects text there.
      if (c.modifiers == Qt::ControlModifier)
        EXPECT_EQ(transport.calls, std::vector<std::string>{c.call});
      else
        EXPECT_TRUE(transport.calls.empty()) << transport.last();
    }
  }
  // The menu's entries act wherever the focus is.
  focus(title);
  transport.calls.clear();
  window.action("frameBack")->trigger();
  EXPECT_EQ(transport.calls, std::vector<std::string>{"step -1"});
  // What the text fields got was typing: a space, then J, K and L after End.
  EXPECT_EQ(title->text().size(), titleBefore.size() + 4) << title->text().toStdString();
  EXPECT_TRUE(title->text().endsWith("jkl")) << title->text().toStdString();
  EXPECT_EQ(title->text().count(' '), titleBefore.count(' ') + 1);
  EXPECT_EQ(crawl->toPlainText().size(), crawlBefore.size() + 4);
  // In a multi-line view End goes to the end of the caret's line and not of the whole text, so the
  // letters are looked for anywhere in it.
  EXPECT_TRUE(crawl->toPlainText().contains("jkl")) << crawl->toPlainText().toStdString();
  settle();
}

// The buttons, the loop switch and the time line: position, time code and
// the rate achieved with the frames dropped.
TEST_F(TransportTest, TheButtonsActAndTheTimeShowsThePosition) {
  QtTransportBar& bar = desktop->controlWindow().transportBar();
  EXPECT_TRUE(bar.isEnabled());
  // 24 times 75 plus 5 is 1805. At 24 frames per second that is 75 whole seconds, shown as 1:15,
  // and 5 frames over, giving 1:15:05.
  transport.frame = 24 * 75 + 5;  // 1:15 and 5 frames
  bar.refresh();
  EXPECT_EQ(bar.timeLabel()->text(), "1:15:05  frame 1805");
  QTest::mouseClick(bar.playButton(), Qt::LeftButton);
  EXPECT_EQ(transport.last(), "togglePlay");
  // The rate and the dropped frames show up only once playing has begun; the label above, taken
  // while stopped, has neither.
  EXPECT_EQ(bar.timeLabel()->text(), "1:15:05  frame 1805  20.0 fps, 7 dropped");
  // The box on the bar and the entry in the menu show one state. Each is used once, and the other
  // is then checked to have followed.
  bar.loopBox()->click();
  EXPECT_EQ(transport.last(), "loop on");
  EXPECT_TRUE(desktop->controlWindow().action("loop")->isChecked());
  desktop->controlWindow().action("loop")->trigger();
  EXPECT_EQ(transport.last(), "loop off");
  EXPECT_FALSE(bar.loopBox()->isChecked());
  settle();
}

// Pressing on the time line shows the frame under the pointer; dragging
// scrubs through the frames it passes.
TEST_F(TransportTest, ClickingAndDraggingTheTimelineScrubs) {
  QtControlWindow& window = desktop->controlWindow();
  window.resize(1000, 600);
  QApplication::processEvents();
  TimelineView* line = window.transportBar().timeline();
  ASSERT_GT(line->width(), 100);
  // Expected frames come from a bar at the fake's own 24 frames per second. Another rate would map
  // the same pixel to a different frame.
  const ui::TimelineBar bar = ui::TimelineBar::atFrameRate(24);
  const int y = line->height() / 2;
  QTest::mousePress(line, Qt::LeftButton, {}, QPoint(line->width() / 4, y));
  EXPECT_EQ(transport.last(), "seek " + std::to_string(bar.frameAt(line->width() / 4, line->width())));
  std::vector<int64_t> seen;
  for (int x = line->width() / 4 + 20; x < line->width(); x += line->width() / 10) {
    // The move event is built by hand so that it carries the pressed left button in its button
    // state, which is what makes it a drag. The changing button itself is none, as is usual for a
    // move.
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), line->mapToGlobal(QPointF(x, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(line, &move);
    seen.push_back(transport.frame);
    EXPECT_EQ(transport.frame, bar.frameAt(x, line->width())) << x;
  }
  // Rightward steps must give frames that do not go backwards. Starting at a quarter of the width
  // and advancing by a tenth gives more than five samples, so the check has something to compare.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(seen.size(), 5u);
  QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(line->width() - 1, y));
  // The marker follows the position.
  window.transportBar().refresh();
  EXPECT_EQ(line->position(), transport.frame);
  // Moving without the button pressed does nothing.
  const size_t calls = transport.calls.size();
  QMouseEvent hover(QEvent::MouseMove, QPointF(5, y), line->mapToGlobal(QPointF(5, y)),
                    Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(line, &hover);
  EXPECT_EQ(transport.calls.size(), calls);
  settle();
}

// An edit while playing pauses, is made with the player's render ended, and
// redraws the frame, which stays paused; so does one while paused on a frame
// the player drew. With the player not holding the engine the preview of the
// focused text follows the edit as before.
TEST_F(TransportTest, EditingWhilePlayingPausesAndRedraws) {
  QLineEdit* title = field(TextControl::Title);
  focus(title);
  transport.isPlaying = true;
  QTest::keyClicks(title, "ab");
  // Each keystroke gives its own pair: stop before the text changes, redraw after it. The first
  // pair is due to playing and the second to the frame still held, since the redraw left the fake
  // paused and holding the engine.
  EXPECT_EQ(transport.calls, (std::vector<std::string>{"stop", "redraw", "stop", "redraw"}));
  EXPECT_FALSE(transport.playing());
  EXPECT_TRUE(title->text().endsWith("ab"));  // the edits themselves went through
  EXPECT_EQ(desktop->controller().history().undoCount(), 1);  // one run of typing

  transport.calls.clear();
  desktop->controlWindow().showTab(ui::Tab::Settings);
  // A change of setting takes the same path as typed text, here with the transport paused and not
  // playing.
  screenSize(1)->click();  // paused, the player's frame shown
  EXPECT_EQ(transport.calls, (std::vector<std::string>{"stop", "redraw"}));

  transport.calls.clear();
  // With the engine no longer held, an edit must not reach the transport at all. The ordinary
  // preview takes over again, which the title's number, 4, confirms.
  transport.holding = false;
  focus(title);
  QTest::keyClicks(title, "c");
  EXPECT_TRUE(transport.calls.empty()) << transport.last();
  settle();
  EXPECT_EQ(driver::WhichPreview, 4);  // the title's preview
}

// Go ends playing first, and playback is not offered while the render runs.
TEST_F(TransportTest, GoStopsPlaybackAndDisablesItDuringTheRender) {
  QtControlWindow& window = desktop->controlWindow();
  window.setText(TextControl::Destination, dir.string());
  transport.isPlaying = true;
  QTest::mouseClick(window.goButtonWidget(), Qt::LeftButton);
  ASSERT_EQ(driver::WhichPreview, 6);
  // Exactly one request is expected. PlayerTransport::holdsEngine relies on this order: Go stops
  // the player before its render starts, so the two renders are not confused.
  EXPECT_EQ(transport.calls, std::vector<std::string>{"stop"});
  EXPECT_FALSE(transport.playing());
  EXPECT_FALSE(window.transportBar().isEnabled());
  EXPECT_FALSE(window.action("playPause")->isEnabled());
  focus(field(TextControl::Title));
  // Ctrl+Space works even from text fields, so it is the shortcut most likely to slip through
  // during a render. The count staying at one shows that it did not.
  QTest::keyClick(field(TextControl::Title), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(transport.calls.size(), 1u);
  driver::stopRender();
  EXPECT_TRUE(window.transportBar().isEnabled());
  EXPECT_TRUE(window.action("playPause")->isEnabled());
  settle();
}

// The desktop's own player behind the keys: Ctrl+Space plays in real time
// from the text being edited, the picture and the time move on; Home shows
// frame 0; an edit while playing leaves it paused on its frame.
TEST_F(DesktopTest, CtrlSpacePlaysTheSequenceAndHomeShowsFrameZero) {
  QtControlWindow& window = desktop->controlWindow();
  Player& player = desktop->player();
  QLineEdit* title = field(TextControl::Title);
  focus(title);
  QElapsedTimer since;
  since.start();  // before the key: the player's clock cannot be ahead of it
  QTest::keyClick(title, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_TRUE(player.playing());
  QTest::qWait(2000);
  // The time moves with the clock and never ahead of it. The band is loose
  // below: a loaded machine may starve the event loop that shows the frames.
  const double due = since.elapsed() / 1000.0 * 24;
  EXPECT_LE(double(player.position()), due + 1);
  EXPECT_GE(double(player.position()), due * 0.5);
  // The position follows the clock, whereas picture().frame is the frame last drawn. Checking both
  // shows that pictures really arrived while the time moved on.
  EXPECT_GT(player.picture().frame, 0);
  EXPECT_EQ(desktop->picture().image().size(), QSize(320, 136));
  window.transportBar().refresh();
  EXPECT_TRUE(window.transportBar().timeLabel()->text().contains(
      QString("frame %1").arg(player.position())))
      << window.transportBar().timeLabel()->text().toStdString();

  // An edit pauses; the frame is drawn again with the change.
  QTest::keyClicks(title, "x");
  EXPECT_FALSE(player.playing());
  EXPECT_TRUE(title->text().endsWith("x"));

  // Home in a text field would only move the caret, so the focus leaves the title first.
  desktop->picture().setFocus();
  QTest::keyClick(&desktop->picture(), Qt::Key_Home);
  // Drawing the frame happens in the background, so the test polls for up to about five seconds
  // until the picture itself is frame 0.
  for (int i = 0; i < 500 && player.picture().frame != 0; i++) QTest::qWait(10);
  EXPECT_EQ(player.position(), 0);
  EXPECT_EQ(player.picture().frame, 0);
  // A paused player still holds its render. It has to be stopped before settle(), which waits for
  // the worker threads to be gone.
  player.stop();
  settle();
}

TEST_F(DesktopTest, AMusicFileThatCannotBePlayedSaysSoAndPlaybackGoesOnSilently) {
  std::string layout = projectLayout("Salt Roads");
  // The element is inserted just before the closing tag, and the file it names is not created, so
  // the path is well formed but leads nowhere.
  layout.insert(layout.rfind("</Orvanta>"), "  <Music>" + (dir / "gone.flac").string() +
                                                "</Music>\r");
  const fs::path project = dir / "gone.orvt";
  std::ofstream(project, std::ios::binary) << layout;
  answerNextBox("Discard Changes");
  ASSERT_TRUE(desktop->controller().openFile(project.string()));
  settle();
  QtControlWindow& window = desktop->controlWindow();
  // Opening the project raises no complaint about the music. The message belongs to the moment of
  // playing, when the clock is given the file.
  ASSERT_TRUE(window.errorLabel()->text().isEmpty()) << window.errorLabel()->text().toStdString();
  Player& player = desktop->player();
  QLineEdit* title = field(TextControl::Title);
  focus(title);
  QTest::keyClick(title, Qt::Key_Space, Qt::ControlModifier);
  // The first part is the reason from setPlaybackMusic; Desktop::giveClockMusic adds the ending.
  // PlayerTransport::togglePlay starts the player all the same and returns this message only when
  // the player itself had none.
  EXPECT_EQ(window.errorLabel()->text().toStdString(),
            "The audio file does not exist: " + (dir / "gone.flac").string() +
                "; playing without music.");
  EXPECT_TRUE(player.playing());
  QTest::qWait(500);
  EXPECT_GT(player.position(), 0);
  player.stop();
  settle();
}

// Without a player there is nothing to play: the bar and the menu wait.
TEST_F(DesktopTest, WithoutAPlayerTheTransportIsDisabled) {
  QtControlWindow& window = desktop->controlWindow();
  EXPECT_TRUE(window.transportBar().isEnabled());  // the desktop's own player
  // This takes away the transport that the Desktop constructor installed. The label must then fall
  // back to zeros and not keep an old position.
  window.setTransport(nullptr);
  EXPECT_FALSE(window.transportBar().isEnabled());
  EXPECT_FALSE(window.action("playPause")->isEnabled());
  EXPECT_EQ(window.transportBar().timeLabel()->text(), "0:00:00  frame 0");
}

// Runs a complete render while sampling the window every few milliseconds, then checks the samples
// afterwards. This catches what a look at the end would miss: bars that flicker, a window that
// grows for a moment, counts that run backwards.
TEST_F(DesktopTest, TheProgressShowsWhileARenderRunsAndTheWindowKeepsItsSize) {
  QtControlWindow& window = desktop->controlWindow();
  QProgressBar* bar = window.progressBar();
  QLabel* status = window.statusLabel();
  QWidget* colorBars = window.colorBarsWidget();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(colorBars->isVisible());

  // The slowest valid rate at the smallest preset keeps the render short.
  window.setText(TextControl::Destination, dir.string());
  // The row is selected on the window and the controller is then told of the choice. After that
  // the rate field takes typing, which the check for 6 frames per second confirms.
  window.selectRow(ui::Choice::FrameRate, 3);
  desktop->controller().setFrameRate(true);
  QLineEdit* rate = field(TextControl::FrameRate);
  focus(rate);
  rate->selectAll();
  QTest::keyClicks(rate, "6");
  ASSERT_EQ(timeline::FramesPerSecond, 6);
  settle();
  // Measured only after the preview has settled, since it is the reference for the size during and
  // after the render.
  const QSize idleSize = window.size();
  EXPECT_EQ(status->text().toStdString(), "Idle");

  // Taken while the completion box is still open, because both bars must be gone by the time the
  // user reads it. That is why this test uses a timer of its own and not answerNextBox.
  bool hiddenAtTheEnd = false;
  auto* watch = new QTimer(&window);
  watch->setInterval(10);
  QObject::connect(watch, &QTimer::timeout, [&, watch] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    watch->stop();
    watch->deleteLater();
    boxSeen = box->text();
    iconSeen = box->icon();
    hiddenAtTheEnd = !bar->isVisible() && !colorBars->isVisible();
    box->button(QMessageBox::Ok)->click();
  });
  watch->start();

  desktop->controller().handleGoStopButton();
  ASSERT_EQ(driver::WhichPreview, 6);
  const QString total = QString::number(driver::sequenceFrameCount());
  std::vector<int> values;
  bool alwaysShown = true;
  QImage bars;
  QStringList statuses;
  QSize largest = window.size();
  // At least 5 ms a round and 12000 rounds allow about a minute or more. The completion box opens
  // within one of the waits, whose event loop also runs the timer that closes it.
  for (int i = 0; i < 12000 && driver::WhichPreview == 6; i++) {
    alwaysShown = alwaysShown && bar->isVisible() && colorBars->isVisible();
    // Only changes are recorded, so a bar that ran backwards would leave an unsorted list, while
    // repeated samples of one value add nothing.
    if (values.empty() || values.back() != bar->value()) values.push_back(bar->value());
    if (bars.isNull()) bars = colorBars->grab().toImage();
    if (driver::WhichPreview == 6 && (statuses.empty() || statuses.back() != status->text()))
      statuses << status->text();
    // Width and height are enlarged separately, so growth in either direction is kept even if the
    // window shrinks back before the render ends.
    largest = largest.expandedTo(window.size());
    QTest::qWait(5);
  }
  ASSERT_NE(driver::WhichPreview, 6) << "the render did not end in time";
  EXPECT_TRUE(driver::RenderCompleted);
  EXPECT_TRUE(alwaysShown);
  EXPECT_EQ(boxSeen.left(17), "Render completed!");
  // Good news, and a link to our own page on joining the frames.
  EXPECT_EQ(iconSeen, QMessageBox::Information);
  const QRegularExpressionMatch link = QRegularExpression("href=\"([^\"]+)\"").match(boxSeen);
  ASSERT_TRUE(link.hasMatch()) << boxSeen.toStdString();
  const QUrl page(link.captured(1));
  ASSERT_TRUE(page.isLocalFile()) << link.captured(1).toStdString();
  EXPECT_TRUE(page.fileName() == "joining_frames.html") << link.captured(1).toStdString();
  EXPECT_TRUE(QString::fromStdString(readBytes(page.toLocalFile().toStdString())).contains("ffmpeg"));
  EXPECT_TRUE(hiddenAtTheEnd);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(colorBars->isVisible());
  QApplication::processEvents();
  EXPECT_EQ(largest.height(), idleSize.height());
  EXPECT_EQ(largest.width(), idleSize.width());
  EXPECT_EQ(window.size().height(), idleSize.height());
  EXPECT_EQ(window.size().width(), idleSize.width());

  // The status line counts the frames of the total, with the rate and, once
  // a stage that draws has a cost, the time left, as the command line does.
  ASSERT_GE(statuses.size(), 5);
  EXPECT_EQ(statuses.front().toStdString(), ("Frame 0 of " + total).toStdString());
  // A line such as "Frame 12 of 400, 8.5 frames per second, about 0:45 left" fits when the total
  // is 400. The last part is optional because the time left is not known from the start.
  const QRegularExpression line("Frame (\\d+) of " + total +
                                ", \\d+\\.\\d frames per second(, about \\d+:\\d\\d left)?");
  int lastFrame = 0;
  bool timeLeftShown = false;
  for (const QString& text : statuses.mid(1)) {
    const QRegularExpressionMatch m = line.match(text);
    // A match may cover only part of a text, so its length is compared too. Anything before or
    // after the pattern then fails the test.
    ASSERT_TRUE(m.hasMatch() && m.capturedLength() == text.size()) << text.toStdString();
    EXPECT_GT(m.captured(1).toInt(), lastFrame) << text.toStdString();
    lastFrame = m.captured(1).toInt();
    timeLeftShown = timeLeftShown || m.capturedLength(2) > 0;
  }
  EXPECT_TRUE(timeLeftShown);
  EXPECT_EQ(status->text().toStdString(), "Idle");

  // The value grows frame by frame up to the end of the sequence.
  ASSERT_GE(values.size(), 5u);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  // Sampling can miss the very first and last values, so being within a tenth of either end of the
  // range is enough.
  EXPECT_LT(values.front(), bar->maximum() / 10);
  EXPECT_GT(values.back(), bar->maximum() * 9 / 10);

  // The first colour covers the part before the crawl, the second the rest.
  double beforeCrawl = 0;
  // Stages 0 to 16 are those before the crawl. Their share of the total time gives the column
  // where the colour changes, rounded to the nearest pixel: a share of 0.25 of 201 columns is
  // 50.25, which becomes 50.
  for (int s = 0; s <= 16; s++) beforeCrawl += timeline::getSequenceTime(s);
  const int split = int(beforeCrawl / timeline::SequenceTotalTime * bars.width() + 0.5);
  ASSERT_GT(split, 1);
  ASSERT_LT(split, bars.width() - 1);
  const int mid = bars.height() / 2;
  // The outermost pixel and the one next to the border must agree on each side, and the two beside
  // the border must differ. This pins the change of colour to the exact column.
  EXPECT_EQ(bars.pixelColor(0, mid), bars.pixelColor(split - 1, mid));
  EXPECT_EQ(bars.pixelColor(split, mid), bars.pixelColor(bars.width() - 1, mid));
  EXPECT_NE(bars.pixelColor(split - 1, mid), bars.pixelColor(split, mid));
}

TEST_F(DesktopTest, TheOutputFieldsFollowTheChoice) {
  QtControlWindow& window = desktop->controlWindow();
  window.showTab(ui::Tab::Settings);
  QLineEdit* videoFile = window.outputWidget(ui::OutputField::VideoFile);
  QLineEdit* music = window.outputWidget(ui::OutputField::Music);
  QSpinBox* quality = window.qualityBox();
  // Several buttons carry this label under one parent, so the right one is picked by height: its
  // centre lies within 4 pixels of the field's. That needs a laid-out page, which is why the
  // Settings tab is shown first.
  auto chooseButton = [&](QLineEdit* edit) {
    // The "Choose…" button beside a field.
    for (auto* b : window.findChildren<QPushButton*>())
      if (b->parentWidget() == edit->parentWidget() && b->text() == "Choose\u2026" &&
          std::abs(b->geometry().center().y() - edit->geometry().center().y()) < 4)
        return b;
    return static_cast<QPushButton*>(nullptr);
  };
  QPushButton* destinationChoose = chooseButton(field(TextControl::Destination));
  QPushButton* videoChoose = chooseButton(videoFile);
  QPushButton* musicChoose = chooseButton(music);
  ASSERT_TRUE(destinationChoose && videoChoose && musicChoose);

  // BMP frames at first, as before there was a choice.
  EXPECT_TRUE(window.outputButton(ui::BmpFramesRow)->isChecked());
  EXPECT_EQ(quality->value(), 17);
  // The folder for frames and the fields for a video exclude each other, and the folder applies to
  // BMP and PNG alike. Quality has a condition of its own because it depends on the kind of video
  // as well.
  auto expectVideoFields = [&](bool video, bool withQuality) {
    EXPECT_EQ(field(TextControl::Destination)->isReadOnly(), video);
    EXPECT_EQ(destinationChoose->isEnabled(), !video);
    EXPECT_EQ(videoFile->isReadOnly(), !video);
    EXPECT_EQ(videoChoose->isEnabled(), video);
    EXPECT_EQ(music->isReadOnly(), !video);
    EXPECT_EQ(musicChoose->isEnabled(), video);
    EXPECT_EQ(quality->isEnabled(), withQuality);
  };
  expectVideoFields(false, false);
  QTest::mouseClick(window.outputButton(ui::PngFramesRow), Qt::LeftButton);
  EXPECT_TRUE(desktop->controller().outputChoice().png);
  expectVideoFields(false, false);
  // The label's mnemonic picks the video.
  focus(field(TextControl::Width));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
  // A mnemonic clicks its button after a short press.
  EXPECT_TRUE(QTest::qWaitFor([this] { return desktop->controller().videoChosen(); }, 2000));
  expectVideoFields(true, true);
  focus(videoFile);
  QTest::keyClicks(videoFile, "t.mov");
  expectVideoFields(true, false);  // ProRes has no quality
  // Two backspaces turn "t.mov" into "t.m", and "p4" completes it to "t.mp4". The quality box has
  // to come back from the changed ending alone.
  QTest::keyClick(videoFile, Qt::Key_Backspace);
  QTest::keyClick(videoFile, Qt::Key_Backspace);
  QTest::keyClicks(videoFile, "p4");
  expectVideoFields(true, true);
  EXPECT_EQ(desktop->controller().renderDestination(), "t.mp4");
  // Choosing an output and typing its file name are not steps in the undo history, unlike edits of
  // the texts.
  EXPECT_EQ(desktop->controller().history().undoCount(), 0);
}

TEST_F(DesktopTest, TabWalksTheSettingsTabInOrder) {
  QtControlWindow& window = desktop->controlWindow();
  window.showTab(ui::Tab::Settings);
  window.outputButton(ui::VideoFileRow)->click();  // all the output's fields apply
  focus(field(TextControl::FrameRate));
  // Finds the first push button after a field in the focus chain, whichever it is. This works as
  // long as a field's own button directly follows it in the order.
  auto buttonBeside = [&](QWidget* edit) {
    QWidget* next = edit->nextInFocusChain();
    while (!qobject_cast<QPushButton*>(next)) next = next->nextInFocusChain();
    return next;
  };
  QLineEdit* videoFile = window.outputWidget(ui::OutputField::VideoFile);
  QLineEdit* music = window.outputWidget(ui::OutputField::Music);
  QWidget* starfieldAuto = nullptr;
  for (auto* b : window.findChildren<QAbstractButton*>())
    if (b->text() == "Automatic &starfield") starfieldAuto = b;
  // The choice is one stop (the arrows move within it, as in the other
  // groups); the frames' folder does not apply to a video but keeps its place.
  auto* panel = window.findChild<QtMusicPanel*>();
  ASSERT_NE(panel, nullptr);
  const std::vector<QWidget*> order = {
      window.outputButton(ui::BmpFramesRow), field(TextControl::Destination), videoFile,
      buttonBeside(videoFile), window.qualityBox(), music, buttonBeside(music),
      panel->fileEdit(), panel->chooseButton(), panel->offsetBox(), panel->fadeInBox(),
      panel->fadeOutBox(), panel->volumeBox(), field(TextControl::Starfield), starfieldAuto};
  for (QWidget* expected : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected)
        << QApplication::focusWidget()->metaObject()->className();
  }
  // The walk forward ended on the last entry, which has the focus already, so the way back starts
  // at the one before it.
  for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), *it);
  }
  // Each new field has its label's mnemonic.
  for (auto [key, target] : {std::pair{Qt::Key_L, static_cast<QWidget*>(videoFile)},
                             std::pair{Qt::Key_Q, static_cast<QWidget*>(window.qualityBox())},
                             std::pair{Qt::Key_M, static_cast<QWidget*>(music)},
                             std::pair{Qt::Key_D, widget(TextControl::Destination)}}) {
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), target) << char(key);
  }
  // Within the choice the arrows move and the space bar picks.
  window.outputButton(ui::BmpFramesRow)->setFocus();
  // The arrow moves the focus to the next choice, and the space bar is then needed to pick it. The
  // output becomes PNG and the frames' folder can be edited again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), window.outputButton(ui::PngFramesRow));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(desktop->controller().outputChoice().png);
  EXPECT_FALSE(field(TextControl::Destination)->isReadOnly());
  settle();
}

// The letter after a single '&', in upper case; none when there is none.
QChar mnemonicOf(const QString& text) {
  // The scan stops one short of the end, so a final '&' marks nothing. In "R&&D &Save" the doubled
  // mark is skipped as a pair and the answer is S.
  for (int i = 0; i + 1 < text.size(); i++) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1].toUpper();
    i++;  // "&&" is a plain '&'
  }
  return QChar();
}

// What shows at once is the menus, the tabs and one page: among them every
// Alt key is taken once, every label's reaches its field and the menus'
// letters open the menus.
TEST_F(DesktopTest, EveryMnemonicIsUniqueAndTheMenusKeepTheirLetters) {
  QtControlWindow& window = desktop->controlWindow();
  window.outputButton(ui::VideoFileRow)->click();  // every output field applies
  auto* tabs = window.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  // Two menus sharing a letter would fall together in this map, so a size of 5 also shows that the
  // menus' letters differ from one another.
  QMap<QChar, QString> menus;
  for (QAction* menu : window.menuBar()->actions()) menus[mnemonicOf(menu->text())] = menu->text();
  ASSERT_EQ(menus.size(), 5);
  for (int page = 0; page < tabs->count(); page++) {
    tabs->setCurrentIndex(page);
    QApplication::processEvents();
    const QString pageName = tabs->tabText(page);
    // A multimap keeps all the holders of a letter, so a clash can be reported with the texts that
    // share it. It is built anew for each page, since two pages that are not shown together may
    // use the same letter.
    QMultiMap<QChar, QString> taken;
    for (auto [letter, text] : menus.asKeyValueRange()) taken.insert(letter, text);
    for (int t = 0; t < tabs->count(); t++) taken.insert(mnemonicOf(tabs->tabText(t)), tabs->tabText(t));
    std::vector<QLabel*> labels;
    for (QWidget* w : window.findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      QString text;
      if (auto* label = qobject_cast<QLabel*>(w)) {
        text = label->text();
        if (mnemonicOf(text).isNull()) continue;
        // A label has nothing to focus by itself: its mnemonic works only through a buddy. One
        // with a letter but no buddy would be a key that does nothing.
        EXPECT_NE(label->buddy(), nullptr) << text.toStdString() << " has no field";
        labels.push_back(label);
      } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        text = button->text();
      }
      if (!mnemonicOf(text).isNull()) taken.insert(mnemonicOf(text), text);
    }
    for (QChar letter : taken.uniqueKeys())
      EXPECT_EQ(taken.count(letter), 1)
          << pageName.toStdString() << ": Alt+" << QString(letter).toStdString() << " for "
          << QStringList(taken.values(letter)).join(", ").toStdString();

    for (QLabel* label : labels) {
      focus(widget(TextControl::Destination));
      QTest::keyClick(QApplication::focusWidget(), mnemonicOf(label->text()).toLatin1(),
                      Qt::AltModifier);
      EXPECT_EQ(QApplication::focusWidget(), label->buddy()) << label->text().toStdString();
    }
    for (auto [letter, title] : menus.asKeyValueRange()) {
      // The Alt key is sent to a focused field on the page being shown: the title on the first
      // page, the destination on the others.
      focus(widget(page == 0 ? TextControl::Title : TextControl::Destination));
      QTest::keyClick(QApplication::focusWidget(), letter.toLatin1(), Qt::AltModifier);
      auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      EXPECT_TRUE(open && open->title() == title)
          << pageName.toStdString() << ": Alt+" << QString(letter).toStdString();
      // An open menu takes the keyboard, so it is closed before the next letter is tried.
      if (open) open->close();
      QApplication::processEvents();
    }
  }
  settle();
}

struct ShortRender {
  const char* name;
  int row;
  // Empty for none and not null, because the test reads its first character to tell the two kinds
  // apart.
  const char* video;  // the video file, or none
};

// Adds a parameter to the desktop fixture, so each row of the table gets a newly built desktop and
// an empty scratch folder.
class ShortRenders : public DesktopTest, public ::testing::WithParamInterface<ShortRender> {};

// A render at the smallest custom size and the slowest rate, through the
// window as a user sets it up, writes the chosen files and nothing else.
TEST_P(ShortRenders, WriteTheChosenFiles) {
  const ShortRender& c = GetParam();
  QtControlWindow& window = desktop->controlWindow();
  ui::OrvantaController& controller = desktop->controller();
  const fs::path frames = dir / "frames";
  fs::create_directories(frames);
  window.setText(TextControl::Destination, frames.string());
  window.showTab(ui::Tab::Settings);
  // Selects the field's old content before typing, so the new number replaces it. The custom rows
  // are clicked before this is used, because a preset keeps its size fields read-only.
  auto retype = [&](TextControl control, const char* text) {
    focus(widget(control));
    field(control)->selectAll();
    QTest::keyClicks(field(control), text);
  };
  screenSize(settings::CustomScreenSizeRow)->click();
  retype(TextControl::Width, "320");
  retype(TextControl::Height, "136");
  retype(TextControl::HeightUsed, "102");
  frameRate(settings::CustomFrameRateRow)->click();
  retype(TextControl::FrameRate, "6");
  // The engine's own values are checked here, so a typed number that was not taken over fails at
  // once and not after a long render.
  ASSERT_EQ(frame::ImageHeiUsed, 102);
  ASSERT_EQ(timeline::FramesPerSecond, 6);
  window.outputButton(c.row)->click();
  if (*c.video) {
    QLineEdit* videoFile = window.outputWidget(ui::OutputField::VideoFile);
    focus(videoFile);
    QTest::keyClicks(videoFile, QString::fromStdString((dir / c.video).string()));
  }
  settle();

  answerNextBox("OK");
  window.goButtonWidget()->click();
  ASSERT_EQ(driver::WhichPreview, 6);
  // The choice of output is locked while it is being written: the buttons, the video's file name
  // and the quality.
  EXPECT_FALSE(window.outputButton(ui::BmpFramesRow)->isEnabled());
  EXPECT_TRUE(window.outputWidget(ui::OutputField::VideoFile)->isReadOnly());
  EXPECT_FALSE(window.qualityBox()->isEnabled());
  for (int i = 0; i < 12000 && driver::WhichPreview == 6; i++) QTest::qWait(5);
  ASSERT_NE(driver::WhichPreview, 6) << "the render did not end in time";
  ASSERT_TRUE(driver::RenderCompleted) << driver::RenderFailure;
  // After a completed render this equals the number of frames, numbered from 0, so the last file
  // carries frameCount - 1.
  const int frameCount = driver::RenderFrame;
  ASSERT_GT(frameCount, 100);
  // The completion alert points at what was written.
  EXPECT_TRUE(boxSeen.contains("Render completed!")) << boxSeen.toStdString();
  if (*c.video)
    EXPECT_TRUE(boxSeen.contains(QString::fromStdString((dir / c.video).string()) + ";"))
        << boxSeen.toStdString();
  else
    EXPECT_TRUE(boxSeen.contains("To join the image files into a movie")) << boxSeen.toStdString();

  std::vector<std::string> written;
  // The directory is listed in no particular order. Numbers padded to ten digits make the sorted
  // names follow the frames, so the first, middle and last can be picked by index.
  for (const auto& entry : fs::directory_iterator(frames)) written.push_back(entry.path().filename());
  std::sort(written.begin(), written.end());
  if (!*c.video) {
    ASSERT_EQ(written.size(), size_t(frameCount));
    EXPECT_EQ(written.front(), "Frame0000000000.png");
    // The number is written in base 10, ten places wide and filled with zeros: with 400 frames the
    // last file is Frame0000000399.png.
    EXPECT_EQ(written.back(), QString("Frame%1.png").arg(frameCount - 1, 10, 10, QChar('0')).toStdString());
    for (int n : {0, frameCount / 2, frameCount - 1}) {
      // Loading a file from the start, middle and end shows that they are real PNG pictures. Their
      // height is the full 136, not the used height of 102.
      const QImage picture((frames / written[size_t(n)]).c_str(), "PNG");
      EXPECT_EQ(picture.size(), QSize(320, 136)) << written[size_t(n)];
    }
    return;
  }
  // One video, in place, and no frame files.
  EXPECT_TRUE(written.empty());
  // The name ending in ".partial" must be gone once the render is complete, leaving only the
  // finished video.
  EXPECT_FALSE(fs::exists(dir / (std::string(c.video) + ".partial")));
  AVFormatContext* format = nullptr;
  ASSERT_EQ(avformat_open_input(&format, (dir / c.video).c_str(), nullptr, nullptr), 0);
  ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  ASSERT_GE(stream, 0);
  const AVCodecParameters* codec = format->streams[stream]->codecpar;
  // The table gives a name ending in .mkv, for which the lossless codec FFV1 is expected. Its size
  // and rate must match the settings typed above.
  EXPECT_EQ(codec->codec_id, AV_CODEC_ID_FFV1);
  EXPECT_EQ(codec->width, 320);
  EXPECT_EQ(codec->height, 136);
  EXPECT_EQ(av_q2d(format->streams[stream]->avg_frame_rate), 6);
  AVPacket* packet = av_packet_alloc();
  int packets = 0;
  // Counting the video stream's packets gives the number of frames without decoding them. Each
  // packet read holds a reference that has to be released before the next read, whichever stream
  // it belongs to.
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream) packets++;
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&format);
  EXPECT_EQ(packets, frameCount);
}

const ShortRender ShortRenderTable[] = {
    {"PngFrames", ui::PngFramesRow, ""},
    {"LosslessVideo", ui::VideoFileRow, "titles.mkv"},
};

// GoogleTest builds the test's full name from the row's name, so that may hold only letters,
// digits and underscores and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Desktop, ShortRenders, ::testing::ValuesIn(ShortRenderTable),
                         [](const auto& info) { return std::string(info.param.name); });

// The music panel is not placed on a tab yet: the test shows it where it is
// to stand in for the user reaching it.
TEST_F(DesktopTest, TheMusicRoundTripsThroughTheProjectFileViaTheWindow) {
  // Puts extra elements just before the closing tag, where a save is expected to write them too.
  // insert() returns a reference to the local string, but the lambda returns by value, so the
  // caller gets its own copy.
  const auto withMusic = [](const std::string& elements) {
    std::string layout = projectLayout("Salt Roads");
    return layout.insert(layout.rfind("</Orvanta>"), elements);
  };
  const fs::path project = dir / "scored.orvt";
  std::ofstream(project, std::ios::binary)
      << withMusic("  <Music>/music/tide.flac</Music>\r  <MusicFadeIn>1.5</MusicFadeIn>\r");
  answerNextBox("Discard Changes");
  ASSERT_TRUE(desktop->controller().openFile(project.string()));

  auto* panel = desktop->controlWindow().findChild<QtMusicPanel*>();
  ASSERT_NE(panel, nullptr);
  desktop->controlWindow().showTab(ui::Tab::Settings);
  QApplication::processEvents();
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->fileEdit()->text(), "/music/tide.flac");
  EXPECT_EQ(panel->fadeInBox()->value(), 1.5);
  // The file names only the music and the fade-in. The fade-out of 2.0 seconds and the volume of
  // 100 are the defaults shown for elements that are absent.
  EXPECT_EQ(panel->fadeOutBox()->value(), 2.0);
  EXPECT_EQ(panel->volumeBox()->value(), 100);
  // Filling the panel from the file must not count as an edit, or each opened project would be
  // marked as changed.
  EXPECT_TRUE(lifecycle::ChangesSaved);

  focus(panel->volumeBox());
  panel->volumeBox()->selectAll();
  QTest::keyClicks(panel->volumeBox(), "60");
  EXPECT_FALSE(lifecycle::ChangesSaved);
  EXPECT_EQ(shownTitle(), "scored.orvt* \u2014 titlegen");
  QTest::keyClick(panel->volumeBox(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(lifecycle::ChangesSaved);
  // The box works in percent and the file in fractions, so 60 is saved as 0.6. Only the volume is
  // added: the fade-out still has its default and is not written.
  EXPECT_EQ(readBytes(project),
            withMusic("  <Music>/music/tide.flac</Music>\r  <MusicFadeIn>1.5</MusicFadeIn>\r"
                      "  <MusicVolume>0.6</MusicVolume>\r"));
  settle();
}

// Picks a family in a chooser as the user does, from its list.
void chooseFamily(FontChooser& chooser, const QString& family) {
  // The row is found by the family stored with it and not by the text shown, which can carry a
  // note such as "(not installed)". An empty family stands for the shipped font. The fatal check
  // leaves only this helper, so the calling test goes on.
  const int row = chooser.familyBox()->findData(family);
  ASSERT_GE(row, 0) << family.toStdString() << " is not listed";
  chooser.familyBox()->setCurrentIndex(row);
}

TEST_F(DesktopTest, ACrawlFontChosenRedrawsTheCrawlAndMarksTheProject) {
  const fs::path project = dir / "crawl.orvt";
  std::ofstream(project, std::ios::binary) << projectLayout("Salt Roads");
  answerNextBox("Discard Changes");
  ASSERT_TRUE(desktop->controller().openFile(project.string()));
  QtControlWindow& window = desktop->controlWindow();
  focus(view(TextControl::Crawl));
  settle();
  // A copy is taken because the view's image is replaced as soon as the next preview is drawn.
  const QImage shipped = desktop->picture().image().copy();
  ASSERT_FALSE(shipped.isNull());
  ASSERT_TRUE(lifecycle::ChangesSaved);

  window.showTab(ui::Tab::Settings);
  FontChooser& crawl = *window.fontChooser(fonts::ChosenText::Crawl);
  chooseFamily(crawl, "DejaVu Serif");
  settle();
  // Choosing a family also sets a style, here "Book". The test relies on DejaVu Serif being
  // installed where it runs.
  EXPECT_EQ(fonts::CrawlChoice, (fonts::FontChoice{"DejaVu Serif", "Book"}));
  EXPECT_EQ(crawl.styleBox()->currentText(), "Book");
  EXPECT_FALSE(lifecycle::ChangesSaved);
  EXPECT_EQ(shownTitle(), "crawl.orvt* \u2014 titlegen");
  EXPECT_TRUE(window.errorLabel()->text().isEmpty()) << window.errorLabel()->text().toStdString();
  const QImage serif = desktop->picture().image().copy();
  ASSERT_EQ(serif.size(), shipped.size());
  EXPECT_NE(serif, shipped) << "the crawl did not change";
  // The two texts keep separate choices, so changing the crawl's must leave the intro's at its
  // default.
  EXPECT_EQ(fonts::IntroChoice, fonts::FontChoice{}) << "the intro's choice moved with it";

  // And back: the shipped font draws the crawl as it did.
  chooseFamily(crawl, "");
  settle();
  EXPECT_TRUE(fonts::CrawlChoice.shipped());
  // The pictures must agree in every pixel, so going back to the shipped font leaves no trace of
  // the other one.
  EXPECT_EQ(desktop->picture().image(), shipped);
}

TEST_F(DesktopTest, TheFontChoosersShowTheOpenedProjectsChoices) {
  const auto withFonts = [](const std::string& elements) {
    std::string layout = projectLayout("Salt Roads");
    return layout.insert(layout.rfind("</Orvanta>"), elements);
  };
  const fs::path chosen = dir / "chosen.orvt", plain = dir / "plain.orvt";
  // A choice is stored as family and style with a bar between them. One of the families is made
  // up, to stand for a face that is not installed.
  std::ofstream(chosen, std::ios::binary)
      << withFonts("  <IntroFont>Nowhere Sans|Bold</IntroFont>\r"
                   "  <CrawlFont>DejaVu Serif|Book</CrawlFont>\r");
  std::ofstream(plain, std::ios::binary) << projectLayout("Salt Roads");
  QtControlWindow& window = desktop->controlWindow();
  FontChooser& intro = *window.fontChooser(fonts::ChosenText::Intro);
  FontChooser& crawl = *window.fontChooser(fonts::ChosenText::Crawl);

  answerNextBox("Discard Changes");
  ASSERT_TRUE(desktop->controller().openFile(chosen.string()));
  settle();
  EXPECT_EQ(crawl.familyBox()->currentText(), "DejaVu Serif");
  EXPECT_EQ(crawl.styleBox()->currentText(), "Book");
  // A face this machine lacks stays chosen, marked, and the line says why
  // the shipped font draws the intro.
  EXPECT_EQ(intro.familyBox()->currentText(), "Nowhere Sans (not installed)");
  EXPECT_EQ(intro.choice(), (fonts::FontChoice{"Nowhere Sans", "Bold"}));
  EXPECT_TRUE(window.errorLabel()->text().contains("Nowhere Sans Bold"))
      << window.errorLabel()->text().toStdString();
  // The missing face is kept as the project's choice and not replaced, so opening such a project
  // does not mark it as changed.
  EXPECT_TRUE(lifecycle::ChangesSaved);

  // Another project without choices shows the shipped font again.
  ASSERT_TRUE(desktop->controller().openFile(plain.string()));
  settle();
  for (FontChooser* chooser : {&intro, &crawl}) {
    EXPECT_EQ(chooser->familyBox()->currentText(), "Shipped font");
    EXPECT_TRUE(chooser->choice().shipped());
  }
  EXPECT_TRUE(window.errorLabel()->text().isEmpty()) << window.errorLabel()->text().toStdString();
}

// `titlegen --seed N` draws the random pictures of `titlegen render --seed N`:
// a crawl frame the player shows, its stars included, is the rendered file.
// The engine was built already (by the fixture's desktop), with fresh ones.
TEST_F(DesktopTest, ASeedGivesThePlayerTheStarfieldOfARenderWithTheSameSeed) {
  const fs::path project = dir / "seeded.orvt";
  std::ofstream(project, std::ios::binary) << projectLayout("Salt Roads");
  workers::killRenderingThreads();
  // The old desktop is destroyed before the new one is built. Each registers its toolkit in a
  // global, and assigning the new one directly would have both alive at once.
  desktop.reset();
  lifecycle::DisclaimerAgreed = false;
  lifecycle::ChangesSaved = true;  // nothing to ask about before opening
  // The project path and the seed go to the constructor, as runDesktop passes them on. accept() is
  // then called directly, which hands the seed to the controller.
  desktop = std::make_unique<Desktop>(project.string(), 7u);
  desktop->accept();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&desktop->controlWindow()));
  settle();

  timeline::StageFrames stages[timeline::StageCount];
  timeline::countFrames(24, stages);
  // Stage 19 is where the crawl begins in this table. At 24 frames per second, 24 frames on is one
  // second later.
  const int64_t frame = stages[19].firstFrame + 24;  // a second into the crawl
  Player& player = desktop->player();
  // An empty message means the player took the request. The picture itself follows later, so the
  // loop below waits until that very frame has been drawn.
  ASSERT_FALSE(player.seek(frame).has_value());
  for (int i = 0; i < 1000 && player.picture().frame != frame; i++) QTest::qWait(10);
  ASSERT_EQ(player.picture().frame, frame);
  const output::Picture& shown = player.picture();

  const fs::path out = dir / "render";
  fs::create_directories(out);
  // The program is run as a process of its own for a single frame, its range starting and ending
  // at the same number. The quotes keep the paths whole in the shell.
  const std::string command = std::string("'") + TITLEGEN_BINARY + "' render '" +
                              project.string() + "' --seed 7 -q --out '" + out.string() +
                              "' --frames " + std::to_string(frame) + "-" + std::to_string(frame);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  char name[32];
  std::snprintf(name, sizeof name, "Frame%010lld.bmp", static_cast<long long>(frame));
  // Converted to three bytes a pixel in red, green, blue order, the layout of the player's
  // picture, so that the two can be compared byte by byte.
  const QImage rendered =
      QImage(QString::fromStdString((out / name).string())).convertToFormat(QImage::Format_RGB888);
  ASSERT_EQ(rendered.size(), QSize(shown.width, shown.height));
  int differing = 0, lit = 0;
  for (int y = 0; y < rendered.height(); y++) {
    // Qt pads each row of an image to a multiple of four bytes, while the player's rows follow
    // each other without a gap. Each side therefore finds its row in its own way.
    const uchar* row = rendered.constScanLine(y);
    const uint8_t* ours = shown.rgb.data() + size_t(y) * shown.width * 3;
    for (int x = 0; x < rendered.width() * 3; x++) {
      differing += row[x] != ours[x];
      lit += ours[x] > 40;
    }
  }
  // Two black pictures would be equal as well. Counting the bytes brighter than 40 makes sure
  // there is something in the frame to compare.
  EXPECT_GT(lit, 100);  // stars and text, not a black frame
  EXPECT_EQ(differing, 0);
  player.stop();
  settle();
}

}  // namespace
}  // namespace qtui

int main(int argc, char** argv) {
  // Qt picks its platform when the application object is built, so this has to come first. A
  // platform already named in the environment is kept, which allows the tests to be watched on a
  // real screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Tests close and destroy windows all the time. Without this, closing the last one would ask the
  // application to quit while later tests still need its event loop.
  QApplication::setQuitOnLastWindowClosed(false);
  // What the windows remember goes to a scratch file, cleared per test.
  QSettings::setDefaultFormat(QSettings::IniFormat);
  // Both settings calls must come before any test creates a QSettings object. The process id in
  // the path keeps parallel runs from sharing what their windows remember.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromStdString((std::filesystem::temp_directory_path() /
                                             ("titlegen_settings_" + std::to_string(::getpid())))
                                                .string()));
  ::testing::InitGoogleTest(&argc, argv);
  // All the tests share the one application object above, since Qt allows only one at a time. What
  // differs from test to test is the Desktop that the fixture builds.
  return RUN_ALL_TESTS();
}
