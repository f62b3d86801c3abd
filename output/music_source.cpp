#include "output/music_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace video {

Message checkMusicSettings(const MusicSettings& s) {
  auto seconds = [](double v) { return std::isfinite(v) && v >= 0; };
  if (!seconds(s.offset)) return std::string("The music's start point must be 0 seconds or more.");
  if (!seconds(s.fadeIn)) return std::string("The music's fade-in must be 0 seconds or more.");
  if (!seconds(s.fadeOut)) return std::string("The music's fade-out must be 0 seconds or more.");
  if (!std::isfinite(s.volume) || s.volume < 0 || s.volume > MaxMusicVolume)
    return std::string("The music's volume must be from 0 (silent) to 1 (the file's own level).");
  return std::nullopt;
}

namespace {

// The file decoded into a queue of 48 kHz stereo float samples, counted from
// the file's first sample.
struct Decoder {
  std::string path;
  AVFormatContext* input = nullptr;
  AVCodecContext* decoder = nullptr;
  int inputStream = -1;
  SwrContext* resampler = nullptr;
  AVChannelLayout inputLayout{};  // what the resampler takes: layout, format, rate
  int inputFormat = -1, inputRate = 0;
  AVAudioFifo* fifo = nullptr;  // resampled samples not yet taken
  std::vector<float> resampled;  // the resampler's output for one frame
  AVFrame* decoded = nullptr;
  AVPacket* packet = nullptr;
  int64_t taken = 0;  // samples taken from the fifo since the file's start
  bool inputEnded = false, decoderDrained = false, resamplerDrained = false, ended = false;

  Decoder() = default;
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder() {
    avformat_close_input(&input);
    avcodec_free_context(&decoder);
    swr_free(&resampler);
    av_channel_layout_uninit(&inputLayout);
    if (fifo) av_audio_fifo_free(fifo);
    av_frame_free(&decoded);
    av_packet_free(&packet);
  }

  // The libraries open the music file itself through this, and whatever a
  // playlist or a list of files inside it names: only the music file, once,
  // is let through, so that the music never reads other files or the network.
  std::string url;
  bool urlOpened = false;
  int (*openDefault)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) = nullptr;

  static int openMusicOnly(AVFormatContext* format, AVIOContext** io, const char* name, int flags,
                           AVDictionary** options) {
    Decoder& d = *static_cast<Decoder*>(format->opaque);
    if (d.urlOpened || name != d.url) return AVERROR(EPERM);
    d.urlOpened = true;
    return d.openDefault(format, io, name, flags, options);
  }

  Message open() {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return "The audio file does not exist: " + path;
    // A pipe or a device would keep the render waiting, or never end.
    if (!S_ISREG(info.st_mode))
      return "The audio file must be a plain file, not a folder, pipe or device: " + path;
    const std::string unreadable = "The audio file holds no sound that can be read: " + path;
    input = avformat_alloc_context();
    if (!input) return "Unable to allocate the audio buffers.";
    input->opaque = this;
    openDefault = input->io_open;
    input->io_open = openMusicOnly;
    // "file:" keeps a name with a colon in it a local path.
    url = "file:" + path;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&input, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return unreadable;  // input is freed
    if (avformat_find_stream_info(input, nullptr) < 0) return unreadable;
    const AVCodec* codec = nullptr;
    inputStream = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (inputStream < 0 || !codec) return unreadable;
    decoder = avcodec_alloc_context3(codec);
    if (!decoder ||
        avcodec_parameters_to_context(decoder, input->streams[inputStream]->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0)
      return unreadable;
    decoded = av_frame_alloc();
    packet = av_packet_alloc();
    fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLT, MusicSource::Channels, 4096);
    if (!decoded || !packet || !fifo) return "Unable to allocate the audio buffers.";
    return std::nullopt;
  }

  // The channel layout of a decoded frame; one the decoder leaves unnamed
  // gets the usual layout of its channel count.
  static AVChannelLayout layoutOf(const AVFrame* in) {
    AVChannelLayout layout{};
    if (in->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&layout, in->ch_layout.nb_channels);
    else
      av_channel_layout_copy(&layout, &in->ch_layout);
    return layout;
  }

  // Makes the resampler take the frame's layout, format and rate. Joined
  // files and chained streams change them part way; the resampler set up for
  // the old ones is drained into the fifo first, so no sound is lost.
  bool followInput(const AVFrame* in) {
    AVChannelLayout layout = layoutOf(in);
    const bool same = resampler && in->format == inputFormat && in->sample_rate == inputRate &&
                      av_channel_layout_compare(&layout, &inputLayout) == 0;
    if (same || (resampler && !convert(nullptr))) {
      av_channel_layout_uninit(&layout);
      return same;  // not the same: draining the old one failed
    }
    swr_free(&resampler);
    av_channel_layout_uninit(&inputLayout);
    inputLayout = layout;
    inputFormat = in->format;
    inputRate = in->sample_rate;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, MusicSource::SampleRate,
                            &inputLayout, AVSampleFormat(inputFormat), inputRate, 0, nullptr) < 0)
      return false;
    // Mono plays on both sides at its own level, as players do, not shared
    // out at -3 dB as a centre channel among others is.
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    const double bothSides[2] = {1, 1};  // a row for each output channel
    if (av_channel_layout_compare(&inputLayout, &mono) == 0 &&
        swr_set_matrix(resampler, bothSides, 1) < 0)
      return false;
    return swr_init(resampler) >= 0;
  }

  // Resamples a decoded frame (or, given none, what the resampler still
  // holds) into the fifo. False when memory runs out.
  bool convert(const AVFrame* in) {
    const int capacity = swr_get_out_samples(resampler, in ? in->nb_samples : 0);
    if (capacity <= 0) return true;
    resampled.resize(size_t(capacity) * MusicSource::Channels);  // grows to the largest once
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(resampled.data())};
    const int got =
        swr_convert(resampler, out, capacity, in ? (const uint8_t**)in->extended_data : nullptr,
                    in ? in->nb_samples : 0);
    void* data[1] = {resampled.data()};
    return got >= 0 && av_audio_fifo_write(fifo, data, got) == got;
  }

  bool resample(const AVFrame* in) {
    // A frame that says nothing of its sound is skipped, as a broken packet is.
    if (in->ch_layout.nb_channels <= 0 || in->sample_rate <= 0) return true;
    return followInput(in) && convert(in);
  }

  // Decodes until the fifo has grown; false once the music is used up. A
  // packet that does not decode is skipped, as players do.
  bool decodeMore() {
    if (ended) return false;
    const int before = av_audio_fifo_size(fifo);
    while (av_audio_fifo_size(fifo) == before) {
      if (decoderDrained) {
        if (resamplerDrained || !resampler || !convert(nullptr)) {
          ended = true;
          return false;
        }
        resamplerDrained = true;
        continue;
      }
      const int received = avcodec_receive_frame(decoder, decoded);
      if (received == 0) {
        const bool ok = resample(decoded);
        av_frame_unref(decoded);
        if (!ok) {
          ended = true;
          return false;
        }
        continue;
      }
      if (received != AVERROR(EAGAIN)) {  // the end, or a broken stream that ends here
        decoderDrained = true;
        continue;
      }
      if (inputEnded) {
        avcodec_send_packet(decoder, nullptr);
        continue;
      }
      if (av_read_frame(input, packet) < 0) {
        inputEnded = true;
        avcodec_send_packet(decoder, nullptr);
        continue;
      }
      if (packet->stream_index == inputStream) avcodec_send_packet(decoder, packet);
      av_packet_unref(packet);
    }
    return true;
  }

  // Drops samples until `sample` of the file is the next one taken.
  void skipTo(int64_t sample) {
    while (taken < sample) {
      if (av_audio_fifo_size(fifo) == 0 && !decodeMore()) return;
      const int n = int(std::min<int64_t>(sample - taken, av_audio_fifo_size(fifo)));
      av_audio_fifo_drain(fifo, n);
      taken += n;
    }
  }

  // Takes up to count samples into out; the rest, past the music's end, is
  // silence.
  void take(float* out, int count) {
    int got = 0;
    while (got < count) {
      if (av_audio_fifo_size(fifo) == 0 && !decodeMore()) break;
      void* data[1] = {out + size_t(got) * MusicSource::Channels};
      const int n = av_audio_fifo_read(fifo, data, count - got);
      if (n <= 0) break;
      got += n;
      taken += n;
    }
    std::fill(out + size_t(got) * MusicSource::Channels, out + size_t(count) * MusicSource::Channels,
              0.0f);
  }
};

}  // namespace

struct MusicSource::State {
  MusicSettings settings;
  int64_t sequenceEnd = 0;
  int64_t startSample = 0;  // the start point, in samples of the file
  int64_t position = 0;
  std::unique_ptr<Decoder> decoder;
  std::vector<float> block;  // readS16's float samples

  Message reopen() {
    auto d = std::make_unique<Decoder>();
    d->path = settings.path;
    if (Message m = d->open()) return m;
    decoder = std::move(d);
    return std::nullopt;
  }
};

MusicSource::MusicSource(std::unique_ptr<State> s) : state(std::move(s)) {}
MusicSource::~MusicSource() = default;

Message MusicSource::check(const std::string& path) {
  Decoder d;
  d.path = path;
  if (Message m = d.open()) return m;
  // A sound must decode: a file of another kind may still parse.
  while (av_read_frame(d.input, d.packet) >= 0) {
    if (d.packet->stream_index == d.inputStream) avcodec_send_packet(d.decoder, d.packet);
    av_packet_unref(d.packet);
    if (avcodec_receive_frame(d.decoder, d.decoded) == 0) return std::nullopt;
  }
  return "The audio file holds no sound that can be read: " + path;
}

Message MusicSource::open(const MusicSettings& settings, int64_t sequenceEnd,
                          std::unique_ptr<MusicSource>& source) {
  if (Message m = checkMusicSettings(settings)) return m;
  auto s = std::make_unique<State>();
  s->settings = settings;
  s->sequenceEnd = sequenceEnd;
  s->startSample = std::llround(settings.offset * SampleRate);
  if (Message m = s->reopen()) return m;
  s->decoder->skipTo(s->startSample);
  source.reset(new MusicSource(std::move(s)));
  return std::nullopt;
}

Message MusicSource::seek(int64_t position) {
  State& s = *state;
  position = std::max<int64_t>(0, position);
  const int64_t target = s.startSample + position;
  if (target < s.decoder->taken)
    if (Message m = s.reopen()) return m;
  s.decoder->skipTo(target);
  s.position = position;
  return std::nullopt;
}

int64_t MusicSource::position() const { return state->position; }

double MusicSource::gainAt(const MusicSettings& m, int64_t sequenceEnd, int64_t position) {
  const double t = double(position) / SampleRate;
  const double left = double(sequenceEnd - position) / SampleRate;
  double gain = m.volume;
  if (m.fadeIn > 0 && t < m.fadeIn) gain *= std::max(0.0, t / m.fadeIn);
  if (sequenceEnd >= 0 && m.fadeOut > 0 && left < m.fadeOut) gain *= std::max(0.0, left / m.fadeOut);
  return gain;
}

void MusicSource::read(float* samples, int count) {
  State& s = *state;
  s.decoder->take(samples, count);
  for (int i = 0; i < count; i++) {
    const float gain = float(gainAt(s.settings, s.sequenceEnd, s.position + i));
    for (int c = 0; c < Channels; c++) samples[size_t(i) * Channels + size_t(c)] *= gain;
  }
  s.position += count;
}

void MusicSource::readS16(int16_t* samples, int count) {
  std::vector<float>& block = state->block;
  block.resize(size_t(count) * Channels);  // grows once to a player's block size
  read(block.data(), count);
  for (size_t i = 0; i < block.size(); i++)
    samples[i] = int16_t(std::lrint(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f));
}

}  // namespace video
