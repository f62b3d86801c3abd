#include "output/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "core/frame_image.h"
#include "core/paths.h"
#include "core/processors.h"
#include "output/audio_track.h"
#include "output/music_source.h"
#include "output/no_huge_pages.h"
#include "output/video_encoder.h"

namespace video {

namespace {

std::string lowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so "dir.mp4/titles" has no extension, while
  // "/a/b/T.MOV" gives ".mov".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return ext;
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

// The tolerance takes in rates typed to three decimals: 23.976 is about 0.00002 from 24000/1001
// and matches, while 29.975 is about 0.005 from 30000/1001 and falls through to become 1199/40.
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

namespace {

// Planar RGB as the workers leave it for the converters: each row holds its
// green, blue and red rows one after another, each padded to this many
// bytes, so that one row of the frame is one stretch of memory.
int32_t planeRowBytes(int32_t width) { return (width + 63) & ~63; }

void toPlanarRgbRow(unsigned char* out, const unsigned char* red, const unsigned char* green,
                    const unsigned char* blue, int32_t width) {
  const int32_t step = planeRowBytes(width);
  std::memcpy(out, green, size_t(width));
  std::memcpy(out + step, blue, size_t(width));
  std::memcpy(out + 2 * step, red, size_t(width));
}

}  // namespace

struct VideoWriter::State {
  VideoSettings settings;
  Container container{};
  std::string path, partialPath;
  int fd = -1;
  int ioError = 0;  // why a write to the file failed (an errno); on the thread muxing
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVStream* stream = nullptr;
  std::unique_ptr<AudioTrack> audio;
  int64_t framesEncoded = 0;  // muxed; in the turn of the lane muxing
  bool headerWritten = false, completed = false;

  // A frame the workers fill in the layout the encoding lanes take.
  struct Picture {
    AVFrame* frame = nullptr;
    output::FrameBuffer buffer;
    int64_t index = 0;  // its place in the video
  };

  // One encoding thread: it converts a frame into the encoder's pixels and
  // encodes it. With frames that stand alone each lane has an encoder of its
  // own and the lanes encode at once; otherwise they share one encoder and
  // only the conversion overlaps. Packets reach the file in frame order.
  struct Lane {
    AVCodecContext* encoder = nullptr;  // its own, or the shared one
    SwsContext* scaler = nullptr;  // planar RGB to the encoder's pixels; none for FFV1
    AVFrame* converted = nullptr;
    std::vector<AVPacket*> packets;  // encoded before the lane's turn
    std::thread thread;
  };

  std::vector<std::unique_ptr<Lane>> lanes;
  AVCodecContext* encoder = nullptr;  // the first lane's: the stream's parameters, the flush
  bool standAlone = false;            // the lanes encode at once, each with its own encoder

  // Hand-off between the main thread and the lanes; guarded by mutex.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::unique_ptr<Picture>> pictures;  // all there are
  std::vector<Picture*> idle;   // to fill
  std::deque<Picture*> queued;  // filled, waiting for a lane
  Picture* next = nullptr;      // lent to the workers; main thread
  int64_t handedOver = 0;       // frames queued so far
  int64_t turn = 0;             // the frame whose packets go to the file next
  int busy = 0;                 // lanes holding a frame
  int maxPictures = 3;
  bool quitting = false, broken = false;
  Message failure;  // the first failure, returned once

  // x264 asks for huge pages for its frames; finding them for its 3.5 GB at
  // 3840 x 2160 cost a whole render 14-15 s of system time against 9 s with
  // ordinary pages, and 34 s against 31.5 s of its time (the picture is the
  // same either way). Off while the writer lives.
  std::optional<NoHugePages> hugePages;

  ~State() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      quitting = true;
    }
    changed.notify_all();
    for (auto& lane : lanes)
      if (lane->thread.joinable()) lane->thread.join();
    for (auto& p : pictures) av_frame_free(&p->frame);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    audio.reset();
    avformat_free_context(format);
    for (auto& lane : lanes) {
      if (lane->encoder != encoder) avcodec_free_context(&lane->encoder);
      sws_freeContext(lane->scaler);
      av_frame_free(&lane->converted);
      for (AVPacket*& p : lane->packets) av_packet_free(&p);
    }
    avcodec_free_context(&encoder);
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

  // Muxers go back to fill in sizes and indexes, so the output must be seekable. AVSEEK_SIZE asks
  // for the file's length without moving, and AVSEEK_FORCE is masked off because lseek() does not
  // know it.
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
    // Renaming onto a folder would fail only after the whole render, so it is refused here. A
    // failing stat() is the usual case of a new file.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      return "Unable to create the video file " + path + ": a folder has that name.";
    // As with frame files: a partial file left by a killed render is
    // replaced, and a symlink in its place is never followed.
    ::unlink(partialPath.c_str());
    fd = ::open(partialPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      // The reason is read first, before another call can change errno.
      const std::string reason = std::strerror(errno);
      partialPath.clear();  // nothing of ours to remove
      return "Unable to create the video file " + path + ": " + reason + ".";
    }
    constexpr int BufferBytes = 1 << 20;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferBytes));
    if (buffer)
      io = avio_alloc_context(buffer, BufferBytes, 1, this, nullptr, writeBytes, seekBytes);
    if (!io) {
      // Without a context nothing else owns the buffer; av_free() accepts null.
      av_free(buffer);
      return std::string("Unable to allocate the video buffers.");
    }
    // The custom flag tells libavformat that the I/O context is the caller's to free.
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    return std::nullopt;
  }

  // An encoder set up as every lane's is; its threads as given (0: the
  // codec's own choice, one per processor).
  Message makeEncoder(AVCodecContext*& made, int threads) {
    return openVideoEncoder(settings, container, threads,
                            (format->oformat->flags & AVFMT_GLOBALHEADER) != 0, made);
  }

  // The lanes, their encoders sharing the processors (planLanes).
  Message openLanes() {
    standAlone = framesStandAlone(container);
    const LanePlan plan =
        planLanes(container, settings.width, settings.height, processors::usable());
    const int count = plan.count, threads = plan.threads;
    maxPictures = count + 2;
    stream = avformat_new_stream(format, nullptr);
    if (!stream) return std::string("Unable to allocate the video encoder.");
    const Format f = formatOf(container);
    for (int i = 0; i < count; i++) {
      auto lane = std::make_unique<Lane>();
      if (i == 0 || standAlone) {
        AVCodecContext* made = nullptr;
        Message m = makeEncoder(made, threads);
        if (i == 0) encoder = made;
        lane->encoder = made;
        if (m) {
          lanes.push_back(std::move(lane));
          return m;
        }
      } else {
        lane->encoder = encoder;
      }
      if (container != Container::Mkv) {
        // The lanes' converters share the processors, as their encoders do.
        lane->scaler = openConverter(container, settings.width, settings.height,
                                     std::max(1, int(processors::usable()) / count));
        lane->converted = av_frame_alloc();
        if (!lane->scaler || !lane->converted) {
          lanes.push_back(std::move(lane));
          return std::string("Unable to allocate the video buffers.");
        }
        lane->converted->format = f.pixels;
        lane->converted->width = settings.width;
        lane->converted->height = settings.height;
        if (av_frame_get_buffer(lane->converted, 0) < 0) {
          lanes.push_back(std::move(lane));
          return std::string("Unable to allocate the video buffers.");
        }
      }
      lanes.push_back(std::move(lane));
    }
    if (avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
      return std::string("Unable to open the video encoder.");
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = AVRational{settings.rate.num, settings.rate.den};
    return std::nullopt;
  }

  void startLanes() {
    for (auto& lane : lanes) {
      Lane* raw = lane.get();
      lane->thread = std::thread([this, raw] { run(*raw); });
    }
  }

  // A frame for the workers to fill, in the lanes' layout: FFV1's packed RGB
  // or planar RGB for the converters. Null when there is no memory for one.
  Picture* makePicture() {
    auto p = std::make_unique<Picture>();
    AVFrame* f = p->frame = av_frame_alloc();
    if (!f) return nullptr;
    f->width = settings.width;
    f->height = settings.height;
    output::FrameBuffer& b = p->buffer;
    b.width = settings.width;
    b.height = settings.height;
    if (container == Container::Mkv) {
      f->format = AV_PIX_FMT_0RGB32;
      if (av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&p->frame);
        return nullptr;
      }
      b.firstRow = f->data[0];
      b.rowStep = f->linesize[0];
      b.convertRow = toPackedRgbRow;
    } else {
      f->format = AV_PIX_FMT_GBRP;
      const int32_t step = planeRowBytes(settings.width);
      f->buf[0] = av_buffer_alloc(size_t(3) * step * size_t(settings.height) + 64);
      if (!f->buf[0]) {
        av_frame_free(&p->frame);
        return nullptr;
      }
      for (int c = 0; c < 3; c++) {
        f->data[c] = f->buf[0]->data + c * step;
        f->linesize[c] = 3 * step;
      }
      b.firstRow = f->data[0];
      b.rowStep = 3 * step;
      b.convertRow = toPlanarRgbRow;
    }
    pictures.push_back(std::move(p));
    return pictures.back().get();
  }

  Message sendAndReceive(Lane& lane, AVFrame* picture) {
    if (avcodec_send_frame(lane.encoder, picture) < 0)
      return std::string("Unable to encode the video.");
    for (;;) {
      AVPacket* packet = av_packet_alloc();
      if (!packet) return std::string("Unable to allocate the video encoder.");
      const int r = avcodec_receive_packet(lane.encoder, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) {
        av_packet_free(&packet);
        return std::nullopt;
      }
      if (r < 0) {
        av_packet_free(&packet);
        return std::string("Unable to encode the video.");
      }
      lane.packets.push_back(packet);
    }
  }

  // The lane's packets into the file, in its turn.
  Message writePackets(Lane& lane) {
    Message result;
    for (AVPacket*& packet : lane.packets) {
      if (!result) {
        packet->stream_index = stream->index;
        av_packet_rescale_ts(packet, lane.encoder->time_base, stream->time_base);
        if (av_interleaved_write_frame(format, packet) < 0) result = writeFailure();
      }
      av_packet_free(&packet);
    }
    lane.packets.clear();
    return result;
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

  // The frame in the encoder's pixels, with its time.
  Message convert(Lane& lane, Picture& picture, AVFrame*& encoded) {
    encoded = picture.frame;
    if (lane.scaler) {
      if (av_frame_make_writable(lane.converted) < 0)
        return std::string("Unable to allocate the video buffers.");
      if (sws_scale_frame(lane.scaler, lane.converted, picture.frame) < 0)
        return std::string("Unable to convert the video frame.");
      encoded = lane.converted;
    }
    encoded->pts = picture.index;
    return std::nullopt;
  }

  // A picture the workers may fill again.
  void release(Picture& picture) {
    {
      std::lock_guard<std::mutex> hold(mutex);
      idle.push_back(&picture);
    }
    changed.notify_all();
  }

  // Frame `picture` through the lane, its packets and the music up to its
  // end into the file in its turn. `skip`: the video is broken already.
  // released: the picture was given back before its turn.
  Message encode(Lane& lane, Picture& picture, bool skip, std::unique_lock<std::mutex>& lock,
                 bool& released) {
    const int64_t index = picture.index;
    Message result;
    AVFrame* encoded = nullptr;
    released = false;
    if (!skip) {
      result = convert(lane, picture, encoded);
      // Converted into the lane's own frame, the picture may be drawn into
      // again while this one waits for its turn.
      if (encoded && encoded != picture.frame) {
        release(picture);
        released = true;
      }
      if (!result && standAlone) result = sendAndReceive(lane, encoded);
    }
    lock.lock();
    changed.wait(lock, [&] { return turn == index; });
    skip = skip || broken || result;
    lock.unlock();
    if (!skip) {
      if (!standAlone) result = sendAndReceive(lane, encoded);
      framesEncoded++;
      if (!result) result = writePackets(lane);
      if (!result && audio)
        if (Message m = audio->writeUntil(audioEnd())) result = audioFailure(m);
    }
    for (AVPacket*& p : lane.packets) av_packet_free(&p);
    lane.packets.clear();
    return result;
  }

  void run(Lane& lane) {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return !queued.empty() || quitting; });
      if (queued.empty()) return;
      Picture* picture = queued.front();
      queued.pop_front();
      busy++;
      const bool skip = broken;  // a broken video takes no more frames
      lock.unlock();
      bool released = false;
      Message result = encode(lane, *picture, skip, lock, released);
      lock.lock();
      if (result) {
        broken = true;
        if (!failure) failure = std::move(result);
      }
      turn++;
      if (!released) idle.push_back(picture);
      busy--;
      changed.notify_all();
    }
  }

  // The caller holds the mutex. A moved-from optional still counts as set, hence the reset.
  Message takeFailure() {
    Message result = std::move(failure);
    failure.reset();
    return result;
  }
};

VideoWriter::VideoWriter(std::unique_ptr<State> s) : state(std::move(s)) {}

// Defined here because the unique_ptr needs the complete State to delete it.
VideoWriter::~VideoWriter() = default;

Message VideoWriter::open(const VideoSettings& settings, std::unique_ptr<VideoWriter>& writer) {
  if (Message m = checkVideoSettings(settings)) return m;
  auto s = std::make_unique<State>();
  s->settings = settings;
  s->container = *containerForPath(settings.path);
  const Format f = formatOf(s->container);
  if (avformat_alloc_output_context2(&s->format, nullptr, f.muxer, nullptr) < 0 || !s->format)
    return std::string("Unable to set up the video file.");
  if (s->container == Container::Mp4) s->hugePages.emplace();
  if (Message m = s->openLanes()) return m;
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
  s->startLanes();
  writer.reset(new VideoWriter(std::move(s)));
  return std::nullopt;
}

output::FrameBuffer* VideoWriter::frameBuffer() {
  State& s = *state;
  if (s.next) return &s.next->buffer;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.changed.wait(lock, [&] {
      return s.failure || !s.idle.empty() || int(s.pictures.size()) < s.maxPictures;
    });
    if (!s.idle.empty()) {
      s.next = s.idle.back();
      s.idle.pop_back();
    } else if (!s.failure) {
      s.next = s.makePicture();
    }
  }
  if (!s.next) return nullptr;
  s.next->buffer.filled = false;
  return &s.next->buffer;
}

Message VideoWriter::write(const std::string&, uint32_t) {
  State& s = *state;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.failure) return s.takeFailure();
    if (s.broken) return s.writeFailure();
  }
  output::FrameBuffer* buffer = frameBuffer();
  if (!buffer) {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.failure) return s.takeFailure();
    return std::string("Unable to allocate the video buffers.");
  }
  if (!buffer->filled) buffer->convertRows(0, buffer->height);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.next->index = s.handedOver++;
    s.queued.push_back(std::exchange(s.next, nullptr));
  }
  s.changed.notify_all();
  return std::nullopt;
}

Message VideoWriter::finish() {
  State& s = *state;
  std::unique_lock<std::mutex> lock(s.mutex);
  s.changed.wait(lock, [&] { return s.queued.empty() && s.busy == 0; });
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
  // The lanes are idle: the codecs and the file are this thread's. The
  // encoders of frames that stand alone hold nothing back; the shared one
  // gives its last frames now.
  State::Lane& first = *s.lanes.front();
  if (!s.standAlone) {
    if (Message m = s.sendAndReceive(first, nullptr)) return m;
    if (Message m = s.writePackets(first)) return m;
  }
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
