// A music track for a video file: any sound file the media libraries read,
// decoded, resampled to 48 kHz stereo and encoded into one stream of the
// video's container. The track follows the picture: it is written up to the
// time of the last frame encoded, cut there, or padded with silence when the
// music ends first. Used by the video writer on its encoding thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/message.h"

extern "C" {
struct AVFormatContext;
}

namespace video {

class AudioTrack {
 public:
  static constexpr int SampleRate = 48000;

  // Opens the music file and reads its first packets: a message when it is
  // missing, is no plain file (a folder, pipe or device) or holds no sound
  // that can be decoded. Only the file itself is read, never files or
  // addresses that a playlist in it names.
  static Message check(const std::string& path);
  // Opens the music file and adds its stream, encoded with the codec (an
  // AVCodecID), to the output; before the output's header is written.
  static Message open(const std::string& path, AVFormatContext* output, int codec,
                      std::unique_ptr<AudioTrack>& track);
  ~AudioTrack();

  // Writes the track up to sample `end`, in whole encoder frames.
  Message writeUntil(int64_t end);
  // Writes the track to exactly sample `end` and drains the encoder.
  Message finish(int64_t end);

  struct State;

 private:
  explicit AudioTrack(std::unique_ptr<State> state);
  std::unique_ptr<State> state;
};

}  // namespace video
