// The music panel on Qt's offscreen platform: what it shows, what the user's
// changes make of the settings, and that only the user's changes are told.
#include "app/qt/qt_music_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <ostream>

namespace video {
// Stands in the namespace of MusicSettings because GoogleTest finds it by argument-dependent
// lookup. A failed comparison then prints the fields instead of raw bytes.
void PrintTo(const MusicSettings& m, std::ostream* os) {
  *os << "{\"" << m.path << "\", " << m.offset << ", " << m.fadeIn << ", " << m.fadeOut << ", "
      << m.volume << "}";
}
}  // namespace video

namespace qtui {
namespace {

// Gives every test a panel of its own, already shown, and a spy that counts its musicChanged
// signals from then on.
class MusicPanelTest : public ::testing::Test {
 protected:
  MusicPanelTest() : changes(&panel, &QtMusicPanel::musicChanged) { panel.show(); }

  // Replaces a box's text as the user would: select all, type, Enter.
  static void typeInto(QAbstractSpinBox* box, const QString& text) {
    box->setFocus();
    // Selects the number without its suffix, so the typed text replaces the old value and " s" or
    // " %" stays.
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }

  // Declared before the spy, as members are built in this order and the spy connects to the
  // finished panel.
  QtMusicPanel panel;
  QSignalSpy changes;
};

TEST_F(MusicPanelTest, ShowsTheDefaultsAndSettingThemIsNoChange) {
  EXPECT_EQ(panel.settings(), video::MusicSettings{});
  EXPECT_EQ(panel.fileEdit()->text(), "");
  // The default fade-out is not zero, which the edit table below relies on.
  EXPECT_EQ(panel.fadeOutBox()->value(), 2.0);
  EXPECT_EQ(panel.volumeBox()->value(), 100);

  // Every value differs from its default and fits its box exactly, so a control that was left out
  // would show.
  const video::MusicSettings scored{"/music/theme.flac", 12.5, 1.5, 4, 0.35};
  panel.setSettings(scored);
  EXPECT_EQ(panel.settings(), scored);
  EXPECT_EQ(panel.fileEdit()->text(), "/music/theme.flac");
  EXPECT_EQ(panel.offsetBox()->value(), 12.5);
  EXPECT_EQ(panel.fadeInBox()->value(), 1.5);
  EXPECT_EQ(panel.fadeOutBox()->value(), 4.0);
  EXPECT_EQ(panel.volumeBox()->value(), 35);
  EXPECT_EQ(changes.count(), 0);
}

// One edit: the box to type into, the text typed, and the whole settings expected afterwards.
struct EditCase {
  const char* name;
  // A function and not a pointer to a box, because the table is built before any panel exists.
  QAbstractSpinBox* (*box)(const QtMusicPanel&);
  const char* typed;
  video::MusicSettings expected;  // from {"", 0, 0, 2, 1}
};

class MusicPanelEdits : public MusicPanelTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(MusicPanelEdits, ChangeOnlyTheirOwnValueAndAreTold) {
  const EditCase& c = GetParam();
  typeInto(c.box(panel), c.typed);
  // A spin box reports values while they are being typed, so "12.5" may tell several changes; only
  // the first is required.
  EXPECT_GE(changes.count(), 1);
  // Compares all the fields, so an edit that spilled into a neighbouring value fails too.
  EXPECT_EQ(panel.settings(), c.expected);
}

// The fade-out case types 0 because that box starts at 2; in the other second boxes 0 would be no
// change. The volume is typed as 40 percent and expected as 0.4.
const EditCase EditTable[] = {
    {"Start", [](const QtMusicPanel& p) -> QAbstractSpinBox* { return p.offsetBox(); }, "12.5",
     {"", 12.5, 0, 2, 1}},
    {"FadeIn", [](const QtMusicPanel& p) -> QAbstractSpinBox* { return p.fadeInBox(); }, "3",
     {"", 0, 3, 2, 1}},
    {"FadeOut", [](const QtMusicPanel& p) -> QAbstractSpinBox* { return p.fadeOutBox(); }, "0",
     {"", 0, 0, 0, 1}},
    {"Volume", [](const QtMusicPanel& p) -> QAbstractSpinBox* { return p.volumeBox(); }, "40",
     {"", 0, 0, 2, 0.4}},
};

// The case's name ends the test's name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Panel, MusicPanelEdits, ::testing::ValuesIn(EditTable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicPanelTest, AnUntouchedValueKeepsItsExactFigure) {
  // The volume box shows 33 for 0.333. A panel that collected its settings from the boxes would
  // give back 0.33 after the edit of the fade-in.
  panel.setSettings({"m.wav", 0, 0, 2, 0.333});
  typeInto(panel.fadeInBox(), "1");
  EXPECT_EQ(panel.settings(), (video::MusicSettings{"m.wav", 0, 1, 2, 0.333}));
}

TEST_F(MusicPanelTest, TheFileIsTypedOrChosenAndACancelChangesNothing) {
  panel.fileEdit()->setFocus();
  QTest::keyClicks(panel.fileEdit(), "a.wav");
  EXPECT_EQ(panel.settings().path, "a.wav");
  // The base for the counts below, which look only at what the button adds.
  const int typed = changes.count();
  EXPECT_EQ(typed, 5);  // one per key

  QString answer = "/music/b.flac";
  // Stands in for the file dialog, which would wait for a user. It holds answer by reference, so
  // changing the variable later changes what the next click gets.
  panel.chooseFile = [&](QWidget*) { return answer; };
  QTest::mouseClick(panel.chooseButton(), Qt::LeftButton);
  EXPECT_EQ(panel.settings().path, "/music/b.flac");
  EXPECT_EQ(panel.fileEdit()->text(), "/music/b.flac");
  // One signal for the click, although both the text and the path changed.
  EXPECT_EQ(changes.count(), typed + 1);

  answer.clear();  // cancelled
  QTest::mouseClick(panel.chooseButton(), Qt::LeftButton);
  EXPECT_EQ(panel.settings().path, "/music/b.flac");
  EXPECT_EQ(changes.count(), typed + 1);
}

TEST_F(MusicPanelTest, EveryControlSaysWhatItDoesAndItsRange) {
  for (QWidget* w : std::initializer_list<QWidget*>{panel.fileEdit(), panel.chooseButton()})
    EXPECT_FALSE(w->toolTip().isEmpty());
  // The range in the tooltip is plain text, so it is checked together with the limits the box
  // really has.
  for (QDoubleSpinBox* box : {panel.offsetBox(), panel.fadeInBox(), panel.fadeOutBox()}) {
    EXPECT_TRUE(box->toolTip().contains("0 to 3600")) << box->toolTip().toStdString();
    EXPECT_EQ(box->minimum(), 0.0);
    EXPECT_EQ(box->maximum(), 3600.0);
    EXPECT_EQ(box->singleStep(), 0.1);
  }
  EXPECT_TRUE(panel.volumeBox()->toolTip().contains("0 to 100 %"));
  EXPECT_EQ(panel.volumeBox()->maximum(), 100);

  // What is typed beyond a range never becomes a value the render refuses.
  typeInto(panel.offsetBox(), "99999");
  typeInto(panel.volumeBox(), "250");
  // Only the bounds are checked, so the test does not depend on which of the typed digits the box
  // accepts.
  EXPECT_LE(panel.settings().offset, 3600);
  EXPECT_LE(panel.settings().volume, 1);
}

}  // namespace
}  // namespace qtui

int main(int argc, char** argv) {
  // Lets the tests run without a display unless the caller has chosen a platform. It must come
  // before QApplication, which reads the variable when built.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
