// The toolkit the engine sees while the player draws: the desktop's own run
// loop and panels, without the render outlets. Playing runs the render driver,
// which would otherwise retitle Go as Stop, lock the controls, show the
// progress bars and the frame count, refresh the image window with frames in
// the making and ask for the destination folder (to warn about a desktop
// folder the player never writes into). Main thread, except wake().
#pragma once
#include "core/toolkit.h"

class PlayerToolkit : public Toolkit {
 public:
  explicit PlayerToolkit(Toolkit& desktop) : desktop(desktop) {}

  void setGoButtonTitle(const std::string&) override {}
  void setProgressValue(double) override {}
  void showProgress(bool, double) override {}
  void setStatusText(const std::string&) override {}
  void enableControls(bool) override {}
  std::string destinationText() override { return {}; }
  void showFrameImage() override {}

  void alertPanel(const std::string& title, const std::string& message) override {
    desktop.alertPanel(title, message);
  }
  int askPanel(const std::string& message, const std::string& first,
               const std::string& second) override {
    return desktop.askPanel(message, first, second);
  }
  int ask3Panel(const std::string& message, const std::string& first, const std::string& second,
                const std::string& third) override {
    return desktop.ask3Panel(message, first, second, third);
  }
  void beep() override {}

  void callLater(double seconds, std::function<void()> fn) override {
    desktop.callLater(seconds, std::move(fn));
  }
  void wake(std::function<void()> fn) override { desktop.wake(std::move(fn)); }
  void quit(int exitCode) override { desktop.quit(exitCode); }

  Toolkit& desktop;
};
