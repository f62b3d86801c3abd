#include "core/alerts.h"

#include "core/lifecycle_state.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/toolkit.h"
#include "core/workers.h"

namespace alerts {

namespace {

Toolkit& ui() { return *toolkit::TheToolkit; }

// Runs a panel with the workers stopped, then resumes the interrupted pass
// at the same sample count, from the marks it left in the raster.
template <typename Panel>
auto withWorkersPaused(Panel panel) {
  const bool running = workers::RenderThreads.load() > 0;
  if (running) workers::killRenderingThreads();
  auto answer = [&] {
    ModalPanel up;
    return panel();
  }();
  if (running) workers::launchRenderingThreads(raster::RasterSubPixels);
  return answer;
}

// The fatal operations stop the workers for good: a render in progress ends
// with the message as its failure, its buffers freed, before the panel shows.
void stopForGood(const std::string& message) {
  QuitRequested = true;  // first: from here on nothing launches workers
  workers::killRenderingThreads();
  if (driver::WhichPreview == 6) {
    if (driver::RenderFailure.empty()) driver::RenderFailure = message;
    driver::stopRender();
  }
}

}  // namespace

void alert(const std::string& message, const std::string& detail) {
  withWorkersPaused([&] {
    ui().messagePanel(Toolkit::PanelKind::Warning, "Alert", message, detail);
    return 0;
  });
}

void inform(const std::string& message) {
  withWorkersPaused([&] {
    ui().messagePanel(Toolkit::PanelKind::Information, "Alert", message, {});
    return 0;
  });
}

int ask(const std::string& message, const std::string& first, const std::string& second) {
  return withWorkersPaused([&] { return ui().askPanel(message, first, second); });
}

int ask3(const std::string& message, const std::string& first, const std::string& second,
         const std::string& third) {
  return withWorkersPaused([&] { return ui().ask3Panel(message, first, second, third); });
}

void failApp(const std::string& message, const std::string& detail) {
  stopForGood(message);
  lifecycle::ChangesSaved = true;
  driver::WhichPreview = 0;
  {
    ModalPanel up;
    ui().messagePanel(Toolkit::PanelKind::Critical, "Fatal Error", message, detail);
  }
  ui().quit(1);
}

void canFailApp(const Message& message) {
  if (!message || message->empty()) return;
  stopForGood(*message);
  {
    ModalPanel up;
    ui().messagePanel(Toolkit::PanelKind::Critical, "Fatal Error", *message, {});
  }
  ui().quit(1);
}

}  // namespace alerts
