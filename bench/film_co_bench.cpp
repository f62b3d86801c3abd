// The film-company logo at 1920 x 1080 and 3840 x 2160 (all rows used), on
// one worker and on one per processor: the time of each of the fourteen glow
// sub-passes of stage 5's first frame, the six blur passes together, and the
// frames per second of stages 5 to 10 afterwards. Renders the sample project
// from the start at 6 frames per second and stops after stage 10; frame
// files are deleted as they are written. With arguments width, height and
// workers it makes that one run.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/headless_toolkit.h"
#include "bench/bench_project.h"
#include "app/render_session.h"
#include "core/bmp_writer.h"
#include "core/processors.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "core/workers.h"
#include "stages/filmco/film_co_stage.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Sub-pass ends, written by the driver's hook on the main thread.
std::vector<Clock::time_point> PassEnds;

void runOnce(HeadlessToolkit& toolkit, int width, int height, int threads,
             const fs::path& folder) {
  const session::ProjectSettings project = bench::sampleProjectAt(width, height, height, "6");
  if (Message m = session::applyProject(project)) {
    std::fprintf(stderr, "%s\n", m->c_str());
    return;
  }
  workers::WorkerCountOverride = threads;

  PassEnds.clear();
  filmco::FilmCoSubPassDone = [](int32_t) { PassEnds.push_back(Clock::now()); };
  toolkit.answers = {1};  // "Stop Render" once stage 10 is done
  Clock::time_point glowStart{}, last{};
  std::vector<double> stageSeconds(timeline::StageCount, 0);
  std::vector<int> stageFrames(timeline::StageCount, 0);
  bool stopped = false, glowFrameWritten = false;
  session::renderSequence(toolkit, folder.string(), [&](int32_t written, int32_t stage) {
    const Clock::time_point now = Clock::now();
    fs::remove(folder / bmp::frameFileName(uint32_t(written - 1)));
    if (stage >= 5 && stage <= 10) {
      // The first frame of stage 5 holds the sub-passes; they are timed apart.
      if (!glowFrameWritten) {
        glowFrameWritten = true;
        glowStart = last;
      } else {
        stageSeconds[stage] += seconds(last, now);
        stageFrames[stage]++;
      }
    }
    last = now;
    if (stage >= 11 && !stopped) {
      stopped = true;
      driver::handleGoStopButton();
    }
  });
  filmco::FilmCoSubPassDone = nullptr;

  const unsigned workers = threads > 0 ? unsigned(threads) : processors::usable();
  std::printf("\n%dx%d, %u worker%s\n", width, height, workers, workers == 1 ? "" : "s");
  if (PassEnds.size() != 14) {
    std::printf("  the glow sub-passes did not all run (%zu)\n", PassEnds.size());
    return;
  }
  double blur = 0, all = 0;
  std::printf("  sub-pass seconds:");
  for (size_t k = 0; k < PassEnds.size(); k++) {
    const double s = seconds(k == 0 ? glowStart : PassEnds[k - 1], PassEnds[k]);
    std::printf(" %zu:%.3f", k, s);
    all += s;
    if (k == 1 || k == 2 || k == 4 || k == 5 || k == 7 || k == 8) blur += s;
  }
  std::printf("\n  passes 0-13: %.3f s, of which the six blur passes %.3f s\n", all, blur);
  std::printf("  stage  frames  frames/s\n");
  for (int s = 5; s <= 10; s++)
    if (stageFrames[s] > 0)
      std::printf("  %5d  %6d  %8.1f\n", s, stageFrames[s], stageFrames[s] / stageSeconds[s]);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  session::StartOptions start;
  start.fixedSeed = true;
  start.seed = 1;
  if (Message m = session::startUp(start)) {
    std::fprintf(stderr, "%s\n", m->c_str());
    return 1;
  }
  // One toolkit for all runs: a worker's end-of-pass wake may still reach it
  // after a stopped render.
  static HeadlessToolkit toolkit;
  toolkit.printAlerts = false;
  const fs::path folder = fs::temp_directory_path() / ("titlegen_filmco_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::printf("film-company logo benchmark\n");
  if (argc == 4) {  // one run: width height workers (0: one per processor)
    runOnce(toolkit, std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), folder);
  } else {
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
      for (int threads : {1, 0}) runOnce(toolkit, w, h, threads, folder);
  }
  fs::remove_all(folder);
  return 0;
}
