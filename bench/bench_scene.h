// The set-up the pixel benchmarks share: a 1920 x 1080 frame (817 rows used,
// as a render at that size uses) with its bitmap made and the case tables
// converted, and a stage text set from a plain ASCII name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/frame_image.h"
#include "core/message.h"
#include "text/character_tables.h"

namespace bench {

inline void setUpFullHdFrame() {
  frame::setImageWid(1920);
  frame::setImageHei(1080);
  frame::setImageHeiUsed(817);
  frame::createBitmap();
  text::convertSpecialCaseTables();
}

// A failed start-up step is printed; the benchmark then measures what is left.
inline void reportFailure(const Message& failure) {
  if (failure) std::fprintf(stderr, "%s\n", failure->c_str());
}

// Copies name into a stage text (a texts:: array), cut at its capacity.
template <size_t N>
void setStageText(int32_t (&text)[N], const char* name) {
  size_t i = 0;
  for (; name[i] && i + 1 < N; i++) text[i] = name[i];
  text[i] = 0;
}

}  // namespace bench
