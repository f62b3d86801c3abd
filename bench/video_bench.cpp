// A video render against its encoder alone: a run of frames of the sample
// sequence (from its middle unless --first says; with --whole the whole
// sequence, run after run) is rendered once into memory, in the encoder's
// pixels as the video writer converts them, then rendered as a video, then
// the frames kept in memory are fed to encoders set up as the writer's lanes
// are (the same codec and settings, as many lanes, as many threads each).
// Prints both times and their ratio: what titlegen adds to the encoder's own
// time, the drawing included, as far as it is not hidden behind the
// encoding. The encoders are opened before either clock starts, both before
// the render.
#include <CLI/CLI.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/headless_toolkit.h"
#include "app/render_output.h"
#include "app/render_session.h"
#include "bench/bench_project.h"
#include "core/frame_image.h"
#include "core/frame_output.h"
#include "core/processors.h"
#include "core/render_driver.h"
#include "core/timeline.h"
#include "output/video_encoder.h"
#include "output/video_writer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Keeps every frame handed over, in the encoder's pixels.
class KeptFrames : public output::FrameOutput {
 public:
  KeptFrames(video::Container container, int width, int height)
      : container(container), width(width), height(height) {
    if (container != video::Container::Mkv)
      scaler = video::openConverter(container, width, height, 1);
  }
  ~KeptFrames() override {
    clear();
    sws_freeContext(scaler);
  }
  Message write(const std::string&, uint32_t) override {
    AVFrame* f = av_frame_alloc();
    f->format = video::formatOf(container).pixels;
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f, 0) < 0) return std::string("out of memory");
    const size_t step = frame::PreviewRowBytes;
    if (container == video::Container::Mkv) {
      for (int y = 0; y < height; y++)
        video::toPackedRgbRow(f->data[0] + y * f->linesize[0], frame::Planes[0] + y * step,
                              frame::Planes[1] + y * step, frame::Planes[2] + y * step, width);
    } else {
      const uint8_t* planes[3] = {frame::Planes[1], frame::Planes[2], frame::Planes[0]};
      const int strides[3] = {int(step), int(step), int(step)};
      sws_scale(scaler, planes, strides, 0, height, f->data, f->linesize);
    }
    frames.push_back(f);
    return std::nullopt;
  }
  Message finish() override { return std::nullopt; }
  void clear() {
    for (AVFrame*& f : frames) av_frame_free(&f);
    frames.clear();
  }

  std::vector<AVFrame*> frames;

 private:
  video::Container container;
  int width, height;
  SwsContext* scaler = nullptr;
};

// Encoders set up as the writer's lanes, fed the kept frames: one shared
// encoder in frame order for H.264, else each lane's own encoder taking the
// next frame not yet taken.
class AloneLanes {
 public:
  AloneLanes(const video::VideoSettings& settings, video::Container container)
      : standAlone(video::framesStandAlone(container)) {
    const video::LanePlan plan = video::planLanes(container, settings.width, settings.height,
                                                  processors::usable());
    const int count = standAlone ? plan.count : 1;
    for (int i = 0; i < count; i++) {
      AVCodecContext* made = nullptr;
      if (Message m = video::openVideoEncoder(settings, container, plan.threads, true, made)) {
        avcodec_free_context(&made);
        failure = m;
        return;
      }
      encoders.push_back(made);
    }
  }
  ~AloneLanes() {
    for (AVCodecContext*& e : encoders) avcodec_free_context(&e);
  }
  Message failure;

  // Encodes every frame and flushes the encoders; the packets' bytes.
  int64_t encode(const std::vector<AVFrame*>& frames) {
    std::atomic<size_t> next{0};
    std::atomic<int64_t> bytes{0};
    auto lane = [&](AVCodecContext* encoder) {
      AVPacket* packet = av_packet_alloc();
      auto drain = [&] {
        while (avcodec_receive_packet(encoder, packet) == 0) {
          bytes += packet->size;
          av_packet_unref(packet);
        }
      };
      for (size_t i; (i = next++) < frames.size();) {
        frames[i]->pts = int64_t(i);
        avcodec_send_frame(encoder, frames[i]);
        drain();
      }
      avcodec_send_frame(encoder, nullptr);
      drain();
      av_packet_free(&packet);
    };
    std::vector<std::thread> threads;
    for (AVCodecContext* e : encoders) threads.emplace_back(lane, e);
    for (std::thread& t : threads) t.join();
    return bytes;
  }

 private:
  bool standAlone;
  std::vector<AVCodecContext*> encoders;
};

// Processor time of every thread of the process so far, user and system.
double processorSeconds() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakMegabytes() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"A video render against its encoder alone on the same frames."};
  int width = 3840, height = 2160, used = 1634, count = 100, first = -1;
  std::string format = "mp4";
  bool whole = false;
  double fps = 24;
  app.add_option("--width", width, "Frame width")->check(CLI::Range(320, 3840));
  app.add_option("--height", height, "Frame height")->check(CLI::Range(136, 2160));
  app.add_option("--used", used, "Height used")->check(CLI::Range(102, 2160));
  app.add_option("--format", format, "mp4, mov or mkv")->check(CLI::IsMember({"mp4", "mov", "mkv"}));
  app.add_option("--frames", count, "Frames in a run (kept in memory at once)")
      ->check(CLI::Range(10, 2000));
  app.add_option("--first", first, "The first of them (default: the sequence's middle frame)")
      ->check(CLI::Range(0, 100000));
  app.add_flag("--whole", whole, "The whole sequence, in runs of --frames one after another");
  CLI11_PARSE(app, argc, argv);
  const video::Container container = *video::containerForPath("bench." + format);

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
  if (whole) first = 0;
  if (first < 0) first = int32_t(total / 2);
  const int64_t last = whole ? total - 1 : std::min<int64_t>(first + count, total) - 1;

  const fs::path folder =
      fs::temp_directory_path() / ("titlegen_video_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  HeadlessToolkit toolkit;
  toolkit.printAlerts = false;
  auto noFrame = [](int32_t, int32_t) {};
  video::VideoSettings settings;
  settings.width = width;
  settings.height = height;
  settings.rate = video::exactFrameRate(fps);

  std::printf("titlegen video benchmark: %dx%d (%d used), %s, frames %d-%lld of %lld\n", width,
              height, used, format.c_str(), first, (long long)last, (long long)total);
  double renderSeconds = 0, aloneSeconds = 0, renderCpu = 0, aloneCpu = 0;
  uint64_t videoBytes = 0;
  int64_t aloneBytes = 0;
  KeptFrames kept(container, width, height);
  for (int64_t from = first; from <= last; from += count) {
    const int64_t to = std::min<int64_t>(from + count - 1, last);
    driver::RangeFirstFrame = int32_t(from);
    driver::RangeLastFrame = int32_t(to);
    kept.clear();
    output::TheFrameOutput = &kept;
    if (Message m = session::renderSequence(toolkit, folder.string(), noFrame))
      return std::fprintf(stderr, "render failed: %s\n", m->c_str()), 1;
    output::TheFrameOutput = nullptr;

    // Opened before the render, so that neither finds the other's memory
    // ready: both encoders take theirs fresh from the system.
    AloneLanes lanes(settings, container);
    if (lanes.failure) return std::fprintf(stderr, "%s\n", lanes.failure->c_str()), 1;
    session::OutputChoice choice;
    choice.video = (folder / ("bench." + format)).string();
    std::unique_ptr<output::FrameOutput> output;
    if (Message m = session::checkOutput(choice); m || (m = session::installOutput(choice, output)))
      return std::fprintf(stderr, "%s\n", m->c_str()), 1;
    double processor = processorSeconds();
    auto begin = Clock::now();
    const Message failure = session::renderSequence(toolkit, folder.string(), noFrame);
    session::removeOutput(output);
    const double render = std::chrono::duration<double>(Clock::now() - begin).count();
    const double renderProcessor = processorSeconds() - processor;
    if (failure) return std::fprintf(stderr, "render failed: %s\n", failure->c_str()), 1;
    videoBytes += fs::file_size(choice.video);
    fs::remove(choice.video);

    processor = processorSeconds();
    begin = Clock::now();
    aloneBytes += lanes.encode(kept.frames);
    const double alone = std::chrono::duration<double>(Clock::now() - begin).count();
    const double aloneProcessor = processorSeconds() - processor;
    std::printf("  frames %lld-%lld: render %.2f s (%.1f s of processor time), encoder alone "
                "%.2f s (%.1f s), ratio %.3f\n",
                (long long)from, (long long)to, render, renderProcessor, alone, aloneProcessor,
                render / alone);
    renderSeconds += render;
    aloneSeconds += alone;
    renderCpu += renderProcessor;
    aloneCpu += aloneProcessor;
  }
  fs::remove_all(folder);

  const int frames = int(last - first + 1);
  std::printf(".%s render, drawing included: %.2f s, %.1f MB, %.1f s of processor time\n",
              format.c_str(), renderSeconds, videoBytes / 1e6, renderCpu);
  std::printf("%s alone on the same frames (%d lanes as the writer's): %.2f s, %.1f MB of "
              "packets, %.1f s of processor time\n",
              video::videoEncoder(container)->name,
              video::framesStandAlone(container)
                  ? video::planLanes(container, width, height, processors::usable()).count
                  : 1,
              aloneSeconds, aloneBytes / 1e6, aloneCpu);
  std::printf("ratio: %.3f (peak memory of the whole benchmark, the kept frames included: %.0f MB)\n",
              renderSeconds / aloneSeconds, peakMegabytes());
  std::printf("RESULT %dx%d %s frames=%d render=%.2f alone=%.2f ratio=%.3f render_cpu=%.1f "
              "alone_cpu=%.1f processors=%u\n",
              width, height, format.c_str(), frames, renderSeconds, aloneSeconds,
              renderSeconds / aloneSeconds, renderCpu, aloneCpu, processors::usable());
  return 0;
}
