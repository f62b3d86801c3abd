// The live preview's response: for each preview at 1920 x 1080 and 3840 x
// 2160, at all cores and at 2 threads, the time from an edit of the preview's
// text to the end of the coarse (one-sample) pass and to the end of the fine
// (sixteen-sample) pass; and for a burst of ten keystrokes typed back to back,
// the time from the first to the end of the fine pass after the last; and the
// time from an edit to the moment the image window is given the fine picture,
// with the end of each pass and the update step doing what they do in the
// program. Each figure is the median of several edits. With the name of a
// preview as its argument ("distributor", "film company", ...), only that
// preview is measured.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/headless/headless_toolkit.h"
#include "app/render_session.h"
#include "core/preview_driver.h"
#include "core/raster.h"
#include "core/render_driver.h"
#include "core/workers.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The text an edit of the preview changes.
std::string& editedText(preview::PreviewContent& c, int32_t p) {
  switch (p) {
    case preview::DistributorPreview:
      return c.distributor;
    case preview::FilmCoPreview:
      return c.filmCo;
    case preview::IntroPreview:
      return c.intro;
    case preview::TitlePreview:
      return c.title;
    default:
      return c.crawl;
  }
}

// An edit, timed to the end of its coarse pass; then the fine pass.
void timeEdit(preview::PreviewContent& c, int32_t p, int keystrokes, double& coarse,
              double& fine) {
  const Clock::time_point start = Clock::now();
  for (int k = 0; k < keystrokes; k++) {
    // Typing and deleting a letter in turn keeps every text within its limit.
    std::string& text = editedText(c, p);
    if (!text.empty() && text.back() == 'e')
      text.pop_back();
    else
      text += 'e';
    preview::userContentChanged(c);
  }
  workers::waitForWorkers();
  const Clock::time_point coarseEnd = Clock::now();
  workers::launchRenderingThreads(4);  // what the end of the coarse pass sets going
  workers::waitForWorkers();
  coarse = ms(start, coarseEnd);
  fine = ms(start, Clock::now());
}

// A toolkit that notes when the image window was last given a picture.
class ShowClock : public HeadlessToolkit {
 public:
  void showFrameImage() override {
    HeadlessToolkit::showFrameImage();
    lastShown = Clock::now();
  }
  Clock::time_point lastShown;
};

// An edit, timed to the showing of its fine picture. The main loop runs as
// in the program: the end of each pass wakes it, the update step ticks.
double timeEditToFineImage(ShowClock& tk, preview::PreviewContent& c, int32_t p) {
  // An update step the other timings left due runs first.
  tk.run([] { return driver::ImageUpdatePending; });
  std::string& text = editedText(c, p);
  if (!text.empty() && text.back() == 'e')
    text.pop_back();
  else
    text += 'e';
  workers::PassEndedHook = nullptr;
  driver::installPassEndedWake();
  const Clock::time_point start = Clock::now();
  preview::userContentChanged(c);
  tk.run([] {
    return workers::RenderThreads.load() != 0 || raster::RasterSubPixels != 4 ||
           workers::LastRenderImageUpdateNeeded;
  });
  const double shown = ms(start, tk.lastShown);
  workers::PassEndedHook = nullptr;
  return shown;
}

const char* const PreviewNames[] = {"", "distributor", "film company", "intro", "title", "crawl"};

}  // namespace

int main(int argc, char** argv) {
  int32_t only = 0;  // every preview
  if (argc > 1) {
    for (int32_t p = preview::DistributorPreview; p <= preview::CrawlPreview; p++)
      if (std::strcmp(argv[1], PreviewNames[p]) == 0) only = p;
    if (only == 0) {
      std::fprintf(stderr, "No preview is called \"%s\".\n", argv[1]);
      return 2;
    }
  }
  ShowClock tk;
  tk.printAlerts = false;
  toolkit::TheToolkit = &tk;
  if (Message m = session::startUp({})) {
    std::fprintf(stderr, "%s\n", m->c_str());
    return 1;
  }
  workers::PassEndedHook = nullptr;  // the benchmark starts the fine pass itself

  const session::ProjectSettings sample = session::sampleProject();
  struct Size {
    int32_t width, height, used;
  };
  std::printf("%-11s %-8s %-13s %10s %10s %12s %12s %13s\n", "frame", "threads", "preview",
              "coarse ms", "fine ms", "burst10 c ms", "burst10 f ms", "fine shown ms");
  for (const Size size : {Size{1920, 1080, 817}, Size{3840, 2160, 1634}}) {
    for (const int32_t threads : {0, 2}) {
      workers::WorkerCountOverride = threads;
      for (int32_t p = preview::DistributorPreview; p <= preview::CrawlPreview; p++) {
        if (only != 0 && p != only) continue;
        preview::PreviewContent c{sample.distributor, sample.distributorInfo, sample.filmCompany,
                                  sample.filmCompanyInc, sample.intro, sample.title,
                                  sample.crawl, true, size.width, size.height, size.used};
        preview::userContentChanged(c);
        preview::checkForFieldFocusChanges([p](int32_t q) { return q == p; });
        workers::waitForWorkers();
        workers::launchRenderingThreads(4);
        workers::waitForWorkers();

        std::vector<double> coarse, fine, burstCoarse, burstFine, fineShown;
        for (int run = 0; run < 5; run++) {
          double a, b;
          timeEdit(c, p, 1, a, b);
          coarse.push_back(a);
          fine.push_back(b);
          timeEdit(c, p, 10, a, b);
          burstCoarse.push_back(a);
          burstFine.push_back(b);
          fineShown.push_back(timeEditToFineImage(tk, c, p));
        }
        char frameName[16];
        std::snprintf(frameName, sizeof frameName, "%dx%d", size.width, size.height);
        const std::string threadName = threads ? std::to_string(threads)
                                               : "all " + std::to_string(workers::processorCount());
        std::printf("%-11s %-8s %-13s %10.1f %10.1f %12.1f %12.1f %13.1f\n", frameName,
                    threadName.c_str(), PreviewNames[p], median(coarse), median(fine),
                    median(burstCoarse), median(burstFine), median(fineShown));
      }
    }
  }
  return 0;
}
