/*
 * Drives the chooser over a fixed list of faces, so the results do not depend on the fonts of the
 * machine. One test picks entries by keyboard and checks the choice, the style list and the signal
 * after each step. The other sets choices from code and checks that the boxes show them and that
 * no signal is sent.
 */
#include "app/qt/qt_font_chooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace qtui {
namespace {

// Bold stands first in both families, so a chooser that simply took the first style would fail
// where Book or Regular is expected.
const std::vector<fonts::InstalledFace> Faces = {
    {"DejaVu Serif", "Bold", "/f/DejaVuSerif-Bold.ttf", 0},
    {"DejaVu Serif", "Book", "/f/DejaVuSerif.ttf", 0},
    {"DejaVu Serif", "Italic", "/f/DejaVuSerif-Italic.ttf", 0},
    {"Noto Sans", "Bold", "/f/NotoSans-Bold.ttf", 0},
    {"Noto Sans", "Regular", "/f/NotoSans-Regular.ttf", 0},
};

// Reads the visible texts, not the data behind them.
QStringList itemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// The pick a user makes with the keyboard on a focused box.
void pick(QComboBox* box, const QString& text) {
  box->setFocus();
  const int target = box->findText(text);
  // A missing text gives -1, and the second loop below would then press Up at row 0 forever. The
  // assertion leaves only this function, so the calling test goes on.
  ASSERT_GE(target, 0) << text.toStdString();
  while (box->currentIndex() < target) QTest::keyClick(box, Qt::Key_Down);
  while (box->currentIndex() > target) QTest::keyClick(box, Qt::Key_Up);
}

TEST(FontChooser, OffersTheShippedFontFirstThenEachFamilyAndItsStyles) {
  FontChooser chooser(Faces, nullptr);
  chooser.show();
  QSignalSpy changed(&chooser, &FontChooser::choiceChanged);
  EXPECT_EQ(itemsOf(chooser.familyBox()), QStringList({"Shipped font", "DejaVu Serif", "Noto Sans"}));
  EXPECT_TRUE(chooser.choice().shipped());
  EXPECT_FALSE(chooser.styleBox()->isEnabled());

  // The steps build on each other: each starts from the selection the one before it left.
  const struct {
    QComboBox* box;
    const char* pick;
    fonts::FontChoice expected;
    QStringList styles;
  } steps[] = {
      {chooser.familyBox(), "DejaVu Serif", {"DejaVu Serif", "Book"}, {"Bold", "Book", "Italic"}},
      {chooser.styleBox(), "Italic", {"DejaVu Serif", "Italic"}, {"Bold", "Book", "Italic"}},
      {chooser.familyBox(), "Noto Sans", {"Noto Sans", "Regular"}, {"Bold", "Regular"}},
      {chooser.familyBox(), "Shipped font", {}, {}},
  };
  int told = 0;
  for (const auto& s : steps) {
    pick(s.box, s.pick);
    EXPECT_EQ(chooser.choice(), s.expected) << s.pick;
    EXPECT_EQ(itemsOf(chooser.styleBox()), s.styles) << s.pick;
    EXPECT_EQ(chooser.styleBox()->isEnabled(), !s.expected.shipped()) << s.pick;
    // Each key press on the way is a choice of its own; the last one counts.
    ASSERT_GT(changed.count(), told) << s.pick;
    // Going from Noto Sans back to the shipped font passes DejaVu Serif, which makes two signals
    // for one step. So the count is only required to grow, and the last signal is compared.
    told = int(changed.count());
    const QList<QVariant> last = changed.last();
    EXPECT_EQ(last[0].toString().toStdString(), s.expected.family) << s.pick;
    EXPECT_EQ(last[1].toString().toStdString(), s.expected.style) << s.pick;
  }
}

// A project's choice is shown as it stands, installed or not, and showing
// it is not a change the user made.
TEST(FontChooser, ShowsAProjectsChoiceEvenWhenItsFaceIsNotInstalled) {
  FontChooser chooser(Faces, nullptr);
  QSignalSpy changed(&chooser, &FontChooser::choiceChanged);
  // The missing family comes before the installed ones, so the later cases also show that its row
  // does not linger.
  const struct {
    fonts::FontChoice choice;
    const char *family, *style;
  } cases[] = {
      {{"Noto Sans", "Bold"}, "Noto Sans", "Bold"},
      {{"Gone Family", "Light"}, "Gone Family (not installed)", "Light (not installed)"},
      {{"DejaVu Serif", "Condensed"}, "DejaVu Serif", "Condensed (not installed)"},
      {{}, "Shipped font", ""},
  };
  for (const auto& c : cases) {
    chooser.setChoice(c.choice);
    EXPECT_EQ(chooser.choice(), c.choice) << c.family;
    EXPECT_EQ(chooser.familyBox()->currentText().toStdString(), c.family);
    // The shipped font leaves the style box without rows, hence the empty text.
    EXPECT_EQ(chooser.styleBox()->currentText().toStdString(), c.style);
  }
  EXPECT_EQ(changed.count(), 0);
  // The missing family is gone again once another choice is shown.
  EXPECT_EQ(chooser.familyBox()->findText("Gone Family (not installed)"), -1);
}

}  // namespace
}  // namespace qtui

int main(int argc, char** argv) {
  // Has to be set before QApplication is built, which loads the platform plugin. A platform named
  // by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
