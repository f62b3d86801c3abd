#include "app/qt/qt_sound_clock.h"

#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>

#include "core/paths.h"

using video::MusicSource;

namespace {
constexpr qint64 BytesPerSample = MusicSource::Channels * qint64(sizeof(int16_t));
constexpr int Rate = MusicSource::SampleRate;

// How often the sink's buffer is topped up, and the least it holds ahead of
// what is heard: the sink's own count of free room can lag behind what the
// server has played, which would let the sound run dry.
constexpr int TopUpMilliseconds = 10;
constexpr int64_t LeastBuffered = Rate / 10;

// While the device's position runs ahead of the clock by less than this, the
// clock catches up at no more than CatchUpSpeed times real time instead of
// jumping; a larger gap (the sound resuming after the device held it) is
// taken at once.
constexpr double CatchUpLimit = 0.25;
constexpr double CatchUpSpeed = 1.25;
}  // namespace

QAudioFormat QtSoundClock::format() {
  QAudioFormat f;
  f.setSampleRate(MusicSource::SampleRate);
  f.setChannelCount(MusicSource::Channels);
  f.setSampleFormat(QAudioFormat::Int16);
  return f;
}

QtSoundClock::QtSoundClock(const QAudioDevice& device) : device(device) {
  topUpTimer.setTimerType(Qt::PreciseTimer);
  topUpTimer.setInterval(TopUpMilliseconds);
  QObject::connect(&topUpTimer, &QTimer::timeout, [this] { topUp(); });
}

QtSoundClock::~QtSoundClock() { stopSink(); }

Message QtSoundClock::setMusic(const video::MusicSettings& settings, int64_t sequenceEnd) {
  const bool wasSound = mode == Mode::Sound;
  const double at = seconds();
  stopSink();
  source.reset();
  Message problem;
  if (!settings.path.empty()) {
    video::MusicSettings expanded = settings;
    expanded.path = paths::expandTilde(settings.path);
    problem = MusicSource::open(expanded, sequenceEnd, source);
    if (problem) source.reset();
  }
  if (wasSound) startSound(at);
  return problem;
}

void QtSoundClock::start(double from, double speed) {
  stopSink();
  if (speed != 1 || sinkFailed) {
    steady.start(from, speed);
    mode = Mode::Steady;
    return;
  }
  startSound(from);
}

void QtSoundClock::startSound(double from) {
  startSeconds = from;
  lastSeconds = from;
  lastReading = Steady::now();
  pending.clear();
  const int64_t sample = std::max<int64_t>(0, std::llround(from * Rate));
  if (source != nullptr && source->seek(sample)) source.reset();  // unreadable: silence
  samplesFed = 0;

  if (sink == nullptr) {
    sink = std::make_unique<QAudioSink>(device, format());
    QObject::connect(sink.get(), &QAudioSink::stateChanged, sink.get(),
                     [this] { onSinkState(); });
  }
  mode = Mode::Sound;
  sinkInput = sink->start();
  if (sinkInput == nullptr || sink->error() != QAudio::NoError) {
    fallBack(from);
    return;
  }
  topUp();
  topUpTimer.start();
}

void QtSoundClock::topUp() {
  if (mode != Mode::Sound || sinkInput == nullptr) return;
  // What the sink did not take last time goes first.
  if (!pending.empty() && !writeToSink(pending)) return;
  const int64_t played = std::llround(playedSeconds() * Rate);
  const int64_t count = std::max<int64_t>(sink->bytesFree() / BytesPerSample,
                                          LeastBuffered - (samplesFed - played));
  if (count <= 0) return;
  block.resize(size_t(count) * MusicSource::Channels);
  if (source != nullptr) {
    source->readS16(block.data(), int(count));
  } else {
    std::fill(block.begin(), block.end(), int16_t(0));
  }
  samplesFed += count;
  writeToSink(block);
}

bool QtSoundClock::writeToSink(std::vector<int16_t>& samples) {
  const qint64 bytes = qint64(samples.size() * sizeof(int16_t));
  const qint64 written = std::max<qint64>(
      0, sinkInput->write(reinterpret_cast<const char*>(samples.data()), bytes));
  if (written == bytes) {
    if (&samples == &pending) pending.clear();
    return true;
  }
  std::vector<int16_t> rest(samples.begin() + written / qint64(sizeof(int16_t)), samples.end());
  pending.swap(rest);
  return false;
}

void QtSoundClock::stopSink() {
  topUpTimer.stop();
  if (mode == Mode::Sound) lastSeconds = seconds();
  if (sink != nullptr && sink->state() != QAudio::StoppedState) {
    mode = Mode::Paused;  // the stop's own state change is no failure
    sink->stop();
  }
  sinkInput = nullptr;
}

void QtSoundClock::onSinkState() {
  if (mode != Mode::Sound || sink == nullptr) return;
  const QAudio::Error error = sink->error();
  // An underrun only holds the clock until samples flow again.
  if (error == QAudio::NoError || error == QAudio::UnderrunError) return;
  fallBack(seconds());
}

void QtSoundClock::fallBack(double from) {
  sinkFailed = true;
  topUpTimer.stop();
  sinkInput = nullptr;
  mode = Mode::Steady;  // before the stop, whose state change comes back here
  sink->stop();
  steady.start(from, 1);
}

void QtSoundClock::pause() {
  const double at = seconds();
  stopSink();
  steady.pause();
  pausedSeconds = at;
  mode = Mode::Paused;
}

// The sink's processed time is the stream's own clock: the time of the
// sample being played now, interpolated by the sound server between its
// reports, so it already leaves out what is still buffered and runs smoothly
// between the blocks the buffer is topped up with. Counting the samples
// handed over instead would lead the sound by the whole buffer (here about
// a tenth of a second, several frames).
double QtSoundClock::playedSeconds() const {
  return double(sink->processedUSecs()) / 1e6;
}

double QtSoundClock::deviceSeconds() const {
  return mode == Mode::Sound ? startSeconds + playedSeconds() : seconds();
}

double QtSoundClock::seconds() const {
  switch (mode) {
    case Mode::Paused:
      return pausedSeconds;
    case Mode::Steady:
      return steady.seconds();
    case Mode::Sound:
      break;
  }
  // Never back, should the device's report wobble; and no jump ahead when
  // its report is corrected, only a brief catch-up.
  const double device = deviceSeconds();
  const Steady::time_point now = Steady::now();
  const double elapsed = std::chrono::duration<double>(now - lastReading).count();
  double next = device;
  if (device - lastSeconds < CatchUpLimit)
    next = std::min(device, lastSeconds + CatchUpSpeed * elapsed);
  lastSeconds = std::max(lastSeconds, next);
  lastReading = now;
  return lastSeconds;
}

int64_t QtSoundClock::feedPosition() const {
  return std::llround(startSeconds * Rate) + samplesFed;
}

std::unique_ptr<PlaybackClock> makePlaybackClock() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull() || !device.isFormatSupported(QtSoundClock::format()))
    return std::make_unique<SilentClock>();
  return std::make_unique<QtSoundClock>(device);
}

Message setPlaybackMusic(PlaybackClock& clock, const video::MusicSettings& settings,
                         int64_t sequenceEnd) {
  if (auto* sound = dynamic_cast<QtSoundClock*>(&clock))
    return sound->setMusic(settings, sequenceEnd);
  if (settings.path.empty()) return std::nullopt;
  return MusicSource::check(paths::expandTilde(settings.path));
}
