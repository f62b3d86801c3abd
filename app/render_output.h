// The render's output as the command line chooses it: BMP frame files (the
// driver's own writer), PNG frame files, or one video file. The chosen output
// is installed for the driver before the render and removed after it; a
// video that was not completed is deleted then.
#pragma once
#include <memory>
#include <string>

#include "core/frame_output.h"
#include "core/message.h"
#include "output/music_settings.h"

namespace session {

struct OutputChoice {
  bool png = false;
  std::string video;  // a video file instead of frame files, or empty
  // The video's music: the project's, with the command line's changes.
  video::MusicSettings music;
  // A music file chosen with the output; when not empty it stands for the
  // music's path.
  std::string audio;
  int crf = -1;  // H.264 quality; -1: the default
};

// What can be refused before anything is written, for the frame size and
// rate now set: a video's extension, format, music file and music settings.
// A frame files render has no music: its settings are not looked at.
Message checkOutput(const OutputChoice& choice);

// Opens the output (a video's partial file is created) and installs it as
// the driver's; holder keeps it. A message when it cannot be opened. A
// video's music starts at the time of the render's first frame
// (driver::RangeFirstFrame) and fades out at the sequence's end, so the
// crawl is laid out here to know it.
Message installOutput(const OutputChoice& choice, std::unique_ptr<output::FrameOutput>& holder);

// Puts the BMP writer back and closes what holder kept.
void removeOutput(std::unique_ptr<output::FrameOutput>& holder);

}  // namespace session
