#include "output/audio_track.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <sys/stat.h>

#include <algorithm>

namespace video {

struct AudioTrack::State {
  std::string path;
  AVFormatContext* input = nullptr;
  AVCodecContext* decoder = nullptr;
  int inputStream = -1;
  AVFormatContext* output = nullptr;  // not owned
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  SwrContext* resampler = nullptr;
  AVChannelLayout inputLayout{};  // what the resampler takes: layout, format, rate
  int inputFormat = -1, inputRate = 0;
  AVAudioFifo* fifo = nullptr;  // resampled samples waiting for the encoder
  AVFrame* decoded = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int64_t written = 0;  // samples handed to the encoder
  bool inputEnded = false, decoderDrained = false, resamplerDrained = false;

  ~State() {
    avformat_close_input(&input);
    avcodec_free_context(&decoder);
    avcodec_free_context(&encoder);
    swr_free(&resampler);
    av_channel_layout_uninit(&inputLayout);
    if (fifo) av_audio_fifo_free(fifo);
    av_frame_free(&decoded);
    av_frame_free(&frame);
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
    State& s = *static_cast<State*>(format->opaque);
    if (s.urlOpened || name != s.url) return AVERROR(EPERM);
    s.urlOpened = true;
    return s.openDefault(format, io, name, flags, options);
  }

  Message openInput() {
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
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!decoded || !frame || !packet) return "Unable to allocate the audio buffers.";
    return std::nullopt;
  }

  Message openEncoder(int codecId) {
    const AVCodec* codec = avcodec_find_encoder(AVCodecID(codecId));
    if (!codec) return "This build has no encoder for the video's audio.";
    encoder = avcodec_alloc_context3(codec);
    stream = avformat_new_stream(output, nullptr);
    if (!encoder || !stream) return "Unable to allocate the audio encoder.";
    encoder->sample_rate = SampleRate;
    encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&encoder->ch_layout, &stereo);
    encoder->time_base = {1, SampleRate};
    if (codecId == AV_CODEC_ID_AAC) encoder->bit_rate = 320000;
    if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
      return "Unable to open the audio encoder.";
    stream->time_base = encoder->time_base;
    fifo = av_audio_fifo_alloc(encoder->sample_fmt, 2, 4096);
    if (!fifo) return "Unable to allocate the audio buffers.";
    return std::nullopt;
  }

  // Samples per encoder frame; codecs that take any count get 1024.
  int frameSize() const { return encoder->frame_size > 0 ? encoder->frame_size : 1024; }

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
    return swr_alloc_set_opts2(&resampler, &encoder->ch_layout, encoder->sample_fmt, SampleRate,
                               &inputLayout, AVSampleFormat(inputFormat), inputRate, 0,
                               nullptr) >= 0 &&
           swr_init(resampler) >= 0;
  }

  // Resamples a decoded frame (or, given none, what the resampler still
  // holds) into the fifo. False when memory runs out.
  bool convert(const AVFrame* in) {
    const int capacity = swr_get_out_samples(resampler, in ? in->nb_samples : 0);
    if (capacity <= 0) return true;
    uint8_t** buffer = nullptr;
    if (av_samples_alloc_array_and_samples(&buffer, nullptr, 2, capacity, encoder->sample_fmt,
                                           0) < 0)
      return false;
    const int got =
        swr_convert(resampler, buffer, capacity, in ? (const uint8_t**)in->extended_data : nullptr,
                    in ? in->nb_samples : 0);
    const bool ok = got >= 0 && av_audio_fifo_write(fifo, (void**)buffer, got) == got;
    av_freep(&buffer[0]);
    av_freep(&buffer);
    return ok;
  }

  // Resamples a decoded frame into the fifo. False when memory runs out.
  bool resample(const AVFrame* in) {
    // A frame that says nothing of its sound is skipped, as a broken packet is.
    if (in->ch_layout.nb_channels <= 0 || in->sample_rate <= 0) return true;
    return followInput(in) && convert(in);
  }

  // Decodes until the fifo has grown; false once the music is used up. A
  // packet that does not decode is skipped, as players do.
  bool decodeMore() {
    const int before = av_audio_fifo_size(fifo);
    while (av_audio_fifo_size(fifo) == before) {
      if (decoderDrained) {
        if (resamplerDrained || !resampler) return false;
        resamplerDrained = true;
        if (!convert(nullptr)) return false;
        continue;
      }
      const int received = avcodec_receive_frame(decoder, decoded);
      if (received == 0) {
        const bool ok = resample(decoded);
        av_frame_unref(decoded);
        if (!ok) return false;
        continue;
      }
      if (received == AVERROR_EOF) {
        decoderDrained = true;
        continue;
      }
      if (received != AVERROR(EAGAIN)) {  // a broken stream ends the music here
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

  Message drain() {
    for (;;) {
      const int r = avcodec_receive_packet(encoder, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return std::nullopt;
      if (r < 0) return "Unable to encode the audio.";
      packet->stream_index = stream->index;
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      if (av_interleaved_write_frame(output, packet) < 0) return "Unable to write the video file.";
    }
  }

  // Encodes the next `count` samples: music while it lasts, then silence.
  Message encode(int count) {
    while (av_audio_fifo_size(fifo) < count && decodeMore()) {
    }
    av_frame_unref(frame);
    frame->nb_samples = count;
    frame->format = encoder->sample_fmt;
    frame->sample_rate = SampleRate;
    av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    if (av_frame_get_buffer(frame, 0) < 0) return "Unable to allocate the audio buffers.";
    const int music = std::max(0, av_audio_fifo_read(fifo, (void**)frame->data,
                                                     std::min(count, av_audio_fifo_size(fifo))));
    if (music < count)
      av_samples_set_silence(frame->data, music, count - music, 2, encoder->sample_fmt);
    frame->pts = written;
    written += count;
    if (avcodec_send_frame(encoder, frame) < 0) return "Unable to encode the audio.";
    return drain();
  }
};

AudioTrack::AudioTrack(std::unique_ptr<State> s) : state(std::move(s)) {}
AudioTrack::~AudioTrack() = default;

Message AudioTrack::check(const std::string& path) {
  State s;
  s.path = path;
  if (Message m = s.openInput()) return m;
  // A sound must decode: a file of another kind may still parse.
  while (av_read_frame(s.input, s.packet) >= 0) {
    if (s.packet->stream_index == s.inputStream) avcodec_send_packet(s.decoder, s.packet);
    av_packet_unref(s.packet);
    if (avcodec_receive_frame(s.decoder, s.decoded) == 0) return std::nullopt;
  }
  return "The audio file holds no sound that can be read: " + path;
}

Message AudioTrack::open(const std::string& path, AVFormatContext* output, int codec,
                         std::unique_ptr<AudioTrack>& track) {
  auto s = std::make_unique<State>();
  s->path = path;
  s->output = output;
  if (Message m = s->openInput()) return m;
  if (Message m = s->openEncoder(codec)) return m;
  track.reset(new AudioTrack(std::move(s)));
  return std::nullopt;
}

Message AudioTrack::writeUntil(int64_t end) {
  const int size = state->frameSize();
  while (state->written + size <= end)
    if (Message m = state->encode(size)) return m;
  return std::nullopt;
}

Message AudioTrack::finish(int64_t end) {
  if (Message m = writeUntil(end)) return m;
  const int left = int(end - state->written);
  if (left > 0) {
    // Encoders that need whole frames get one, a fraction of a frame long.
    const bool anySize = state->encoder->codec->capabilities &
                         (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    if (Message m = state->encode(anySize ? left : state->frameSize())) return m;
  }
  if (avcodec_send_frame(state->encoder, nullptr) < 0) return "Unable to encode the audio.";
  return state->drain();
}

}  // namespace video
