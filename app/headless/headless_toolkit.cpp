/*
 * Records what the program shows or asks, and runs its delayed and woken calls in a loop on one
 * thread. Other threads hand work over through wake(), which fills a queue under the mutex and
 * signals the loop. Timers have no lock, so callLater() belongs on the loop's thread.
 */
#include "app/headless/headless_toolkit.h"

#include <algorithm>
#include <cstdio>

void HeadlessToolkit::setStatusText(const std::string& text) {
  status = text;
  if (onStatus) onStatus(text);
}

void HeadlessToolkit::alertPanel(const std::string& title, const std::string& message) {
  alerts.push_back(title + ": " + message);
  if (printAlerts) std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
}

int HeadlessToolkit::askPanel(const std::string& message, const std::string&,
                              const std::string&) {
  alerts.push_back("Ask: " + message);
  if (answers.empty()) return 0;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

// Buttons count from 1 here but from 0 in askPanel, so the first button is 1 when no answer is
// queued.
int HeadlessToolkit::ask3Panel(const std::string& message, const std::string&,
                               const std::string&, const std::string&) {
  alerts.push_back("Ask: " + message);
  if (answers.empty()) return 1;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

void HeadlessToolkit::callLater(double seconds, std::function<void()> fn) {
  const auto delay = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
  timers.push_back({std::chrono::steady_clock::now() + delay, std::move(fn)});
}

void HeadlessToolkit::wake(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    woken.push_back(std::move(fn));
  }
  changed.notify_one();
}

void HeadlessToolkit::quit(int code) {
  std::lock_guard<std::mutex> lock(mutex);
  // The first exit code stands; later calls do not change it.
  if (!quitting) exitCode = code;
  quitting = true;
}

int HeadlessToolkit::run(const std::function<bool()>& keepGoing) {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (quitting) return exitCode;
    }
    // Asked before each call is taken, so work still queued when it turns false stays queued.
    if (!keepGoing()) return 0;

    std::function<void()> next;
    {
      std::unique_lock<std::mutex> lock(mutex);
      if (woken.empty()) {
        auto earliest = std::min_element(timers.begin(), timers.end(),
                                          [](auto& a, auto& b) { return a.due < b.due; });
        if (earliest == timers.end())
          changed.wait(lock, [&] { return !woken.empty() || quitting; });
        else
          changed.wait_until(lock, earliest->due, [&] { return !woken.empty() || quitting; });
      }
      // Woken calls go ahead of timers that are already due.
      if (!woken.empty()) {
        next = std::move(woken.front());
        woken.pop_front();
      }
    }
    if (!next) {
      auto earliest = std::min_element(timers.begin(), timers.end(),
                                       [](auto& a, auto& b) { return a.due < b.due; });
      if (earliest != timers.end() && earliest->due <= std::chrono::steady_clock::now()) {
        // Moved out and erased before it runs, because the call may add timers and so move the
        // vector's storage.
        next = std::move(earliest->fn);
        timers.erase(earliest);
      }
    }
    // Runs with the mutex released, so the call may itself use wake() or quit().
    if (next) next();
  }
}
