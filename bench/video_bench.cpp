// An .mp4 render against its encoder alone: a run of frames of the sample
// sequence (from its middle unless --first says) is rendered once into memory (converted to the
// encoder's 4:2:0 pixels as the video writer converts them), then rendered
// as an .mp4 video, then the frames kept in memory are fed to an H.264
// encoder set up as the writer's (libx264, the same quality, preset, threads
// and colour tags). Prints both times and their ratio: what titlegen adds to
// the encoder's own time, the drawing included, as far as it is not hidden
// behind the encoding.
#include <CLI/CLI.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/headless/headless_toolkit.h"
#include "app/render_output.h"
#include "app/render_session.h"
#include "bench/bench_project.h"
#include "core/frame_image.h"
#include "core/frame_output.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "output/video_writer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Keeps every frame handed over, in the H.264 encoder's pixels.
class KeptFrames : public output::FrameOutput {
 public:
  KeptFrames(int width, int height) : width(width), height(height) {
    scaler = sws_getContext(width, height, AV_PIX_FMT_GBRP, width, height, AV_PIX_FMT_YUV420P,
                            SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr,
                            nullptr, nullptr);
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  }
  ~KeptFrames() override {
    for (AVFrame*& f : frames) av_frame_free(&f);
    sws_freeContext(scaler);
  }
  Message write(const std::string&, uint32_t) override {
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f, 0) < 0) return std::string("out of memory");
    const uint8_t* planes[3] = {frame::Planes[1], frame::Planes[2], frame::Planes[0]};
    const int strides[3] = {int(frame::PreviewRowBytes), int(frame::PreviewRowBytes),
                            int(frame::PreviewRowBytes)};
    sws_scale(scaler, planes, strides, 0, height, f->data, f->linesize);
    frames.push_back(f);
    return std::nullopt;
  }
  Message finish() override { return std::nullopt; }

  std::vector<AVFrame*> frames;

 private:
  int width, height;
  SwsContext* scaler = nullptr;
};

// The frames through libx264 as the video writer sets it up; the bytes of
// the packets it gave.
int64_t encodeAlone(const std::vector<AVFrame*>& frames, int width, int height, video::Rational rate) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  const AVRational r{rate.num, rate.den};
  encoder->width = width;
  encoder->height = height;
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  encoder->time_base = av_inv_q(r);
  encoder->framerate = r;
  encoder->sample_aspect_ratio = {1, 1};
  encoder->thread_count = 0;
  encoder->colorspace = AVCOL_SPC_BT709;
  encoder->color_primaries = AVCOL_PRI_BT709;
  encoder->color_trc = AVCOL_TRC_BT709;
  encoder->color_range = AVCOL_RANGE_MPEG;
  encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // as in an .mp4
  av_opt_set(encoder->priv_data, "crf", std::to_string(video::DefaultCrf).c_str(), 0);
  av_opt_set(encoder->priv_data, "preset", "medium", 0);
  if (avcodec_open2(encoder, codec, nullptr) < 0) return -1;
  AVPacket* packet = av_packet_alloc();
  int64_t bytes = 0;
  auto drain = [&] {
    while (avcodec_receive_packet(encoder, packet) == 0) {
      bytes += packet->size;
      av_packet_unref(packet);
    }
  };
  int64_t pts = 0;
  for (AVFrame* f : frames) {
    f->pts = pts++;
    avcodec_send_frame(encoder, f);
    drain();
  }
  avcodec_send_frame(encoder, nullptr);
  drain();
  av_packet_free(&packet);
  avcodec_free_context(&encoder);
  return bytes;
}

double peakMegabytes() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"An .mp4 render against the H.264 encoder alone on the same frames."};
  int width = 3840, height = 2160, used = 1634, count = 100, first = -1;
  double fps = 24;
  app.add_option("--width", width, "Frame width")->check(CLI::Range(320, 3840));
  app.add_option("--height", height, "Frame height")->check(CLI::Range(136, 2160));
  app.add_option("--used", used, "Height used")->check(CLI::Range(102, 2160));
  app.add_option("--frames", count, "Frames, from the middle of the sequence")
      ->check(CLI::Range(10, 2000));
  app.add_option("--first", first, "The first of them (default: the sequence's middle frame)")
      ->check(CLI::Range(0, 100000));
  CLI11_PARSE(app, argc, argv);

  session::StartOptions start;
  start.fixedSeed = true;
  start.seed = 1;
  if (Message m = session::startUp(start)) return std::fprintf(stderr, "%s\n", m->c_str()), 1;
  if (Message m = session::applyProject(bench::sampleProjectAt(width, height, used,
                                                               std::to_string(fps))))
    return std::fprintf(stderr, "%s\n", m->c_str()), 1;
  if (Message m = driver::layOutCrawlAndTimeIt()) return std::fprintf(stderr, "%s\n", m->c_str()), 1;
  timeline::StageFrames stages[timeline::StageCount];
  timeline::countFrames(timeline::FramesPerSecond, stages);
  const int64_t total = stages[timeline::StageCount - 1].firstFrame;
  if (first < 0) first = int32_t(total / 2);
  count = int(std::min<int64_t>(count, total - first));
  driver::RangeFirstFrame = first;
  driver::RangeLastFrame = first + count - 1;

  const fs::path folder =
      fs::temp_directory_path() / ("titlegen_video_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  HeadlessToolkit toolkit;
  toolkit.printAlerts = false;
  auto noFrame = [](int32_t, int32_t) {};

  KeptFrames kept(width, height);
  output::TheFrameOutput = &kept;
  if (Message m = session::renderSequence(toolkit, folder.string(), noFrame))
    return std::fprintf(stderr, "render failed: %s\n", m->c_str()), 1;
  output::TheFrameOutput = nullptr;

  session::OutputChoice choice;
  choice.video = (folder / "bench.mp4").string();
  std::unique_ptr<output::FrameOutput> output;
  if (Message m = session::checkOutput(choice); m || (m = session::installOutput(choice, output)))
    return std::fprintf(stderr, "%s\n", m->c_str()), 1;
  auto begin = Clock::now();
  const Message failure = session::renderSequence(toolkit, folder.string(), noFrame);
  session::removeOutput(output);
  const double videoSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
  if (failure) return std::fprintf(stderr, "render failed: %s\n", failure->c_str()), 1;
  const uint64_t videoBytes = fs::file_size(choice.video);
  fs::remove_all(folder);

  begin = Clock::now();
  const int64_t aloneBytes =
      encodeAlone(kept.frames, width, height, video::exactFrameRate(fps));
  const double aloneSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
  if (aloneBytes < 0) return std::fprintf(stderr, "Unable to open libx264\n"), 1;

  std::printf("titlegen video benchmark: %dx%d (%d used), frames %d-%d of %lld\n", width, height,
              used, first, first + count - 1, (long long)total);
  std::printf(".mp4 render, drawing included: %.2f s, %.1f MB\n", videoSeconds, videoBytes / 1e6);
  std::printf("libx264 alone on the same frames: %.2f s, %.1f MB of packets\n", aloneSeconds,
              aloneBytes / 1e6);
  std::printf("ratio: %.3f (peak memory of the whole benchmark, the kept frames included: %.0f MB)\n",
              videoSeconds / aloneSeconds, peakMegabytes());
  std::printf("RESULT %dx%d mp4 frames=%d render=%.2f alone=%.2f ratio=%.3f\n", width, height,
              count, videoSeconds, aloneSeconds, videoSeconds / aloneSeconds);
  return 0;
}
