// How each video container's picture is encoded: the codec, its pixels, its
// settings, and how many encoders share the processors. The video writer
// and the benchmark that times an encoder alone set their encoders up here,
// so both encode alike.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <cstdint>

#include "output/video_writer.h"

namespace video {

struct Format {
  const char* muxer;
  AVCodecID video, audio;
  AVPixelFormat pixels;  // what the encoder takes
};

Format formatOf(Container c);

// The named encoders: H.264 must be libx264 and ProRes the one with the HQ
// profile. None when this build lacks it.
const AVCodec* videoEncoder(Container c);

// Whether the codec codes every frame alone (FFV1 here has every frame a
// key frame; ProRes is intra only), so that frames can be encoded at once by
// encoders of their own, giving the bytes one encoder gives.
bool framesStandAlone(Container c);

// The encoding lanes of a render: how many, and the threads each lane's
// encoder is given (0: the codec's own choice, one per processor).
struct LanePlan {
  int count = 1;
  int threads = 0;
};
LanePlan planLanes(Container c, int32_t width, int32_t height, unsigned processors);

// An encoder for frames of the settings' size and rate, set up as a lane's
// is, with this many threads; globalHeader when the muxer keeps the codec's
// header apart. A message when it cannot be opened (made is then to be
// freed all the same).
Message openVideoEncoder(const VideoSettings& settings, Container c, int threads,
                         bool globalHeader, AVCodecContext*& made);

// The converter from planar RGB (green, blue, red planes) into the encoder's
// pixels for H.264 and ProRes, BT.709, studio range, on this many threads
// (sws_scale_frame); none when it cannot be made.
SwsContext* openConverter(Container c, int32_t width, int32_t height, int threads);

// FFV1's packed RGB: blue, green, red and an unused byte, in memory order.
void toPackedRgbRow(unsigned char* out, const unsigned char* red, const unsigned char* green,
                    const unsigned char* blue, int32_t width);

}  // namespace video
