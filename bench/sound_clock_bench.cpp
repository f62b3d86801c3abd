// Figures of the sound clock on the machine's sound output (PULSE_SERVER
// picks the server): how far the samples handed to the sink lead the clock
// (the buffer the clock leaves out), how steadily the clock runs against the
// steady clock once the sound flows, and the resident memory over a minute
// of start, seek and pause cycles with music.
//   sound_clock_bench MUSIC.wav [SECONDS]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/qt/qt_sound_clock.h"

namespace {

long residentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

void runFor(double seconds) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < seconds * 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: sound_clock_bench MUSIC [SECONDS]\n");
    return 2;
  }
  const double cycleSeconds = argc > 2 ? std::atof(argv[2]) : 60;
  std::unique_ptr<PlaybackClock> clock = makePlaybackClock();
  auto* sound = dynamic_cast<QtSoundClock*>(clock.get());
  if (sound == nullptr) {
    std::printf("no sound output: the silent clock\n");
    return 1;
  }
  if (Message m = setPlaybackMusic(*clock, {.path = argv[1]}, -1)) {
    std::fprintf(stderr, "%s\n", m->c_str());
    return 1;
  }

  // Lead of the handed-over samples, and the clock against the steady clock.
  clock->start(0, 1);
  QElapsedTimer wait;
  wait.start();
  while (clock->seconds() < 0.3 && wait.elapsed() < 5000) runFor(0.01);
  using Steady = std::chrono::steady_clock;
  const auto t0 = Steady::now();
  const double c0 = clock->seconds();
  double leadMin = 1e9, leadMax = -1e9, driftMin = 1e9, driftMax = -1e9;
  while (Steady::now() - t0 < std::chrono::seconds(3)) {
    runFor(0.005);
    const double c = clock->seconds();
    const double lead = double(sound->feedPosition()) / video::MusicSource::SampleRate - c;
    const double drift = (c - c0) - std::chrono::duration<double>(Steady::now() - t0).count();
    leadMin = std::min(leadMin, lead);
    leadMax = std::max(leadMax, lead);
    driftMin = std::min(driftMin, drift);
    driftMax = std::max(driftMax, drift);
  }
  const double wall = std::chrono::duration<double>(Steady::now() - t0).count();
  std::printf("rate %.4f (clock s per s over %.1f s)\n", (clock->seconds() - c0) / wall, wall);
  std::printf("handed over ahead of the clock: %.1f .. %.1f ms\n", leadMin * 1e3, leadMax * 1e3);
  std::printf("clock minus steady clock: %.1f .. %.1f ms\n", driftMin * 1e3, driftMax * 1e3);

  // Memory over cycles of start at a new point, play, pause.
  const long before = residentKiB();
  QElapsedTimer cycles;
  cycles.start();
  int count = 0;
  while (cycles.elapsed() < cycleSeconds * 1000) {
    clock->start(double(count % 7) * 0.5, 1);
    runFor(0.2);
    clock->pause();
    runFor(0.05);
    count++;
  }
  const long after = residentKiB();
  std::printf("resident memory: %ld KiB before, %ld KiB after %d cycles in %.0f s\n", before,
              after, count, cycleSeconds);
  return 0;
}
