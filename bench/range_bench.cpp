// Frame ranges: how long a one-frame range takes when it is a middle frame
// of each stage, and how many worker passes it draws, beside
// the whole render's time per frame. The frames before a range are stepped
// through without drawing, so the time should barely grow with the start.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/headless/headless_toolkit.h"
#include "app/render_session.h"
#include "core/bmp_writer.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "core/workers.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  CLI::App app{"Frame-range benchmark: the time to render one frame from anywhere in the sequence."};
  int width = 1920, height = 1080, used = 817, threads = 0;
  app.add_option("--width", width, "Frame width")->check(CLI::Range(320, 3840));
  app.add_option("--height", height, "Frame height")->check(CLI::Range(136, 2160));
  app.add_option("--used", used, "Height used")->check(CLI::Range(102, 2160));
  app.add_option("--threads,-j", threads, "Worker threads (default: one per processor)");
  CLI11_PARSE(app, argc, argv);

  const fs::path folder = fs::temp_directory_path() / ("titlegen_range_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  session::ProjectSettings project = session::sampleProject();
  project.width = std::to_string(width);
  project.height = std::to_string(height);
  project.heightUsed = std::to_string(used);
  project.frameRateFps = "24";
  session::StartOptions start;
  start.fixedSeed = true;
  start.seed = 1;
  start.threads = threads;
  if (Message m = session::startUp(start)) return std::fprintf(stderr, "%s\n", m->c_str()), 1;
  if (Message m = session::applyProject(project)) return std::fprintf(stderr, "%s\n", m->c_str()), 1;
  if (Message m = driver::layOutCrawlAndTimeIt()) return std::fprintf(stderr, "%s\n", m->c_str()), 1;

  auto render = [&](int32_t first, int32_t last) {
    driver::RangeFirstFrame = first;
    driver::RangeLastFrame = last;
    HeadlessToolkit toolkit;
    toolkit.printAlerts = false;
    const int64_t passes = workers::PassesLaunched;
    const auto begin = Clock::now();
    // A written frame is removed once the next is on its way, so a whole
    // render at 4K needs little disk space.
    auto removeWhole = [&](int32_t written, int32_t) {
      if (written >= 2) fs::remove(folder / bmp::frameFileName(uint32_t(written - 2)));
    };
    if (Message m = session::renderSequence(toolkit, folder.string(), removeWhole))
      std::fprintf(stderr, "render failed: %s\n", m->c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    return std::pair<double, int64_t>{seconds, workers::PassesLaunched - passes};
  };

  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(timeline::FramesPerSecond, frames);
  const int64_t total = frames[23].firstFrame;
  const auto [wholeSeconds, wholePasses] = render(0, -1);
  std::printf("titlegen range benchmark: %dx%d (%d used), 24 fps, %lld frames\n", width, height,
              used, (long long)total);
  std::printf("whole render: %.2f s, %.1f ms per frame, %lld passes\n", wholeSeconds,
              1000 * wholeSeconds / total, (long long)wholePasses);
  std::printf("stage        frame  one-frame range (s)  passes\n");
  for (int s = 0; s < 23; s++) {
    if (frames[s].frameCount == 0) continue;
    const int32_t f = int32_t(frames[s].firstFrame + frames[s].frameCount / 2);
    const auto [seconds, passes] = render(f, f);
    std::printf("%5d  %11d  %19.3f  %6lld\n", s, f, seconds, (long long)passes);
  }
  fs::remove_all(folder);
  return 0;
}
