/*
 * Pulls float samples from a MusicSource, converts them to the encoder's sample format and muxes
 * the resulting packets into the caller's container. Both writing calls go through
 * State::encode(), which reads, converts and sends one frame, then drains whatever packets are
 * ready. The count of samples written ties them together: it stamps each frame and is what the end
 * positions are measured against. finish() comes last, because it ends the encoder's stream.
 */
#include "output/audio_track.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <vector>

#include "output/music_source.h"

namespace video {

struct AudioTrack::State {
  std::unique_ptr<MusicSource> music;
  AVFormatContext* output = nullptr;  // not owned
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  SwrContext* converter = nullptr;  // the source's float samples to the encoder's format
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::vector<float> block;
  int64_t written = 0;  // samples handed to the encoder

  // Also runs on a half-built state when open() returns early; the free functions accept null
  // pointers. The stream belongs to the output context, so it isn't freed here.
  ~State() {
    avcodec_free_context(&encoder);
    swr_free(&converter);
    av_frame_free(&frame);
    av_packet_free(&packet);
  }

  Message openEncoder(int codecId) {
    const AVCodec* codec = avcodec_find_encoder(AVCodecID(codecId));
    if (!codec) return "This build has no encoder for the video's audio.";
    encoder = avcodec_alloc_context3(codec);
    stream = avformat_new_stream(output, nullptr);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!encoder || !stream || !frame || !packet) return "Unable to allocate the audio encoder.";
    encoder->sample_rate = SampleRate;
    encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&encoder->ch_layout, &stereo);
    encoder->time_base = {1, SampleRate};
    if (codecId == AV_CODEC_ID_AAC) encoder->bit_rate = 320000;
    // Such containers keep the codec's setup data in their header, so the flag must be set before
    // the encoder opens.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
      return "Unable to open the audio encoder.";
    // Only a request: the muxer may pick another time base when the header is written, hence the
    // rescaling in drain().
    stream->time_base = encoder->time_base;
    // The same rate and layout: only the sample format changes.
    if (swr_alloc_set_opts2(&converter, &stereo, encoder->sample_fmt, SampleRate, &stereo,
                            AV_SAMPLE_FMT_FLT, SampleRate, 0, nullptr) < 0 ||
        swr_init(converter) < 0)
      return "Unable to allocate the audio buffers.";
    return std::nullopt;
  }

  // Samples per encoder frame; codecs that take any count get 1024.
  int frameSize() const { return encoder->frame_size > 0 ? encoder->frame_size : 1024; }

  // Writes out every packet the encoder has ready. EAGAIN (it wants more input) and EOF (it is
  // flushed) both count as success.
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

  // Encodes the next `count` samples of the music (silence after its end).
  Message encode(int count) {
    block.resize(size_t(count) * MusicSource::Channels);
    music->read(block.data(), count);
    // The encoder may still hold the last buffer, so each frame gets a new one; unref also clears
    // the fields set below.
    av_frame_unref(frame);
    frame->nb_samples = count;
    frame->format = encoder->sample_fmt;
    frame->sample_rate = SampleRate;
    av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    if (av_frame_get_buffer(frame, 0) < 0) return "Unable to allocate the audio buffers.";
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(block.data())};
    // With equal rates nothing is held back for resampling, so any count other than the one put in
    // is a failure.
    if (swr_convert(converter, frame->data, count, in, count) != count)
      return "Unable to encode the audio.";
    frame->pts = written;
    written += count;
    if (avcodec_send_frame(encoder, frame) < 0) return "Unable to encode the audio.";
    return drain();
  }
};

AudioTrack::AudioTrack(std::unique_ptr<State> s) : state(std::move(s)) {}
// Defaulted here, where State is complete, as unique_ptr needs to delete it.
AudioTrack::~AudioTrack() = default;

// The music is opened and positioned before the stream is added, so an unreadable file leaves the
// output untouched. The track is set only on success.
Message AudioTrack::open(const MusicSettings& music, int64_t first, int64_t sequenceEnd,
                         AVFormatContext* output, int codec, std::unique_ptr<AudioTrack>& track) {
  auto s = std::make_unique<State>();
  s->output = output;
  if (Message m = MusicSource::open(music, sequenceEnd, s->music)) return m;
  if (Message m = s->music->seek(first)) return m;
  if (Message m = s->openEncoder(codec)) return m;
  track.reset(new AudioTrack(std::move(s)));
  return std::nullopt;
}

// With 1024-sample frames and end 2500, two frames go out and 452 samples wait for a later call.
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
  // A null frame starts the flush; drain() then runs until EOF.
  if (avcodec_send_frame(state->encoder, nullptr) < 0) return "Unable to encode the audio.";
  return state->drain();
}

}  // namespace video
