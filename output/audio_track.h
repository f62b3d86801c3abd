// A music track for a video file: the samples of a MusicSource (any sound
// file the media libraries read, at 48 kHz stereo, with its start point,
// fades and volume) encoded into one stream of the video's container. The
// track follows the picture: it is written up to the time of the last frame
// encoded, cut there, or padded with silence when the music ends first.
// Used by the video writer on its encoding thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/message.h"
#include "output/music_settings.h"
#include "output/music_source.h"

extern "C" {
struct AVFormatContext;
}

namespace video {

class AudioTrack {
 public:
  static constexpr int SampleRate = MusicSource::SampleRate;

  // Opens the music and adds its stream, encoded with the codec (an
  // AVCodecID), to the output; before the output's header is written. The
  // track's first sample is sequence sample `first` of a sequence that ends
  // at sample sequenceEnd (see MusicSource).
  static Message open(const MusicSettings& music, int64_t first, int64_t sequenceEnd,
                      AVFormatContext* output, int codec, std::unique_ptr<AudioTrack>& track);
  ~AudioTrack();

  // Writes the track up to its sample `end` (0 is its first), in whole encoder frames.
  Message writeUntil(int64_t end);
  // Writes the track to exactly sample `end` and drains the encoder.
  Message finish(int64_t end);

  struct State;

 private:
  explicit AudioTrack(std::unique_ptr<State> state);
  std::unique_ptr<State> state;
};

}  // namespace video
