// The real windows on Qt's offscreen platform: keys typed into the controls,
// the program's shortcuts, message boxes answered by button label.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/qt/qt_desktop.h"
#include "core/alerts.h"
#include "core/lifecycle_state.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/workers.h"

namespace qtui {
namespace {

namespace fs = std::filesystem;
using ui::TextControl;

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

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lifecycle::DisclaimerAgreed = false;
    lifecycle::ChangesSaved = true;
    alerts::QuitRequested = false;
    driver::WhichPreview = 0;
    driver::ImageUpdatePending = false;
    dir = fs::temp_directory_path() / ("titlegen_desktop_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    desktop = std::make_unique<Desktop>("");
    // The user accepts the start-up notice.
    QAbstractButton* agree = nullptr;
    for (auto* b : desktop->notice().findChildren<QAbstractButton*>())
      if (b->text() == "&Agree") agree = b;
    ASSERT_NE(agree, nullptr);
    QTest::mouseClick(agree, Qt::LeftButton);
    ASSERT_TRUE(lifecycle::DisclaimerAgreed);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&desktop->controlWindow()));
    settle();
  }
  void TearDown() override {
    workers::killRenderingThreads();
    desktop.reset();
    driver::WhichPreview = 0;
    driver::ImageUpdatePending = false;
    fs::remove_all(dir);
  }

  // Lets the event loop run until the preview's fine pass has been shown.
  void settle() {
    for (int i = 0; i < 1000; i++) {
      if (workers::RenderThreads.load() == 0 && raster::RasterSubPixels == 4 &&
          !driver::ImageUpdatePending)
        break;
      QTest::qWait(10);
    }
    QTest::qWait(20);
  }
  QLineEdit* field(TextControl c) {
    return static_cast<QLineEdit*>(desktop->controlWindow().widget(c));
  }
  QPlainTextEdit* view(TextControl c) {
    return static_cast<QPlainTextEdit*>(desktop->controlWindow().widget(c));
  }
  void focus(QWidget* w) {
    // A closed message box leaves the activation to the window manager;
    // the offscreen platform has none.
    desktop->controlWindow().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&desktop->controlWindow()));
    w->setFocus();
    QApplication::processEvents();
  }
  // Answers the next message box by clicking the button with this label,
  // noting the box's title, text and buttons.
  void answerNextBox(const QString& label) {
    auto* timer = new QTimer(&desktop->controlWindow());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [this, timer, label] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      timer->stop();
      timer->deleteLater();
      // The platform orders the buttons; the labels are the program's.
      QStringList labels;
      QAbstractButton* chosen = nullptr;
      for (QAbstractButton* b : box->buttons()) {
        const QString text = QString(b->text()).remove('&');  // the mnemonic's mark
        labels << text;
        if (text == label) chosen = b;
      }
      labels.sort();
      boxSeen = box->windowTitle() + ": " + box->text() + " [" + labels.join(';') + "]";
      if (chosen) chosen->click();
    });
    timer->start();
  }

  std::unique_ptr<Desktop> desktop;
  fs::path dir;
  QString boxSeen;
};

TEST_F(DesktopTest, TypingThenCtrlZUndoesThroughTheProgramsHistory) {
  QLineEdit* title = field(TextControl::Title);
  focus(title);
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

TEST_F(DesktopTest, TabLeadsOutOfTheTextViews) {
  QPlainTextEdit* intro = view(TextControl::Intro);
  const QString text = intro->toPlainText();
  focus(intro);
  QTest::keyClick(intro, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), field(TextControl::Title));
  EXPECT_EQ(intro->toPlainText(), text);
  focus(intro);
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
  desktop->controlWindow().setText(TextControl::Destination, dir.string());
  QLineEdit* title = field(TextControl::Title);
  focus(title);
  QTest::keyClicks(title, "!");
  desktop->controller().handleGoStopButton();
  ASSERT_EQ(driver::WhichPreview, 6);
  EXPECT_TRUE(title->isReadOnly());
  EXPECT_TRUE(view(TextControl::Crawl)->isReadOnly());
  EXPECT_TRUE(field(TextControl::Destination)->isReadOnly());
  QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(title->text(), "The Ember Coast!");
  driver::stopRender();
  EXPECT_FALSE(title->isReadOnly());
  EXPECT_TRUE(field(TextControl::Width)->isReadOnly());  // a preset size
  settle();
}

TEST_F(DesktopTest, OpenThenSaveKeepsTheProjectsBytes) {
  const fs::path project = dir / "p.orvt";
  std::ofstream(project, std::ios::binary) << projectLayout("Salt Roads");
  answerNextBox("Discard Changes");
  EXPECT_TRUE(desktop->controller().openFile(project.string()));
  EXPECT_EQ(boxSeen.toStdString(),
            "Alert: Save your changes before replacing them with the contents of another file? "
            "[Cancel Open;Discard Changes;Save Changes]");
  EXPECT_EQ(desktop->controlWindow().windowTitle(), "p");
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
    const QImage& image = desktop->imageWindow().image();
    int count = 0;
    for (int y = 0; y < image.height(); y++)
      for (int x = 0; x < image.width(); x++) {
        const QColor c = image.pixelColor(x, y);
        // The intro's ink, 75 213 238, at any coverage of a thin stroke.
        if (c.blue() > 100 && c.green() > c.blue() * 3 / 4 && c.red() < c.blue() / 2) count++;
      }
    return count;
  };
  desktop->controlWindow().showTab(ui::Tab::Settings);
  focus(field(TextControl::Width));  // a settings field: no intro yet
  settle();
  EXPECT_EQ(introPixels(), 0);
  desktop->controlWindow().showTab(ui::Tab::Texts);
  focus(view(TextControl::Intro));
  settle();
  EXPECT_EQ(driver::WhichPreview, 3);
  EXPECT_GT(introPixels(), 200);
  EXPECT_EQ(desktop->imageWindow().image().width(), 320);
}

TEST_F(DesktopTest, TheImageWindowKeepsItsCornerAndFitsTheScreen) {
  ImageWindow& image = desktop->imageWindow();
  image.move(40, 30);
  QApplication::processEvents();
  const QPoint corner = image.pos();
  desktop->controlWindow().selectRow(ui::Choice::ScreenSize, 2);
  desktop->controller().setScreenSize(true);
  EXPECT_EQ(image.size(), QSize(640, 272));
  EXPECT_EQ(image.pos(), corner);
  settle();
  EXPECT_EQ(image.image().size(), QSize(640, 272));

  image.resizeForFrame(3840, 2160);  // larger than the screen
  const QSize room = image.screen()->availableGeometry().size();
  EXPECT_LE(image.width(), room.width());
  EXPECT_LE(image.height(), room.height());
  EXPECT_NEAR(double(image.width()) / image.height(), 3840.0 / 2160, 0.01);
  EXPECT_EQ(image.pos(), corner);
}

}  // namespace
}  // namespace qtui

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
