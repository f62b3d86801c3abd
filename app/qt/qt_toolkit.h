// The toolkit of the desktop program: the render outlets of the control
// window, the picture, Qt message boxes with the program's
// titles and button labels, the beep, and the Qt event loop for the update
// step and the wakes from the workers. Quitting goes through the
// controller's questions.
#pragma once
#include <QObject>
#include <vector>

#include "core/toolkit.h"

namespace ui {
class OrvantaController;
}

namespace qtui {

class QtControlWindow;
class PictureView;

class QtToolkit : public Toolkit {
 public:
  QtToolkit(QtControlWindow& control, PictureView& picture);
  void setController(ui::OrvantaController* c) { controller = c; }

  void setGoButtonTitle(const std::string& title) override;
  void setProgressValue(double percent) override;
  void showProgress(bool visible, double colorBarShare) override;
  void setStatusText(const std::string& text) override;
  void enableControls(bool enabled) override;
  std::string destinationText() override;
  void showFrameImage() override;

  void alertPanel(const std::string& title, const std::string& message) override;
  void messagePanel(PanelKind kind, const std::string& title, const std::string& message,
                    const std::string& detail) override;
  int askPanel(const std::string& message, const std::string& first,
               const std::string& second) override;
  int ask3Panel(const std::string& message, const std::string& first, const std::string& second,
                const std::string& third) override;
  void beep() override;

  void callLater(double seconds, std::function<void()> fn) override;
  void wake(std::function<void()> fn) override;
  void quit(int exitCode) override;

 private:
  void interleaveAndShow();

  QtControlWindow& control;
  PictureView& image;
  ui::OrvantaController* controller = nullptr;
  QObject context;  // owner of the queued calls
  // The frame image's planes as last shown, copied under the locks and
  // interleaved for display after they are released.
  std::vector<unsigned char> planes;
  int width = 0, height = 0, rowBytes = 0;
  bool showQueued = false;
};

}  // namespace qtui
