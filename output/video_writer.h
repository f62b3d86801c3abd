// Writes the render straight into one video file, with no frame files:
//   .mp4  H.264 (libx264), 4:2:0, CRF 17 unless chosen (visually lossless)
//   .mov  ProRes 422 HQ, 4:2:2 10-bit, for editing
//   .mkv  FFV1 in 8-bit RGB, lossless: it decodes to the frames' own pixels
// The frame rate is an exact fraction. A music track, when given, is muxed
// beside the picture (AAC, 16-bit PCM or FLAC, 48 kHz stereo) and cut or
// padded with silence to the picture's length. A video of some of the
// sequence's frames has the music those frames have in the whole sequence.
//
// The file is written as "<name>.partial" and renamed into place only by
// complete(); a render that fails or stops removes it. Frames are converted
// and encoded on threads of their own while the workers draw: for FFV1 and
// ProRes, whose frames stand alone, several frames at once by encoders of
// their own, their packets muxed in frame order; for H.264 a few frames are
// converted ahead of its one encoder, which adds its own threads. The frames
// in flight are bounded (about 320 MB at most); FFV1's encoders are large
// (about 150 bytes a pixel each), so fewer of them run at large frames. The
// workers draw FFV1 frames straight into the encoder's packed RGB. Main
// thread only, as every frame output.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/frame_output.h"
#include "output/music_settings.h"

namespace video {

enum class Container { Mp4, Mov, Mkv };

// The container a file name asks for by its extension (any case); none for
// another extension.
std::optional<Container> containerForPath(const std::string& path);

struct Rational {
  int num = 0, den = 1;
};
// The exact rate meant by a frame rate setting: the broadcast rates 23.976,
// 29.97, 47.952, 59.94 and 119.88 as 24000/1001 and so on, any other as the
// decimal it was typed as (12.5 is 25/2).
Rational exactFrameRate(double fps);

// One step finer than 18, where H.264 at 4:2:0 is commonly taken to look
// lossless, for the margin the dark glows and gradients need against banding.
constexpr int DefaultCrf = 17;

struct VideoSettings {
  std::string path;   // the video file; its extension picks the container
  MusicSettings music;  // no music when its path is empty
  int crf = -1;         // H.264 only; -1: DefaultCrf
  int32_t width = 0, height = 0;
  Rational rate;
  // The sequence frame the video starts with, and the sequence's length in
  // frames, where the music's fade-out ends; -1: not known, no fade-out.
  int64_t firstFrame = 0, sequenceFrames = -1;
};

// What can be refused before anything is written: the extension, a quality
// for a format that has none, a frame size the format cannot hold, a music
// file that is missing, holds no sound or is the video file itself, music
// settings out of range. None
// when the settings can work.
Message checkVideoSettings(const VideoSettings& settings);

class VideoWriter : public output::FrameOutput {
 public:
  // Checks the settings, opens the music track and creates the partial
  // file; a message when any of it fails, with nothing left on disk.
  static Message open(const VideoSettings& settings, std::unique_ptr<VideoWriter>& writer);
  ~VideoWriter() override;  // removes the partial file unless complete

  // The workers put each row they draw straight into the encoder's frame
  // (FFV1's packed RGB) or the converters' planar RGB.
  output::FrameBuffer* frameBuffer() override;
  Message write(const std::string& folder, uint32_t frame) override;
  Message finish() override;
  Message complete() override;
  // A video needs no joining: the note names the file.
  std::string completedNote() const override;

  struct State;  // the codecs, muxer and encoding thread

 private:
  explicit VideoWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state;
};

}  // namespace video
