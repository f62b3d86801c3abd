#include "output/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "core/frame_image.h"
#include "core/paths.h"
#include "output/audio_track.h"
#include "output/music_source.h"

namespace video {

namespace {

std::string lowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return ext;
}

struct Format {
  const char* muxer;
  AVCodecID video, audio;
  AVPixelFormat pixels;  // what the encoder takes
};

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
  // The named encoders: H.264 must be libx264 and ProRes the one with the
  // HQ profile.
  if (c == Container::Mp4) return avcodec_find_encoder_by_name("libx264");
  if (c == Container::Mov) return avcodec_find_encoder_by_name("prores_ks");
  return avcodec_find_encoder(AV_CODEC_ID_FFV1);
}

// A path with its folders resolved; for a file that does not exist yet, its
// folder resolved and its name kept. Empty when the folder cannot be.
std::string resolvedPath(const std::string& path) {
  if (char* full = ::realpath(path.c_str(), nullptr)) {
    std::string result = full;
    std::free(full);
    return result;
  }
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  char* full = ::realpath(folder.c_str(), nullptr);
  if (!full) return "";
  std::string result = full;
  std::free(full);
  if (result.back() != '/') result += '/';
  return result + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

// Whether the music file (which exists) is the file the render writes or
// replaces: the same device and inode, whatever the spelling, links
// included, or for a file not there yet the same resolved path.
bool isSameFile(const std::string& music, const std::string& written) {
  struct stat a, b;
  if (::stat(written.c_str(), &b) == 0)
    return ::stat(music.c_str(), &a) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  const std::string target = resolvedPath(written);
  return !target.empty() && target == resolvedPath(music);
}

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using IoBytes = const uint8_t*;
#else
using IoBytes = uint8_t*;
#endif

}  // namespace

std::optional<Container> containerForPath(const std::string& path) {
  const std::string ext = lowerExtension(path);
  if (ext == ".mp4") return Container::Mp4;
  if (ext == ".mov") return Container::Mov;
  if (ext == ".mkv") return Container::Mkv;
  return std::nullopt;
}

Rational exactFrameRate(double fps) {
  for (int rate : {24, 30, 48, 60, 120})
    if (std::fabs(fps - rate * 1000.0 / 1001) < 0.001) return {rate * 1000, 1001};
  const AVRational q = av_d2q(fps, 100000);
  return {q.num, q.den};
}

Message checkVideoSettings(const VideoSettings& s) {
  // The libraries' own notes would break the progress line; their errors
  // still show, beside the messages returned here.
  av_log_set_level(AV_LOG_ERROR);
  const std::optional<Container> container = containerForPath(s.path);
  if (!container)
    return "The video file must end in .mp4 (H.264), .mov (ProRes 422 HQ) or .mkv (FFV1): " +
           s.path;
  if (s.crf >= 0 && *container != Container::Mp4)
    return std::string("A quality (--crf) applies to H.264 video (.mp4) only.");
  // 4:2:0 halves both directions and 4:2:2 the width; x264 and ProRes need
  // whole chroma samples.
  if (*container == Container::Mp4 && (s.width % 2 || s.height % 2))
    return "H.264 video needs an even frame width and height; the frame is " +
           std::to_string(s.width) + " x " + std::to_string(s.height) + ".";
  if (*container == Container::Mov && s.width % 2)
    return "ProRes video needs an even frame width; the frame is " + std::to_string(s.width) +
           " pixels wide.";
  if (!videoEncoder(*container)) return std::string("This build has no encoder for that video.");
  if (s.music.path.empty()) return std::nullopt;
  if (Message m = checkMusicSettings(s.music)) return m;
  const std::string music = paths::expandTilde(s.music.path), video = paths::expandTilde(s.path);
  if (Message m = MusicSource::check(music)) return m;
  // The video would replace the music while it is read; a partial file of
  // the same name is replaced before the render starts.
  if (isSameFile(music, video) || isSameFile(music, video + ".partial"))
    return "The audio file cannot be the video file it goes into: " + music;
  return std::nullopt;
}

struct VideoWriter::State {
  VideoSettings settings;
  Container container{};
  std::string path, partialPath;
  int fd = -1;
  int ioError = 0;  // why a write to the file failed (an errno); on the thread writing
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  SwsContext* scaler = nullptr;  // planar RGB to the encoder's pixels
  AVFrame* converted = nullptr;
  AVPacket* packet = nullptr;
  std::unique_ptr<AudioTrack> audio;
  int64_t framesEncoded = 0;
  bool headerWritten = false, completed = false;

  // Hand-off to the encoding thread; guarded by mutex.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<AVFrame*> idle;   // planar RGB frames to fill
  std::deque<AVFrame*> queued;  // filled, waiting for the encoder
  int frames = 0;               // frames made so far
  bool encoding = false, quitting = false, broken = false;
  Message failure;  // the first failure, returned once
  std::thread thread;

  static constexpr int MaxFrames = 3;

  ~State() {
    if (thread.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
      }
      changed.notify_all();
      thread.join();
    }
    for (AVFrame* f : idle) av_frame_free(&f);
    for (AVFrame* f : queued) av_frame_free(&f);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    audio.reset();
    avformat_free_context(format);
    avcodec_free_context(&encoder);
    sws_freeContext(scaler);
    av_frame_free(&converted);
    av_packet_free(&packet);
    if (fd >= 0) ::close(fd);
    if (!completed && !partialPath.empty()) ::unlink(partialPath.c_str());
  }

  static int writeBytes(void* opaque, IoBytes data, int size) {
    State& s = *static_cast<State*>(opaque);
    int left = size;
    while (left > 0) {
      const ssize_t done = ::write(s.fd, data, size_t(left));
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) {
        s.ioError = done < 0 ? errno : EIO;
        return AVERROR(s.ioError);
      }
      data += done;
      left -= int(done);
    }
    return size;
  }

  static int64_t seekBytes(void* opaque, int64_t offset, int whence) {
    State& s = *static_cast<State*>(opaque);
    if (whence == AVSEEK_SIZE) {
      struct stat info;
      return ::fstat(s.fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(s.fd, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
  }

  Message createFile() {
    path = paths::expandTilde(settings.path);
    partialPath = path + ".partial";
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      return "Unable to create the video file " + path + ": a folder has that name.";
    // As with frame files: a partial file left by a killed render is
    // replaced, and a symlink in its place is never followed.
    ::unlink(partialPath.c_str());
    fd = ::open(partialPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      const std::string reason = std::strerror(errno);
      partialPath.clear();  // nothing of ours to remove
      return "Unable to create the video file " + path + ": " + reason + ".";
    }
    constexpr int BufferBytes = 1 << 20;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferBytes));
    if (buffer)
      io = avio_alloc_context(buffer, BufferBytes, 1, this, nullptr, writeBytes, seekBytes);
    if (!io) {
      av_free(buffer);
      return std::string("Unable to allocate the video buffers.");
    }
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    return std::nullopt;
  }

  Message openEncoder() {
    const Format f = formatOf(container);
    const AVCodec* codec = videoEncoder(container);
    if (!codec) return std::string("This build has no encoder for that video.");
    encoder = avcodec_alloc_context3(codec);
    stream = avformat_new_stream(format, nullptr);
    packet = av_packet_alloc();
    if (!encoder || !stream || !packet) return std::string("Unable to allocate the video encoder.");
    const AVRational rate{settings.rate.num, settings.rate.den};
    encoder->width = settings.width;
    encoder->height = settings.height;
    encoder->pix_fmt = f.pixels;
    encoder->time_base = av_inv_q(rate);
    encoder->framerate = rate;
    encoder->sample_aspect_ratio = {1, 1};
    encoder->thread_count = 0;  // one per processor
    if (container != Container::Mkv) {
      // Converted as HD video is: BT.709, studio range, and tagged so.
      encoder->colorspace = AVCOL_SPC_BT709;
      encoder->color_primaries = AVCOL_PRI_BT709;
      encoder->color_trc = AVCOL_TRC_BT709;
      encoder->color_range = AVCOL_RANGE_MPEG;
    }
    switch (container) {
      case Container::Mp4: {
        const int crf = settings.crf >= 0 ? settings.crf : DefaultCrf;
        av_opt_set(encoder->priv_data, "crf", std::to_string(crf).c_str(), 0);
        // The encoder's own default preset: at 1920 x 1080 on all cores the
        // drawing sets the pace, and "fast" was no quicker in whole renders
        // (46 to 54 s against 41 s, under load) for files 4% larger.
        av_opt_set(encoder->priv_data, "preset", "medium", 0);
        break;
      }
      case Container::Mov:
        av_opt_set(encoder->priv_data, "profile", "hq", 0);
        break;
      case Container::Mkv:
        // Version 3 with checksummed slices, every frame a key frame: each
        // frame can be cut at and decoded alone, on many threads.
        encoder->level = 3;
        encoder->gop_size = 1;
        encoder->slices = 16;
        av_opt_set(encoder->priv_data, "slicecrc", "1", 0);
        break;
    }
    if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
      return std::string("Unable to open the video encoder.");
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = rate;

    {
      scaler = sws_getContext(settings.width, settings.height, AV_PIX_FMT_GBRP, settings.width,
                              settings.height, f.pixels,
                              SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr,
                              nullptr, nullptr);
      converted = av_frame_alloc();
      if (!scaler || !converted) return std::string("Unable to allocate the video buffers.");
      const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
      sws_setColorspaceDetails(scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
      converted->format = f.pixels;
      converted->width = settings.width;
      converted->height = settings.height;
      if (av_frame_get_buffer(converted, 0) < 0)
        return std::string("Unable to allocate the video buffers.");
    }
    return std::nullopt;
  }

  Message writePackets() {
    for (;;) {
      const int r = avcodec_receive_packet(encoder, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return std::nullopt;
      if (r < 0) return std::string("Unable to encode the video.");
      packet->stream_index = stream->index;
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      if (av_interleaved_write_frame(format, packet) < 0) return writeFailure();
    }
  }

  // Says why the file could not be written, as the frame writers do, when
  // the system gave a reason: a full disk is "No space left on device".
  Message writeFailure(int error = 0) const {
    if (error == 0) error = ioError;
    if (error == 0) return "Unable to write the video file " + path + ".";
    return "Unable to write the video file " + path + ": " + std::strerror(error) + ".";
  }

  // The music's packets go through the same file: its failure to write is
  // the file's.
  Message audioFailure(Message m) const { return ioError != 0 ? writeFailure() : m; }

  // The sample at which frame number `frames` of the sequence starts.
  int64_t samplesAt(int64_t frames) const {
    return av_rescale(frames, int64_t(AudioTrack::SampleRate) * settings.rate.den,
                      settings.rate.num);
  }

  // The music up to the end of the frames encoded so far. Its samples are
  // counted from the video's first frame, so that a video of frames A..B is
  // cut at the same times as the whole one.
  int64_t audioEnd() const {
    return samplesAt(settings.firstFrame + framesEncoded) - samplesAt(settings.firstFrame);
  }

  // Encodes one planar RGB frame; on the encoding thread.
  Message encode(AVFrame* rgb) {
    if (av_frame_make_writable(converted) < 0)
      return std::string("Unable to allocate the video buffers.");
    sws_scale(scaler, rgb->data, rgb->linesize, 0, settings.height, converted->data,
              converted->linesize);
    converted->pts = framesEncoded++;
    if (avcodec_send_frame(encoder, converted) < 0) return std::string("Unable to encode the video.");
    if (Message m = writePackets()) return m;
    if (audio)
      if (Message m = audio->writeUntil(audioEnd())) return audioFailure(m);
    return std::nullopt;
  }

  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return !queued.empty() || quitting; });
      if (queued.empty()) return;
      AVFrame* rgb = queued.front();
      queued.pop_front();
      encoding = true;
      const bool skip = broken;  // a broken video takes no more frames
      lock.unlock();
      Message result = skip ? std::nullopt : encode(rgb);
      lock.lock();
      if (result) {
        broken = true;
        if (!failure) failure = std::move(result);
      }
      idle.push_back(rgb);
      encoding = false;
      changed.notify_all();
    }
  }

  Message takeFailure() {
    Message result = std::move(failure);
    failure.reset();
    return result;
  }
};

VideoWriter::VideoWriter(std::unique_ptr<State> s) : state(std::move(s)) {}

VideoWriter::~VideoWriter() = default;

Message VideoWriter::open(const VideoSettings& settings, std::unique_ptr<VideoWriter>& writer) {
  if (Message m = checkVideoSettings(settings)) return m;
  auto s = std::make_unique<State>();
  s->settings = settings;
  s->container = *containerForPath(settings.path);
  const Format f = formatOf(s->container);
  if (avformat_alloc_output_context2(&s->format, nullptr, f.muxer, nullptr) < 0 || !s->format)
    return std::string("Unable to set up the video file.");
  if (Message m = s->openEncoder()) return m;
  if (!settings.music.path.empty()) {
    MusicSettings music = settings.music;
    music.path = paths::expandTilde(music.path);
    const int64_t first = s->samplesAt(settings.firstFrame);
    const int64_t end = settings.sequenceFrames < 0 ? -1 : s->samplesAt(settings.sequenceFrames);
    if (Message m = AudioTrack::open(music, first, end, s->format, f.audio, s->audio)) return m;
  }
  if (Message m = s->createFile()) return m;
  if (avformat_write_header(s->format, nullptr) < 0) return s->writeFailure();
  s->headerWritten = true;
  State* raw = s.get();
  s->thread = std::thread([raw] { raw->run(); });
  writer.reset(new VideoWriter(std::move(s)));
  return std::nullopt;
}

Message VideoWriter::write(const std::string&, uint32_t) {
  State& s = *state;
  AVFrame* rgb = nullptr;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.changed.wait(lock, [&] { return s.failure || !s.idle.empty() || s.frames < s.MaxFrames; });
    if (s.failure) return s.takeFailure();
    if (s.broken) return s.writeFailure();
    if (!s.idle.empty()) {
      rgb = s.idle.back();
      s.idle.pop_back();
    }
  }
  if (!rgb) {
    rgb = av_frame_alloc();
    if (rgb) {
      rgb->format = AV_PIX_FMT_GBRP;
      rgb->width = s.settings.width;
      rgb->height = s.settings.height;
    }
    if (!rgb || av_frame_get_buffer(rgb, 0) < 0) {
      av_frame_free(&rgb);
      return std::string("Unable to allocate the video buffers.");
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    s.frames++;
  }
  // Planar RGB keeps green, blue, red in that order.
  const unsigned char* const sources[3] = {frame::Planes[1], frame::Planes[2], frame::Planes[0]};
  for (int c = 0; c < 3; c++)
    for (int32_t y = 0; y < s.settings.height; y++)
      std::memcpy(rgb->data[c] + size_t(y) * rgb->linesize[c],
                  sources[c] + size_t(y) * frame::PreviewRowBytes, size_t(s.settings.width));
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queued.push_back(rgb);
  }
  s.changed.notify_all();
  return std::nullopt;
}

Message VideoWriter::finish() {
  State& s = *state;
  std::unique_lock<std::mutex> lock(s.mutex);
  s.changed.wait(lock, [&] { return s.queued.empty() && !s.encoding; });
  return s.takeFailure();
}

Message VideoWriter::complete() {
  State& s = *state;
  if (Message m = finish()) return m;
  if (s.completed) return std::nullopt;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.broken) return s.writeFailure();
    s.broken = true;  // whatever happens below, no frame follows
  }
  // The encoding thread is idle: the codecs and the file are this thread's.
  if (avcodec_send_frame(s.encoder, nullptr) < 0) return std::string("Unable to encode the video.");
  if (Message m = s.writePackets()) return m;
  if (s.audio)
    if (Message m = s.audio->finish(s.audioEnd())) return s.audioFailure(m);
  if (av_write_trailer(s.format) < 0) return s.writeFailure();
  s.headerWritten = false;
  avio_flush(s.io);
  if (s.ioError != 0 || s.io->error < 0) return s.writeFailure();
  const int fd = s.fd;
  s.fd = -1;
  if (::close(fd) != 0 || ::rename(s.partialPath.c_str(), s.path.c_str()) != 0)
    return s.writeFailure(errno);
  s.completed = true;
  return std::nullopt;
}

std::string VideoWriter::completedNote() const {
  return "(The movie is in " + state->path + "; no image files were written.)";
}

}  // namespace video
