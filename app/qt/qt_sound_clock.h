// The player's clock when there is a sound device: the sequence's music
// plays through a QAudioSink (48 kHz stereo, 16-bit) and the clock is the
// position of the sample the device is playing, so the pictures follow the
// sound as players do. Samples come from a MusicSource, the same the video's
// sound track takes, so what is heard is what the video gets.
//
// Without music it plays silence on the same device clock. A speed other
// than 1 (the J/L shuttle) plays no sound: the clock then runs on the steady
// clock at that speed. Past the music's end the source gives silence and the
// clock keeps running. When the sink fails while playing, the clock goes on
// from where it was on the steady clock, so the player never waits on a
// device that has gone.
//
// Main thread only: a timer of the run loop tops up the sink's buffer from
// the source, so the run loop must run while the clock plays. (The sink's
// own pull mode stops asking for samples after its first block here.)
#pragma once
#include <QAudioDevice>
#include <QAudioFormat>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/playback_clock.h"
#include "core/message.h"
#include "output/music_settings.h"
#include "output/music_source.h"

class QAudioSink;

class QtSoundClock : public PlaybackClock {
 public:
  // The format the sink plays: what MusicSource gives.
  static QAudioFormat format();

  explicit QtSoundClock(const QAudioDevice& device);
  ~QtSoundClock() override;

  // The music to play from now on (an empty path: silence), for a sequence
  // that ends at sequence sample sequenceEnd. A playing clock goes on from
  // where it is with the new music. A file that cannot be played gives its
  // message and leaves silence.
  Message setMusic(const video::MusicSettings& settings, int64_t sequenceEnd);

  void start(double seconds, double speed) override;
  void pause() override;
  bool running() const override { return mode != Mode::Paused; }
  double seconds() const override;

  // Whether the sound card paces the clock now (false while shuttling,
  // paused, or after the sink failed).
  bool playingSound() const { return mode == Mode::Sound; }
  // The sequence sample the feed will hand the sink next: how far ahead of
  // what is heard the buffers reach.
  int64_t feedPosition() const;
  // The position the device reports, before the clock's catch-up.
  double deviceSeconds() const;

 private:
  enum class Mode { Paused, Sound, Steady };
  double playedSeconds() const;
  void startSound(double from);
  void stopSink();
  void onSinkState();
  void fallBack(double from);  // the sink failed: on to the steady clock
  void topUp();
  // Writes what the sink takes; keeps the rest in pending. True when all went.
  bool writeToSink(std::vector<int16_t>& samples);

  QAudioDevice device;
  std::unique_ptr<QAudioSink> sink;
  QIODevice* sinkInput = nullptr;  // the sink's, while it plays
  QTimer topUpTimer;
  std::vector<int16_t> block;      // reused for every top-up
  std::vector<int16_t> pending;    // read from the source, not yet taken by the sink
  int64_t samplesFed = 0;          // since the sound started
  std::unique_ptr<video::MusicSource> source;
  SilentClock steady;  // the shuttle's clock, and the clock after a failure
  Mode mode = Mode::Paused;
  bool sinkFailed = false;
  double startSeconds = 0;        // where the sound started
  double pausedSeconds = 0;       // where the clock stands while paused
  using Steady = std::chrono::steady_clock;
  mutable double lastSeconds = 0;  // the last reading while playing sound
  mutable Steady::time_point lastReading;
};

// The clock for the player: the sound card's when the machine has a sound
// output that plays the music's format, otherwise a SilentClock (tests, a
// headless machine, a missing or failing device).
std::unique_ptr<PlaybackClock> makePlaybackClock();

// Gives the clock the music to play. A SilentClock plays none; it still
// checks the file, so that a missing file says so either way.
Message setPlaybackMusic(PlaybackClock& clock, const video::MusicSettings& settings,
                         int64_t sequenceEnd);
