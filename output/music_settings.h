// The music of a sequence as the project keeps it: which file, where in it
// the music starts, how it fades in and out, and how loud it is. Playback
// and the video output both play it through a MusicSource.
#pragma once
#include <string>

#include "core/message.h"

namespace video {

struct MusicSettings {
  std::string path;      // a sound file, or empty for no music
  double offset = 0;     // seconds into the file at which the sequence's music starts
  double fadeIn = 0;     // seconds of rising level from that start point
  double fadeOut = 2;    // seconds of falling level, ending with the sequence's last frame
  double volume = 1;     // linear gain: 0 is silent, 1 the file's own level

  bool operator==(const MusicSettings&) const = default;
};

// The highest volume: a louder gain would clip music mastered to full scale.
constexpr double MaxMusicVolume = 1;

// A message for a number that cannot be used: negative or not finite, or a
// volume above MaxMusicVolume. The path is checked when the file is opened.
Message checkMusicSettings(const MusicSettings& settings);

}  // namespace video
