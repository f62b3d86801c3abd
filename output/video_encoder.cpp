#include "output/video_encoder.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>
#include <string>

namespace video {

Format formatOf(Container c) {
  switch (c) {
    case Container::Mp4:
      return {"mp4", AV_CODEC_ID_H264, AV_CODEC_ID_AAC, AV_PIX_FMT_YUV420P};
    case Container::Mov:
      return {"mov", AV_CODEC_ID_PRORES, AV_CODEC_ID_PCM_S16LE, AV_PIX_FMT_YUV422P10};
    case Container::Mkv:
      break;
  }
  // FFV1 takes 8-bit RGB packed; repacking the planes loses nothing.
  return {"matroska", AV_CODEC_ID_FFV1, AV_CODEC_ID_FLAC, AV_PIX_FMT_0RGB32};
}

const AVCodec* videoEncoder(Container c) {
  if (c == Container::Mp4) return avcodec_find_encoder_by_name("libx264");
  if (c == Container::Mov) return avcodec_find_encoder_by_name("prores_ks");
  return avcodec_find_encoder(AV_CODEC_ID_FFV1);
}

bool framesStandAlone(Container c) { return c != Container::Mp4; }

LanePlan planLanes(Container c, int32_t width, int32_t height, unsigned processors) {
  // For ProRes about one lane for every two processors; for FFV1, whose
  // encoders are large, up to three; for H.264, whose encoder sets its own
  // pace on all processors, a few converting ahead of it. Fewer at large
  // frames, so that the frames in flight stay within about 320 MB.
  int count = c == Container::Mov   ? int(std::clamp(processors / 2, 1u, 8u))
              : c == Container::Mkv ? int(std::clamp(processors / 5, 1u, 3u))
                                    : int(std::clamp(processors / 4, 1u, 3u));
  const int64_t pixels = std::max<int64_t>(int64_t(width) * height, 1);
  const int64_t fitting = std::max<int64_t>(2, ((int64_t(320) << 20) / (4 * pixels) - 2) / 2);
  count = int(std::min<int64_t>(count, fitting));
  // An FFV1 encoder zeroes a packet buffer of 148 bytes a pixel when it
  // opens and keeps it (317 MB at 1920 x 1080): its encoders together are
  // kept within about 650 MB. At 1920 x 1080 two encoded the sample as fast
  // as three (9.5 s against 9.6 s, 0.81 GB against 1.14 GB at the peak).
  if (c == Container::Mkv)
    count = int(std::clamp<int64_t>(int64_t(650) * 1000 * 1000 / (153 * pixels), 1, count));
  LanePlan plan;
  plan.count = count;
  plan.threads = framesStandAlone(c) ? int(std::max(1u, processors / unsigned(count))) : 0;
  return plan;
}

Message openVideoEncoder(const VideoSettings& settings, Container c, int threads,
                         bool globalHeader, AVCodecContext*& made) {
  const Format f = formatOf(c);
  const AVCodec* codec = videoEncoder(c);
  if (!codec) return std::string("This build has no encoder for that video.");
  made = avcodec_alloc_context3(codec);
  if (!made) return std::string("Unable to allocate the video encoder.");
  const AVRational rate{settings.rate.num, settings.rate.den};
  made->width = settings.width;
  made->height = settings.height;
  made->pix_fmt = f.pixels;
  made->time_base = av_inv_q(rate);
  made->framerate = rate;
  made->sample_aspect_ratio = {1, 1};
  made->thread_count = threads;
  // An encoder of a lane of its own gives each frame's packet before it
  // takes the next frame; frame threads would hold it back.
  if (framesStandAlone(c)) made->thread_type = FF_THREAD_SLICE;
  if (c != Container::Mkv) {
    // Converted as HD video is: BT.709, studio range, and tagged so.
    made->colorspace = AVCOL_SPC_BT709;
    made->color_primaries = AVCOL_PRI_BT709;
    made->color_trc = AVCOL_TRC_BT709;
    made->color_range = AVCOL_RANGE_MPEG;
  }
  switch (c) {
    case Container::Mp4: {
      const int crf = settings.crf >= 0 ? settings.crf : DefaultCrf;
      av_opt_set(made->priv_data, "crf", std::to_string(crf).c_str(), 0);
      // The encoder's own default preset: at 1920 x 1080 on all cores the
      // drawing sets the pace, and "fast" was no quicker in whole renders
      // (46 to 54 s against 41 s, under load) for files 4% larger.
      av_opt_set(made->priv_data, "preset", "medium", 0);
      break;
    }
    case Container::Mov:
      av_opt_set(made->priv_data, "profile", "hq", 0);
      break;
    case Container::Mkv:
      // Version 3 with checksummed slices, every frame a key frame: each
      // frame can be cut at and decoded alone, on many threads.
      made->level = 3;
      made->gop_size = 1;
      made->slices = 16;
      av_opt_set(made->priv_data, "slicecrc", "1", 0);
      break;
  }
  if (globalHeader) made->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(made, codec, nullptr) < 0) return std::string("Unable to open the video encoder.");
  return std::nullopt;
}

SwsContext* openConverter(Container c, int32_t width, int32_t height, int threads) {
  SwsContext* scaler = sws_alloc_context();
  if (!scaler) return nullptr;
  const AVPixelFormat to = formatOf(c).pixels;
  // Each thread converts a band of the frame; the bytes are those of one.
  if (av_opt_set_int(scaler, "srcw", width, 0) < 0 || av_opt_set_int(scaler, "srch", height, 0) < 0 ||
      av_opt_set_int(scaler, "src_format", AV_PIX_FMT_GBRP, 0) < 0 ||
      av_opt_set_int(scaler, "dstw", width, 0) < 0 || av_opt_set_int(scaler, "dsth", height, 0) < 0 ||
      av_opt_set_int(scaler, "dst_format", to, 0) < 0 ||
      av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP,
                     0) < 0 ||
      av_opt_set_int(scaler, "threads", std::max(threads, 1), 0) < 0 ||
      sws_init_context(scaler, nullptr, nullptr) < 0) {
    sws_freeContext(scaler);
    return nullptr;
  }
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  return scaler;
}

void toPackedRgbRow(unsigned char* __restrict out, const unsigned char* __restrict red,
                    const unsigned char* __restrict green, const unsigned char* __restrict blue,
                    int32_t width) {
  // Whole words, so that the compiler packs many pixels at once.
  for (int32_t x = 0; x < width; x++) {
    const uint32_t word = uint32_t(blue[x]) | uint32_t(green[x]) << 8 | uint32_t(red[x]) << 16;
    std::memcpy(out + 4 * size_t(x), &word, 4);
  }
}

}  // namespace video
