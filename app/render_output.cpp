/*
 * Turns an OutputChoice into the frame writer the render driver uses. installOutput opens the
 * writer, gives it to holder and points output::TheFrameOutput at it; removeOutput undoes both. A
 * null pointer there means the driver's own BMP writer.
 */
#include "app/render_output.h"

#include "core/frame_image.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "output/png_frame_writer.h"
#include "output/video_writer.h"

namespace session {

namespace {

video::VideoSettings videoSettings(const OutputChoice& choice) {
  video::VideoSettings settings;
  settings.path = choice.video;
  settings.music = choice.music;
  if (!choice.audio.empty()) settings.music.path = choice.audio;
  settings.crf = choice.crf;
  settings.width = frame::ImageWid;
  settings.height = frame::ImageHei;
  settings.rate = video::exactFrameRate(timeline::FramesPerSecond);
  return settings;
}

}  // namespace

Message checkOutput(const OutputChoice& choice) {
  if (choice.video.empty()) return std::nullopt;
  return video::checkVideoSettings(videoSettings(choice));
}

Message installOutput(const OutputChoice& choice, std::unique_ptr<output::FrameOutput>& holder) {
  // The previous output goes first, so a failure below returns with none installed.
  removeOutput(holder);
  if (!choice.video.empty()) {
    video::VideoSettings settings = videoSettings(choice);
    if (!settings.music.path.empty()) {
      // Must come before the two reads below, since the sequence's length depends on the crawl's
      // layout. A video without music skips it.
      if (Message m = driver::layOutCrawlAndTimeIt()) return m;
      settings.firstFrame = driver::RangeFirstFrame;
      settings.sequenceFrames = driver::sequenceFrameCount();
    }
    std::unique_ptr<video::VideoWriter> writer;
    if (Message m = video::VideoWriter::open(settings, writer)) return m;
    holder = std::move(writer);
  } else if (choice.png) {
    holder = std::make_unique<png::PngFrameWriter>();
  }
  output::TheFrameOutput = holder.get();
  return std::nullopt;
}

void removeOutput(std::unique_ptr<output::FrameOutput>& holder) {
  // Cleared before the writer is destroyed, so that the pointer does not outlive its object.
  output::TheFrameOutput = nullptr;
  holder.reset();
}

}  // namespace session
