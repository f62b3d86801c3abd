// What the render driver and the alerts need from a windowing toolkit: the
// control window's render outlets, the image display, modal panels, the beep
// and the main run loop. The engine calls it; the Qt windows implement it for
// the desktop and app/headless for the command line and the tests.
#pragma once
#include <functional>
#include <string>

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Render outlets of the control window.
  virtual void setGoButtonTitle(const std::string& title) = 0;
  virtual void setProgressValue(double percent) = 0;
  // share = part of the sequence before the crawl starts, 0..1; shows the bars.
  virtual void showProgress(bool visible, double colorBarShare) = 0;
  virtual void setStatusText(const std::string& text) = 0;
  virtual void enableControls(bool enabled) = 0;
  virtual std::string destinationText() = 0;

  // The frame image changed: show a copy of it (called under the locks).
  virtual void showFrameImage() = 0;

  // Modal panels. ask returns 1 for the second button, 0 for the first;
  // ask3 returns 1, 0, -1 for the first, second and third button.
  virtual void alertPanel(const std::string& title, const std::string& message) = 0;
  // A one-button panel whose kind picks its icon, with an optional detail
  // under the message: which file, why, what to do. A toolkit without room
  // for a detail shows it on the lines after the message.
  enum class PanelKind { Information, Warning, Critical };
  virtual void messagePanel(PanelKind, const std::string& title, const std::string& message,
                            const std::string& detail) {
    alertPanel(title, detail.empty() ? message : message + "\n" + detail);
  }
  virtual int askPanel(const std::string& message, const std::string& first,
                       const std::string& second) = 0;
  virtual int ask3Panel(const std::string& message, const std::string& first,
                        const std::string& second, const std::string& third) = 0;
  virtual void beep() = 0;

  // Main run loop. callLater runs fn on the main thread after the delay;
  // wake may be called from any thread and runs fn on the main thread soon.
  virtual void callLater(double seconds, std::function<void()> fn) = 0;
  virtual void wake(std::function<void()> fn) = 0;
  // Ends the main loop; the program exits with the code.
  virtual void quit(int exitCode) = 0;
};

// The one toolkit of the process, set at start-up before anything else runs.
namespace toolkit {
inline Toolkit* TheToolkit = nullptr;
}
