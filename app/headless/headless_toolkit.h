// The toolkit for running without windows: the command line and the tests.
// Alerts go to stderr; questions take their default (first) button unless a
// scripted answer is queued; the run loop is a plain timer queue on the
// calling thread. A fatal error ends the loop with a non-zero exit code.
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/toolkit.h"

class HeadlessToolkit : public Toolkit {
 public:
  // Render outlets: remembered, and passed to the observer if one is set.
  void setGoButtonTitle(const std::string& title) override { goTitle = title; }
  void setProgressValue(double percent) override { progress = percent; }
  void showProgress(bool visible, double share) override {
    progressVisible = visible;
    colorBarShare = share;
  }
  void setStatusText(const std::string& text) override;
  void enableControls(bool enabled) override { controlsEnabled = enabled; }
  std::string destinationText() override { return destination; }
  void showFrameImage() override { frameShows++; }

  void alertPanel(const std::string& title, const std::string& message) override;
  int askPanel(const std::string& message, const std::string& first,
               const std::string& second) override;
  int ask3Panel(const std::string& message, const std::string& first,
                const std::string& second, const std::string& third) override;
  void beep() override { beeps++; }

  void callLater(double seconds, std::function<void()> fn) override;
  void wake(std::function<void()> fn) override;
  void quit(int code) override;

  // Runs queued calls until quit() or until keepGoing() turns false.
  // Returns the exit code given to quit(), or 0.
  int run(const std::function<bool()>& keepGoing);

  std::string destination;
  bool printAlerts = true;
  std::function<void(const std::string&)> onStatus;  // called with each status text

  // Scripted answers for questions (front first); empty: the default button.
  std::deque<int> answers;

  // What the outlets were last given (for tests and progress display).
  std::string goTitle = "Go", status = "Idle";
  double progress = 0, colorBarShare = 0;
  bool progressVisible = false, controlsEnabled = true;
  int beeps = 0, frameShows = 0;
  std::vector<std::string> alerts;  // "Title: message"

 private:
  struct Timed {
    std::chrono::steady_clock::time_point due;
    std::function<void()> fn;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Timed> timers;                 // main thread only
  std::deque<std::function<void()>> woken;   // under mutex
  bool quitting = false;
  int exitCode = 0;
};
