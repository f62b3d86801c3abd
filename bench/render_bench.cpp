// Renders the sample project at a chosen size and prints, per stage and in
// total, the frames per second, beside the time that merely writing as many
// BMP files of that size takes (the I/O floor). Each frame file is deleted
// right after it is written, so a long render needs little disk space.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/headless_toolkit.h"
#include "app/render_session.h"
#include "core/bmp_writer.h"
#include "core/timeline.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  CLI::App app{"Render benchmark: frames per second per stage, and the BMP-writing floor."};
  int width = 1920, height = 1080, used = 817, threads = 0;
  double fps = 24;
  std::string out;
  bool keep = false;
  app.add_option("--width", width, "Frame width")->check(CLI::Range(320, 3840));
  app.add_option("--height", height, "Frame height")->check(CLI::Range(136, 2160));
  app.add_option("--used", used, "Height used")->check(CLI::Range(102, 2160));
  app.add_option("--fps", fps, "Frame rate")->check(CLI::Range(6.0, 600.0));
  app.add_option("--threads,-j", threads, "Worker threads (default: one per processor)");
  app.add_option("--out", out, "Folder for the frames (default: a temporary folder)");
  app.add_flag("--keep", keep, "Keep the frame files");
  CLI11_PARSE(app, argc, argv);

  const fs::path folder = out.empty() ? fs::temp_directory_path() /
                                            ("titlegen_bench_" + std::to_string(::getpid()))
                                      : fs::path(out);
  fs::create_directories(folder);

  session::ProjectSettings project = session::sampleProject();
  project.screen = "7";
  project.width = std::to_string(width);
  project.height = std::to_string(height);
  project.heightUsed = std::to_string(used);
  project.frameRate = "3";
  project.frameRateFps = std::to_string(fps);
  session::StartOptions start;
  start.fixedSeed = true;
  start.seed = 1;
  start.threads = threads;
  if (Message m = session::startUp(start)) {
    std::fprintf(stderr, "%s\n", m->c_str());
    return 1;
  }
  if (Message m = session::applyProject(project)) {
    std::fprintf(stderr, "%s\n", m->c_str());
    return 1;
  }

  std::vector<double> stageSeconds(timeline::StageCount, 0);
  std::vector<int64_t> stageFrames(timeline::StageCount, 0);
  HeadlessToolkit toolkit;
  toolkit.printAlerts = false;
  const auto begin = Clock::now();
  auto last = begin;
  const Message failure = session::renderSequence(
      toolkit, folder.string(), [&](int32_t written, int32_t stage) {
        const auto now = Clock::now();
        stageSeconds[stage] += std::chrono::duration<double>(now - last).count();
        stageFrames[stage]++;
        last = now;
        // Frame written - 1 is still on its way to disk; the one before it is whole.
        if (!keep && written >= 2) fs::remove(folder / bmp::frameFileName(uint32_t(written - 2)));
      });
  const double renderSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
  if (failure) {
    std::fprintf(stderr, "render failed: %s\n", failure->c_str());
    return 1;
  }

  int64_t frames = 0;
  for (int64_t n : stageFrames) frames += n;
  if (!keep && frames > 0) fs::remove(folder / bmp::frameFileName(uint32_t(frames - 1)));
  // The floor: the same number of frame files of the same size, nothing drawn.
  const auto ioBegin = Clock::now();
  for (int64_t i = 0; i < frames; i++) {
    if (Message m = bmp::createAndWriteBmpFile(folder.string(), uint32_t(i))) {
      std::fprintf(stderr, "%s\n", m->c_str());
      return 1;
    }
    fs::remove(folder / bmp::frameFileName(uint32_t(i)));
  }
  const double ioSeconds = std::chrono::duration<double>(Clock::now() - ioBegin).count();
  if (out.empty()) fs::remove_all(folder);

  std::printf("titlegen render benchmark: %dx%d (%d used), %.6g fps, %u threads\n", width,
              height, used, fps, threads > 0 ? unsigned(threads) : std::thread::hardware_concurrency());
  std::printf("stage  frames  seconds  frames/s\n");
  for (int s = 0; s < timeline::StageCount; s++)
    if (stageFrames[s] > 0)
      std::printf("%5d  %6lld  %7.2f  %8.1f\n", s, (long long)stageFrames[s], stageSeconds[s],
                  stageFrames[s] / stageSeconds[s]);
  std::printf("total  %6lld  %7.2f  %8.1f   (%.2fx real time; sequence %.1f s)\n",
              (long long)frames, renderSeconds, frames / renderSeconds,
              timeline::SequenceTotalTime / renderSeconds, timeline::SequenceTotalTime);
  std::printf("BMP writing alone: %lld files in %.2f s, %.1f files/s\n", (long long)frames,
              ioSeconds, frames / ioSeconds);
  return 0;
}
