// Figures of the sound clock on the machine's sound output (PULSE_SERVER
// picks the server):
// - the lag of the clock behind the sound: music of clicks every half
//   second is played while parec records the output's monitor; each click's
//   arrival in the recording is timed against the moment the clock passed
//   it (the recording's own latency, set to 10 ms, is counted in);
// - how far the samples handed to the sink lead the clock (the buffer the
//   clock leaves out), the clock against the device's report and against the
//   steady clock, and its largest step between readings;
// - the resident memory over SECONDS of start, seek and pause cycles.
//   sound_clock_bench [SECONDS]      (default 60)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/qt/qt_sound_clock.h"
#include "bench/bench_process.h"
#include "output/wav_testing.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr int Rate = video::MusicSource::SampleRate;
constexpr double ClickEvery = 0.5;

using bench::residentKiB;

void runFor(double seconds) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < seconds * 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    QThread::usleep(500);
  }
}

// Silence with a 2 ms click every ClickEvery seconds, as a 48 kHz mono WAV.
std::string writeClicks(double seconds) {
  const std::string path = "/tmp/titlegen_sound_clock_bench.wav";
  std::vector<int16_t> data(size_t(seconds * Rate), 0);
  for (size_t i = 0; i < data.size(); i++)
    if (std::fmod(double(i) / Rate, ClickEvery) < 0.002) data[i] = 20000;
  wav_testing::writeMonoWav(path, Rate, data);
  return path;
}

struct Range {
  double low = 1e9, high = -1e9;
  void add(double v) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const double cycleSeconds = argc > 1 ? std::atof(argv[1]) : 60;
  std::unique_ptr<PlaybackClock> clock = makePlaybackClock();
  auto* sound = dynamic_cast<QtSoundClock*>(clock.get());
  if (sound == nullptr) {
    std::printf("no sound output: the silent clock\n");
    return 1;
  }
  const std::string music = writeClicks(30);
  if (Message failure = setPlaybackMusic(*clock, {.path = music}, -1)) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    return 1;
  }

  // The recording: each chunk's samples timed by the chunk's arrival.
  QProcess parec;
  std::vector<std::pair<Steady::time_point, double>> clickArrivals;
  int64_t recorded = 0;
  bool inClick = false;
  QByteArray partial;
  QObject::connect(&parec, &QProcess::readyReadStandardOutput, [&] {
    const Steady::time_point now = Steady::now();
    partial += parec.readAllStandardOutput();
    const qsizetype frames = partial.size() / 4;
    const auto* s = reinterpret_cast<const int16_t*>(partial.constData());
    for (qsizetype i = 0; i < frames; i++) {
      const bool loud = std::abs(s[2 * i]) > 10000;
      // A sample that arrived with this chunk was recorded (frames - i)
      // samples before its end, which is now.
      if (loud && !inClick) clickArrivals.push_back({now, double(frames - i) / Rate});
      inClick = loud;
    }
    recorded += frames;
    partial.remove(0, frames * 4);
  });
  parec.start("parec", {"--device=@DEFAULT_MONITOR@", "--format=s16le", "--rate=48000",
                        "--channels=2", "--latency-msec=10"});
  if (!parec.waitForStarted(5000)) {
    std::printf("parec cannot start: no lag figure\n");
  }
  runFor(0.3);

  // Play 0 .. 8 s; the clock's crossings of each click, and the other figures.
  std::vector<std::pair<double, Steady::time_point>> crossings;  // click time, when
  clock->start(0, 1);
  const Steady::time_point t0 = Steady::now();
  Range lead, againstDevice, againstSteady;
  double previous = 0, maxStep = 0, steadyBase = -1;
  Steady::time_point previousAt = t0, steadyAt;
  while (clock->seconds() < 8 && Steady::now() - t0 < std::chrono::seconds(15)) {
    runFor(0.001);
    const Steady::time_point now = Steady::now();
    const double c = clock->seconds();
    const double elapsed = std::chrono::duration<double>(now - previousAt).count();
    if (c > 2) {  // past the null output's start-up
      if (steadyBase < 0) {
        steadyBase = c;
        steadyAt = now;
      }
      lead.add(double(sound->feedPosition()) / Rate - c);
      againstDevice.add(c - sound->deviceSeconds());
      againstSteady.add(c - steadyBase - std::chrono::duration<double>(now - steadyAt).count());
      maxStep = std::max(maxStep, (c - previous) - elapsed);
    }
    const double nextClick = std::ceil(previous / ClickEvery) * ClickEvery;
    if (previous < nextClick && c >= nextClick && nextClick > 0) {
      // Where between the two readings the clock passed the click.
      const double f = (nextClick - previous) / (c - previous);
      crossings.push_back({nextClick, previousAt + std::chrono::duration_cast<Steady::duration>(
                                                       (now - previousAt) * f)});
    }
    previous = c;
    previousAt = now;
  }
  clock->pause();
  runFor(0.5);
  parec.terminate();
  parec.waitForFinished(3000);

  // Pair each click heard with the clock's crossing of that click: the
  // recording starts before the sound, so the clicks come in order.
  Range lag;
  int paired = 0;
  for (const auto& [click, crossedAt] : crossings) {
    if (click < 2) continue;
    const size_t index = size_t(std::lround(click / ClickEvery)) - 1;
    if (index >= clickArrivals.size()) break;
    const auto& [arrivedWith, before] = clickArrivals[index];
    const double heard =
        std::chrono::duration<double>(arrivedWith - crossedAt).count() - before - 0.010;
    lag.add(heard);
    paired++;
  }
  std::printf("clicks heard %zu, clock crossings %zu\n", clickArrivals.size(), crossings.size());
  if (paired > 0)
    std::printf("sound heard after the clock passed it: %.1f .. %.1f ms over %d clicks\n",
                lag.low * 1e3, lag.high * 1e3, paired);
  std::printf("handed over ahead of the clock: %.1f .. %.1f ms\n", lead.low * 1e3,
              lead.high * 1e3);
  std::printf("clock minus the device's report: %.1f .. %.1f ms\n", againstDevice.low * 1e3,
              againstDevice.high * 1e3);
  std::printf("clock minus the steady clock: %.1f .. %.1f ms\n", againstSteady.low * 1e3,
              againstSteady.high * 1e3);
  std::printf("largest step beyond real time between readings: %.1f ms\n", maxStep * 1e3);

  // Memory over cycles of start at a new point, play, pause.
  const long before = residentKiB();
  QElapsedTimer cycles;
  cycles.start();
  int count = 0;
  while (cycles.elapsed() < cycleSeconds * 1000) {
    clock->start(double(count % 7) * 2.5, 1);
    runFor(0.2);
    clock->pause();
    runFor(0.05);
    count++;
  }
  std::printf("resident memory: %ld KiB before, %ld KiB after %d cycles in %.0f s\n", before,
              residentKiB(), count, cycleSeconds);
  std::remove(music.c_str());  // only now: a seek back opens the file again
  return 0;
}
