// The desktop program: the start-up notice, then the main window with its
// picture and the controller behind them, on the Qt event loop.
// `titlegen` without a command, or with a project path, runs it.
#pragma once
#include <QDialog>
#include <string>

#include "app/controller.h"
#include "app/qt/qt_control_window.h"
#include "app/qt/qt_picture_view.h"
#include "app/qt/qt_toolkit.h"

namespace qtui {

class Desktop {
 public:
  // Builds the windows with the sample texts and shows the start-up notice;
  // a project path given here is read once the notice is accepted.
  explicit Desktop(const std::string& projectPath);
  ~Desktop();

  // The notice's accept button: start-up proper.
  void accept();

  QtControlWindow& controlWindow() { return control; }
  PictureView& picture() { return control.picture(); }
  ui::OrvantaController& controller() { return ctl; }
  QDialog& notice() { return disclaimer; }

 private:
  QtControlWindow control;
  QtToolkit toolkit{control, control.picture()};
  ui::OrvantaController ctl{control};
  QDialog disclaimer;
};

// Runs the desktop program until it quits; returns the exit code.
int runDesktop(int argc, char** argv, const std::string& projectPath);

}  // namespace qtui
