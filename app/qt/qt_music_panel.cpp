/*
 * Builds the form for the music settings and keeps the one copy of them in current. Each control's
 * handler writes its own field there and then emits musicChanged, so a listener already finds the
 * new value in settings(). The other way round, setSettings replaces the copy and showSettings
 * writes it into the controls with their signals blocked.
 */
#include "app/qt/qt_music_panel.h"

#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>

namespace qtui {

namespace {

// The tooltips below spell this limit out as 3600, so the two have to change together.
constexpr double MaxSeconds = 3600;

}  // namespace

QString chooseSoundFile(QWidget* parent) {
  return QFileDialog::getOpenFileName(
      parent, "Choose Music", QString(),
      "Sound files (*.wav *.flac *.ogg *.oga *.opus *.mp3 *.m4a *.aac);;All files (*)");
}

// One decimal is shown, so 12.34 appears as 12.3 while current keeps 12.34 until the box is
// changed.
QDoubleSpinBox* QtMusicPanel::secondsBox(const QString& tip) {
  auto* box = new QDoubleSpinBox(this);
  box->setRange(0, MaxSeconds);
  box->setSingleStep(0.1);
  box->setDecimals(1);
  box->setSuffix(" s");
  box->setToolTip(tip);
  return box;
}

QtMusicPanel::QtMusicPanel(QWidget* parent) : QWidget(parent), chooseFile(chooseSoundFile) {
  file = new QLineEdit(this);
  file->setPlaceholderText("none");
  file->setToolTip("The sound file played with the sequence, in playback and in a video; "
                   "empty for no music.");
  choose = new QPushButton("Choose\u2026", this);
  choose->setToolTip("Choose the sound file to play with the sequence.");
  offset = secondsBox("Where in the file the music starts, in seconds from its beginning "
                      "(0 to 3600).");
  fadeIn = secondsBox("How long the music rises from silence at its start, in seconds "
                      "(0 to 3600; 0 for none).");
  fadeOut = secondsBox("How long the music falls to silence, ending with the sequence's last "
                       "frame, in seconds (0 to 3600; 0 for none).");
  volume = new QSpinBox(this);
  volume->setRange(0, 100);
  volume->setSuffix(" %");
  volume->setToolTip("How loud the music plays: 0 % is silent, 100 % the file's own level "
                     "(0 to 100 %).");

  auto* fileRow = new QHBoxLayout;
  fileRow->setContentsMargins(0, 0, 0, 0);
  fileRow->addWidget(file, 1);
  fileRow->addWidget(choose);
  auto* form = new QFormLayout(this);
  // Its page's other settings and the menus hold the other letters.
  auto* fileLabel = new QLabel("Musi&c file:", this);
  // A row whose field is a layout gets no buddy from the form, and without one the label's Alt+C
  // would lead nowhere. The rows added with a plain string get theirs from addRow.
  fileLabel->setBuddy(file);
  form->addRow(fileLabel, fileRow);
  form->addRow("Music start:", offset);
  form->addRow("Fade i&n:", fadeIn);
  form->addRow("Fade &out:", fadeOut);
  form->addRow("Volume:", volume);

  // textEdited comes only from the user's typing, not from setText, so the button's handler below
  // can set the text without a second signal.
  connect(file, &QLineEdit::textEdited, this, [this](const QString& text) {
    current.path = text.toStdString();
    emit musicChanged();
  });
  connect(choose, &QPushButton::clicked, this, [this] {
    const QString path = chooseFile(this);
    if (path.isEmpty()) return;
    file->setText(path);
    current.path = path.toStdString();
    emit musicChanged();
  });
  // The pointers lead into current itself. They stay good because setSettings assigns to that
  // object and does not put another in its place.
  for (auto [box, value] : {std::pair{offset, &current.offset}, std::pair{fadeIn, &current.fadeIn},
                            std::pair{fadeOut, &current.fadeOut}})
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, value](double seconds) {
      *value = seconds;
      emit musicChanged();
    });
  connect(volume, &QSpinBox::valueChanged, this, [this](int percent) {
    // The box counts in percent, the settings in fractions: 40 becomes 0.4.
    current.volume = percent / 100.0;
    emit musicChanged();
  });
  showSettings();
}

void QtMusicPanel::setSettings(const video::MusicSettings& settings) {
  // Goes first, as showSettings reads from current.
  current = settings;
  showSettings();
}

void QtMusicPanel::showSettings() {
  // Unblocked, setValue would run the handlers and write rounded figures back: a volume of 0.333
  // would show as 33 and return as 0.33.
  const QSignalBlocker blocks[] = {QSignalBlocker(file), QSignalBlocker(offset),
                                   QSignalBlocker(fadeIn), QSignalBlocker(fadeOut),
                                   QSignalBlocker(volume)};
  file->setText(QString::fromStdString(current.path));
  offset->setValue(current.offset);
  fadeIn->setValue(current.fadeIn);
  fadeOut->setValue(current.fadeOut);
  // Rounded, not cut off: 0.29 * 100 comes out just below 29 in a double, and a plain cast would
  // show 28.
  volume->setValue(int(std::lround(current.volume * 100)));
}

}  // namespace qtui
