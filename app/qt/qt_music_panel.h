// The project's music as the user sets it: the sound file, where in it the
// sequence's music starts, its fade-in and fade-out, and its volume. The
// panel keeps the settings it was given and changes only the value the user
// touched, so a value it cannot show exactly (a volume of 0.333) is kept
// until the user changes that very value.
#pragma once
#include <QWidget>
#include <functional>

#include "output/music_settings.h"

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qtui {

class QtMusicPanel : public QWidget {
  Q_OBJECT

 public:
  explicit QtMusicPanel(QWidget* parent = nullptr);

  video::MusicSettings settings() const { return current; }
  // Shows the settings; not a change by the user, so no signal.
  void setSettings(const video::MusicSettings& settings);

  // The file panel behind "Choose…": an empty name when cancelled. Tests
  // put their own answer here.
  std::function<QString(QWidget* parent)> chooseFile;

  QLineEdit* fileEdit() const { return file; }
  QPushButton* chooseButton() const { return choose; }
  QDoubleSpinBox* offsetBox() const { return offset; }
  QDoubleSpinBox* fadeInBox() const { return fadeIn; }
  QDoubleSpinBox* fadeOutBox() const { return fadeOut; }
  QSpinBox* volumeBox() const { return volume; }

 signals:
  // The user changed a value; settings() holds it.
  void musicChanged();

 private:
  QDoubleSpinBox* secondsBox(const QString& tip);
  void showSettings();

  video::MusicSettings current;
  QLineEdit* file = nullptr;
  QPushButton* choose = nullptr;
  QDoubleSpinBox* offset = nullptr;
  QDoubleSpinBox* fadeIn = nullptr;
  QDoubleSpinBox* fadeOut = nullptr;
  QSpinBox* volume = nullptr;
};

// The file panel for a sound file to read.
QString chooseSoundFile(QWidget* parent);

}  // namespace qtui
