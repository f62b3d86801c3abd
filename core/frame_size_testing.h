// For tests: a frame size that holds for one test and is put back after it.
#pragma once
#include <cstdint>

#include "core/frame_image.h"

class ScopedFrameSize {
 public:
  ScopedFrameSize(int32_t width, int32_t height, int32_t heightUsed)
      : width(frame::ImageWid), height(frame::ImageHei), heightUsed(frame::ImageHeiUsed) {
    frame::setImageWid(width);
    frame::setImageHei(height);
    frame::setImageHeiUsed(heightUsed);
  }
  ~ScopedFrameSize() {
    frame::setImageWid(width);
    frame::setImageHei(height);
    frame::setImageHeiUsed(heightUsed);
  }
  ScopedFrameSize(const ScopedFrameSize&) = delete;
  ScopedFrameSize& operator=(const ScopedFrameSize&) = delete;

 private:
  int32_t width, height, heightUsed;
};
