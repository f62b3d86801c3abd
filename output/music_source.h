// The music's samples as the sequence hears them: the file decoded and
// resampled to 48 kHz stereo, started at the music's start point, with its
// volume and fades applied. The video's sound track and playback both take
// their samples from here, so what is heard is what the video gets.
//
// Positions are sequence time in samples at SampleRate: sample 0 is the
// start of frame 0, whatever frame a render starts at. The fade-in runs from
// sample 0 (the music's start point); the fade-out ends at sequenceEnd, the
// end of the sequence's last frame (none when sequenceEnd is negative, for a
// sequence of unknown length). Past the music's end the source gives
// silence. One thread at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/message.h"
#include "output/music_settings.h"

namespace video {

class MusicSource {
 public:
  static constexpr int SampleRate = 48000;
  static constexpr int Channels = 2;

  // Opens the file and decodes its first sound: a message when it is
  // missing, is no plain file (a folder, pipe or device) or holds no sound
  // that can be decoded. Only the file itself is read, never files or
  // addresses that a playlist in it names.
  static Message check(const std::string& path);

  // Opens the settings' music (its path with a leading ~ expanded by the
  // caller) for a sequence that ends at sample sequenceEnd, at sample 0.
  static Message open(const MusicSettings& settings, int64_t sequenceEnd,
                      std::unique_ptr<MusicSource>& source);
  ~MusicSource();

  // Moves to sequence sample `position` (0 or more). Going back decodes the
  // file again from its start.
  Message seek(int64_t position);
  int64_t position() const;

  // The next `count` stereo samples, interleaved, from the position on; the
  // position moves past them.
  void read(float* samples, int count);
  void readS16(int16_t* samples, int count);

  // The gain the volume and fades give sequence sample `position`.
  static double gainAt(const MusicSettings& settings, int64_t sequenceEnd, int64_t position);

  struct State;

 private:
  explicit MusicSource(std::unique_ptr<State> state);
  std::unique_ptr<State> state;
};

}  // namespace video
