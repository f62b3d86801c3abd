#include "app/player_timecode.h"

#include <cmath>
#include <cstdio>

std::string formatTimecode(int64_t frame, double fps) {
  if (frame < 0) frame = 0;
  // The tiny margin keeps frame 48 at 24 fps in second 2, whatever the
  // division rounds to.
  const int64_t second = int64_t(std::floor(double(frame) / fps + 1e-9));
  const int64_t firstOfSecond = int64_t(std::ceil(double(second) * fps - 1e-9));
  const int64_t inSecond = frame - firstOfSecond;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", (long long)(second / 60),
                (long long)(second % 60), (long long)inSecond);
  return text;
}
