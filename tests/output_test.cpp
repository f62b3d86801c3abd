// Runs `titlegen render` with PNG frames and video files and reads back what
// it wrote with real decoders: libspng for the PNG frames, the media
// libraries' demuxers and decoders for the videos.
#include <gtest/gtest.h>

#include "tests/program_testing.h"
#include "output/wav_testing.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <spng.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace program_testing;

// The height goes into two project fields with the same value. The callers compare frame and video
// sizes against the numbers they pass here, so the two must stay equal. Fields not named keep the
// defaults of the shared test project.
void writeProject(const fs::path& path, int width, int height, const std::string& fps) {
  writeTestProject(path, {.width = std::to_string(width),
                          .height = std::to_string(height),
                          .heightUsed = std::to_string(height),
                          .fps = fps});
}

// Directory iteration gives entries in no particular order, so the names are sorted. For frame
// files this is also frame order, because their numbers are padded with zeros to ten digits.
// Folders directly inside are listed too, but not what they hold, which lets tests compare a whole
// listing to prove that nothing was added or left behind.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The frame count the timeline gives a project, as `titlegen info` shows it.
int64_t timelineFrames(const fs::path& project) {
  const Outcome r = run("info --json " + quoted(project));
  // The search text is 15 characters long with its quotes, colon and space, so the number begins
  // at `at + 15`, and stoll stops at the first character that is not a digit. If the key is absent
  // the result is -1, which no real count equals, so a comparison in the caller fails.
  const size_t at = r.output.find("\"totalFrames\": ");
  return at == std::string::npos ? -1 : std::stoll(r.output.substr(at + 15));
}

// A frame as top-down RGB rows, from a BMP frame file.
std::vector<uint8_t> bmpRgb(const std::string& bytes, int width, int height) {
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  // BMP rows are filled up to a multiple of four bytes. A width of 321 needs 963 bytes of pixels
  // and takes (963 + 3) / 4 = 241 groups, so 964 bytes; a width of 320 needs 960 and gets no
  // padding.
  const size_t row = 4 * ((3 * size_t(width) + 3) / 4);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      // The pixels are read from byte 54, after the 14-byte file header and the 40-byte info
      // header. The file stores the bottom row first, so output row 0 comes from stored row height
      // - 1.
      const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + 54 +
                         row * (height - 1 - y) + 3 * x;
      uint8_t* q = &rgb[(size_t(y) * width + x) * 3];
      // BMP keeps each pixel as blue, green, red; swapping the outer two bytes gives the RGB order
      // that the PNG and video decoders are asked for.
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
    }
  return rgb;
}

// A 16-bit PCM WAV of a 440 Hz tone.
void writeWav(const fs::path& path, int rate, int channels, double seconds) {
  // A fraction of a sample is cut off: 3 seconds at 44100 Hz give 132300 samples for each channel.
  // Each channel gets the same tone, interleaved.
  const uint32_t samples = uint32_t(rate * seconds);
  std::vector<int16_t> data(size_t(samples) * channels);
  for (uint32_t i = 0; i < samples; i++)
    for (int c = 0; c < channels; c++)
      data[size_t(i) * channels + c] = int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate));
  wav_testing::writeWav(path.string(), uint32_t(rate), uint16_t(channels), data);
}

// What the media libraries find in a video file.
struct Probe {
  // Stays false when the file cannot be opened or its streams cannot be read. The other fields
  // then keep their defaults, so check this one first.
  bool opened = false;
  AVCodecID videoCodec = AV_CODEC_ID_NONE;
  uint32_t videoTag = 0;
  std::string pixels;
  int width = 0, height = 0;
  AVRational rate{0, 1};
  // Packets are counted without decoding them. The tests compare this with the timeline's frame
  // count, which relies on the file holding one packet for each picture.
  int64_t videoPackets = 0;
  AVCodecID audioCodec = AV_CODEC_ID_NONE;
  int sampleRate = 0, channels = 0;
  double audioSeconds = 0;  // the audio packets' durations added up
};

// Reads the stream headers for codec, size and rate, then walks through all packets to count
// pictures and add up the sound's length. Measuring the packets shows what was really stored,
// where a duration in the header would be just a claim. Nothing is decoded here; decodeToRgb and
// decodeAudio do that.
Probe probe(const fs::path& path) {
  Probe p;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return p;
  if (avformat_find_stream_info(format, nullptr) < 0) {
    avformat_close_input(&format);
    return p;
  }
  p.opened = true;
  // A missing stream gives a negative index. It skips the block for that stream below and matches
  // no packet, since packet stream indexes start at 0, so the fields of an absent stream keep
  // their defaults.
  const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (video >= 0) {
    const AVStream* s = format->streams[video];
    p.videoCodec = s->codecpar->codec_id;
    p.videoTag = s->codecpar->codec_tag;
    p.pixels = av_get_pix_fmt_name(AVPixelFormat(s->codecpar->format));
    p.width = s->codecpar->width;
    p.height = s->codecpar->height;
    p.rate = s->avg_frame_rate;
  }
  if (audio >= 0) {
    const AVStream* s = format->streams[audio];
    p.audioCodec = s->codecpar->codec_id;
    p.sampleRate = s->codecpar->sample_rate;
    p.channels = s->codecpar->ch_layout.nb_channels;
  }
  AVPacket* packet = av_packet_alloc();
  int64_t audioTicks = 0;
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == video) p.videoPackets++;
    if (packet->stream_index == audio) audioTicks += packet->duration;
    av_packet_unref(packet);
  }
  // Packet durations are in ticks of the stream's own time base. In a stream with a time base of
  // 1/48000, for example, 96000 ticks make 2 seconds.
  if (audio >= 0) p.audioSeconds = audioTicks * av_q2d(format->streams[audio]->time_base);
  av_packet_free(&packet);
  avformat_close_input(&format);
  return p;
}

// Every picture of a video, decoded and turned into top-down RGB rows the
// way the video's colour tags say.
std::vector<std::vector<uint8_t>> decodeToRgb(const fs::path& path) {
  std::vector<std::vector<uint8_t>> frames;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return frames;
  avformat_find_stream_info(format, nullptr);
  const AVCodec* codec = nullptr;
  const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, format->streams[video]->codecpar);
  avcodec_open2(decoder, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* picture = av_frame_alloc();
  SwsContext* scaler = nullptr;
  auto take = [&] {
    while (avcodec_receive_frame(decoder, picture) == 0) {
      const int w = picture->width, h = picture->height;
      // The converter is made from the first picture, because its pixel format and colour tags are
      // known only once something has been decoded. It is then used for the rest, which assumes
      // that size and format stay the same through the file.
      if (!scaler) {
        scaler = sws_getContext(w, h, AVPixelFormat(picture->format), w, h, AV_PIX_FMT_RGB24,
                                SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                                nullptr, nullptr);
        // Without these details the scaler would use its default matrix whatever the tags say, and
        // BT.709 video would come out with shifted colours and a poorer PSNR. The source range
        // follows the picture's tag and the output is full range. The last three values leave
        // brightness at 0 and contrast and saturation at 1.0, which is 1 << 16 in 16.16 fixed
        // point.
        const int* coefficients = sws_getCoefficients(
            picture->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
        sws_setColorspaceDetails(scaler, coefficients, picture->color_range == AVCOL_RANGE_JPEG,
                                 coefficients, 1, 0, 1 << 16, 1 << 16);
      }
      std::vector<uint8_t> rgb(size_t(w) * h * 3);
      uint8_t* planes[1] = {rgb.data()};
      const int strides[1] = {3 * w};
      sws_scale(scaler, picture->data, picture->linesize, 0, h, planes, strides);
      frames.push_back(std::move(rgb));
      av_frame_unref(picture);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == video) avcodec_send_packet(decoder, packet);
    av_packet_unref(packet);
    take();
  }
  // An empty packet tells the decoder that the input has ended, so that it gives up the pictures
  // it still holds back for reordering. Without this and the last take(), the end of the sequence
  // would be missing.
  avcodec_send_packet(decoder, nullptr);
  take();
  sws_freeContext(scaler);
  av_frame_free(&picture);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  return frames;
}

// A part of a music fixture: a sine of `hz` at the given rate and channel
// count, encoded by the named encoder into the named container.
struct TonePart {
  const char* muxer;
  const char* encoder;
  int rate, channels;
  double hz, seconds;
};

// Writes the part to a file with the media libraries; false when any step
// fails.
bool writeTone(const fs::path& path, const TonePart& part) {
  av_log_set_level(AV_LOG_ERROR);
  const AVCodec* codec = avcodec_find_encoder_by_name(part.encoder);
  AVFormatContext* format = nullptr;
  if (!codec || avformat_alloc_output_context2(&format, nullptr, part.muxer, path.c_str()) < 0)
    return false;
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  AVStream* stream = avformat_new_stream(format, nullptr);
  encoder->sample_rate = part.rate;
  // The encoder's first listed sample format is taken, since encoders differ in what they accept.
  // The resampler below turns the float sine into that format.
  encoder->sample_fmt = codec->sample_fmts[0];
  av_channel_layout_default(&encoder->ch_layout, part.channels);
  encoder->time_base = {1, part.rate};
  encoder->bit_rate = 128000;
  // Some containers keep the codec's setup data in their own header instead of in the stream. The
  // encoder has to know this before it is opened.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  SwrContext* resampler = nullptr;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  // The order matters: the encoder is opened before its parameters are copied to the stream, as
  // opening fills in some of them, and the output is open before the header is written. The
  // resampler keeps the rate and changes only sample format and channel count.
  bool ok = avcodec_open2(encoder, codec, nullptr) == 0 &&
            avcodec_parameters_from_context(stream->codecpar, encoder) >= 0 &&
            avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
            avformat_write_header(format, nullptr) >= 0 &&
            swr_alloc_set_opts2(&resampler, &encoder->ch_layout, encoder->sample_fmt, part.rate,
                                &mono, AV_SAMPLE_FMT_FLT, part.rate, 0, nullptr) == 0 &&
            swr_init(resampler) == 0;
  stream->time_base = encoder->time_base;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  // One frame sent may yield no packet or several, so this loops until the encoder has no more to
  // give. After a failure the packets are still taken out but no longer written.
  auto drain = [&] {
    while (avcodec_receive_packet(encoder, packet) == 0) {
      packet->stream_index = stream->index;
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      ok = ok && av_interleaved_write_frame(format, packet) == 0;
    }
  };
  // Encoders with a fixed frame length must be given exactly that many samples at a time; those
  // that report 0 take other sizes, and 1024 is used for them.
  const int size = encoder->frame_size > 0 ? encoder->frame_size : 1024;
  const int64_t total = int64_t(part.rate * part.seconds);
  // Whole blocks are written, so the tone may run a little past the length asked. Two seconds at
  // 44100 Hz are 88200 samples; in blocks of 1152 that takes 77 blocks, or 88704 samples.
  for (int64_t at = 0; ok && at < total; at += size) {
    std::vector<float> sine(static_cast<size_t>(size));
    for (int i = 0; i < size; i++)
      sine[size_t(i)] = float(0.5 * std::sin(2 * M_PI * part.hz * double(at + i) / part.rate));
    // The encoder may still hold a reference to the previous block's buffer. The frame lets go of
    // its own and gets a fresh one below, so samples still waiting to be encoded are not
    // overwritten.
    av_frame_unref(frame);
    frame->nb_samples = size;
    frame->format = encoder->sample_fmt;
    frame->sample_rate = part.rate;
    av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    ok = av_frame_get_buffer(frame, 0) == 0;
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(sine.data())};
    // With equal rates on both sides the resampler has nothing to hold back, so it must return
    // exactly as many samples as it was given. Anything else counts as a failure.
    ok = ok && swr_convert(resampler, frame->extended_data, size, in, size) == size;
    // The encoder's time base is one sample, so the position in samples is the timestamp.
    frame->pts = at;
    ok = ok && avcodec_send_frame(encoder, frame) == 0;
    drain();
  }
  // Ends the input so that the encoder releases what it has buffered. The final drain has to come
  // before the trailer, which closes the container's data.
  avcodec_send_frame(encoder, nullptr);
  drain();
  ok = ok && av_write_trailer(format) == 0;
  avio_closep(&format->pb);
  swr_free(&resampler);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&encoder);
  avformat_free_context(format);
  return ok;
}

// The first audio stream of a file decoded to interleaved float stereo at
// its own rate, with that rate; empty when it cannot be read.
std::pair<std::vector<float>, int> decodeAudio(const fs::path& path) {
  std::vector<float> samples;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return {samples, 0};
  avformat_find_stream_info(format, nullptr);
  const AVCodec* codec = nullptr;
  const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (audio < 0) {
    avformat_close_input(&format);
    return {samples, 0};
  }
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, format->streams[audio]->codecpar);
  avcodec_open2(decoder, codec, nullptr);
  const int rate = decoder->sample_rate;
  AVPacket* packet = av_packet_alloc();
  AVFrame* sound = av_frame_alloc();
  SwrContext* converter = nullptr;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  auto take = [&] {
    while (avcodec_receive_frame(decoder, sound) == 0) {
      // Made from the first decoded frame, whose layout and format are then known. Mono sound is
      // spread to both channels, so callers can measure channels 0 and 1 whatever the file holds.
      if (!converter) {
        swr_alloc_set_opts2(&converter, &stereo, AV_SAMPLE_FMT_FLT, rate, &sound->ch_layout,
                            AVSampleFormat(sound->format), sound->sample_rate, 0, nullptr);
        swr_init(converter);
      }
      const size_t at = samples.size();
      // Room is made for the whole frame, two floats per sample, and then cut back to what the
      // converter delivered. A negative return is an error and adds nothing.
      samples.resize(at + 2 * size_t(sound->nb_samples));
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(samples.data() + at)};
      const int got = swr_convert(converter, out, sound->nb_samples,
                                  const_cast<const uint8_t**>(sound->extended_data),
                                  sound->nb_samples);
      samples.resize(at + 2 * size_t(std::max(got, 0)));
      av_frame_unref(sound);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == audio) avcodec_send_packet(decoder, packet);
    av_packet_unref(packet);
    take();
  }
  avcodec_send_packet(decoder, nullptr);
  take();
  swr_free(&converter);
  av_frame_free(&sound);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  return {samples, rate};
}

// What one channel of interleaved stereo holds between two times: its
// loudness (root mean square) and its pitch, from the zero crossings.
struct Stretch {
  double rms = 0, hz = 0;
};

// Measures the samples from `from` up to but not including `to`, cut off at the end of the sound.
// Both times must be 0 or more, as they are turned into unsigned positions. A stretch of fewer
// than two samples gives zeros, which fails any check for a loudness or pitch above zero.
Stretch measure(const std::vector<float>& stereo, int rate, int channel, double from, double to) {
  const size_t first = size_t(from * rate), last = std::min(size_t(to * rate), stereo.size() / 2);
  Stretch s;
  if (last <= first + 1) return s;
  double squares = 0;
  int crossings = 0;
  for (size_t i = first; i < last; i++) {
    const float v = stereo[2 * i + size_t(channel)];
    squares += double(v) * v;
    // A change of sign between neighbouring samples is one crossing, with zero counted as
    // positive. The first sample has no neighbour inside the stretch, so it is left out.
    if (i > first && (stereo[2 * (i - 1) + size_t(channel)] < 0) != (v < 0)) crossings++;
  }
  const double seconds = double(last - first) / rate;
  s.rms = std::sqrt(squares / double(last - first));
  // A sine crosses zero twice in each period. A 440 Hz tone over 1.4 seconds gives about 1232
  // crossings, and 1232 / 2 / 1.4 = 440.
  s.hz = crossings / 2.0 / seconds;
  return s;
}

// Gives each test an empty folder of its own, named after the process and the test, so that tests
// run in parallel processes do not meet. Several tests compare the complete listing of this
// folder, so whatever a helper writes into it counts.
class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("titlegen_output_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The BMP frames of a render of the project, as RGB.
  std::vector<std::vector<uint8_t>> bmpFrames(const fs::path& project, int width, int height) {
    // The frames go into a subfolder so that the listing read back holds nothing else. The seed is
    // the one the tests use for their PNG and video renders; with another seed the pictures could
    // not be compared pixel by pixel.
    const fs::path out = dir / "bmp";
    fs::create_directories(out);
    const Outcome r = run("render --quiet --seed 5 " + quoted(project) + " --out " + quoted(out));
    // A helper that returns a value cannot use ASSERT, so a failed render is recorded here and the
    // frames found are still returned.
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::vector<uint8_t>> frames;
    for (const std::string& name : namesIn(out))
      frames.push_back(bmpRgb(readAll(out / name), width, height));
    return frames;
  }
  fs::path dir;
};

// Renders the same project as BMP and as PNG and compares the decoded pixels. As bmpRgb drops the
// padding, a PNG writer that took the padded 964-byte rows for its 963-byte ones would show up as
// a difference. Names and count are checked too: numbering starts at 0 and follows the timeline
// without gaps.
TEST_F(OutputTest, PngFramesDecodeToTheBmpPixels) {
  // An odd width: the BMP rows are padded, the PNG rows are not.
  writeProject(dir / "p.orvt", 321, 136, "6");
  const auto bmp = bmpFrames(dir / "p.orvt", 321, 136);
  const fs::path out = dir / "png";
  fs::create_directories(out);
  const Outcome r =
      run("render --quiet --seed 5 --format png " + quoted(dir / "p.orvt") + " --out " + quoted(out));
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> names = namesIn(out);
  ASSERT_EQ(names.size(), bmp.size());
  ASSERT_EQ(int64_t(names.size()), timelineFrames(dir / "p.orvt"));
  for (size_t i = 0; i < names.size(); i++) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "Frame%010zu.png", i);
    ASSERT_EQ(names[i], expected);
    const std::string bytes = readAll(out / names[i]);
    spng_ctx* ctx = spng_ctx_new(0);
    // The decoder reads from this buffer without copying it, so `bytes` must live until the
    // context is freed.
    spng_set_png_buffer(ctx, bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    ASSERT_EQ(spng_get_ihdr(ctx, &ihdr), 0) << names[i];
    EXPECT_EQ(ihdr.width, 321u);
    EXPECT_EQ(ihdr.height, 136u);
    EXPECT_EQ(ihdr.bit_depth, 8);
    EXPECT_EQ(ihdr.color_type, SPNG_COLOR_TYPE_TRUECOLOR);
    // Tightly packed RGB: 321 * 136 * 3 = 130968 bytes, the same layout as bmpRgb returns.
    std::vector<uint8_t> rgb(321 * 136 * 3);
    ASSERT_EQ(spng_decode_image(ctx, rgb.data(), rgb.size(), SPNG_FMT_RGB8, 0), 0) << names[i];
    spng_ctx_free(ctx);
    ASSERT_EQ(rgb, bmp[i]) << names[i];
  }
}

// Renders one project at several frame rates into each container and checks what a demuxer finds
// there. The rates include ones that are not whole numbers, and the music is either shorter or
// longer than the picture, so that both padding and cutting are exercised. Source sounds at 8000
// and 44100 Hz, mono and stereo, must all come out as 48000 Hz stereo.
TEST_F(OutputTest, VideosHoldTheCodecSizeRateAndLengthAsked) {
  writeWav(dir / "short.wav", 44100, 1, 3);   // ends long before the picture
  writeWav(dir / "long.wav", 8000, 2, 200);   // goes on after it
  const struct {
    const char* file;
    const char* fps;
    const char* audio;
    AVCodecID video;
    const char* pixels;
    AVRational rate;
    AVCodecID sound;
  } cases[] = {
      {"a.mp4", "6", "", AV_CODEC_ID_H264, "yuv420p", {6, 1}, AV_CODEC_ID_NONE},
      {"b.mp4", "29.97", "long.wav", AV_CODEC_ID_H264, "yuv420p", {30000, 1001}, AV_CODEC_ID_AAC},
      {"c.mov", "12.5", "short.wav", AV_CODEC_ID_PRORES, "yuv422p10le", {25, 2},
       AV_CODEC_ID_PCM_S16LE},
      {"d.mkv", "7.3", "", AV_CODEC_ID_FFV1, "bgr0", {73, 10}, AV_CODEC_ID_NONE},
      {"e.mkv", "29.97", "short.wav", AV_CODEC_ID_FFV1, "bgr0", {30000, 1001}, AV_CODEC_ID_FLAC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The project is written again for each case, since the frame rate is part of it. The
    // timeline's frame count is therefore asked for afresh below.
    writeProject(dir / "p.orvt", 320, 136, c.fps);
    const std::string audio = *c.audio ? " --audio " + quoted(dir / c.audio) : "";
    const Outcome r = run("render --quiet --seed 5 " + quoted(dir / "p.orvt") + " --video " +
                          quoted(dir / c.file) + audio);
    ASSERT_EQ(r.status, 0) << r.output;
    const Probe p = probe(dir / c.file);
    ASSERT_TRUE(p.opened);
    EXPECT_EQ(p.videoCodec, c.video);
    EXPECT_EQ(p.pixels, c.pixels);
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 136);
    // Compares the fractions by value, so 50/4 would pass for 25/2. The name 29.97 must become
    // exactly 30000/1001, not 2997/100.
    EXPECT_EQ(av_cmp_q(p.rate, c.rate), 0) << p.rate.num << "/" << p.rate.den;
    const int64_t frames = timelineFrames(dir / "p.orvt");
    EXPECT_EQ(p.videoPackets, frames);
    if (c.video == AV_CODEC_ID_PRORES) {
      EXPECT_EQ(p.videoTag, MKTAG('a', 'p', 'c', 'h'));  // the HQ profile
    }
    // For a case without music this expects the default, AV_CODEC_ID_NONE, and so checks that no
    // sound stream was added.
    EXPECT_EQ(p.audioCodec, c.sound);
    // The length allowed to differ is 0.05 s. An AAC frame of 1024 samples at 48000 Hz lasts about
    // 0.021 s, so rounding to whole frames stays within it.
    if (c.sound != AV_CODEC_ID_NONE) {
      EXPECT_EQ(p.sampleRate, 48000);
      EXPECT_EQ(p.channels, 2);
      // Cut or padded to the picture, to within one audio frame.
      EXPECT_NEAR(p.audioSeconds, frames * av_q2d(av_inv_q(c.rate)), 0.05);
    }
  }
  // The exact listing also shows that no partial file is left beside the finished videos.
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"a.mp4", "b.mp4", "c.mov", "d.mkv", "e.mkv",
                                                     "long.wav", "p.orvt", "short.wav"}));
}

// Music whose second part has another channel layout or rate than the
// first, as joined MP3 or ADTS files and chained Ogg streams have: the whole
// of it is in the track, at its own pitch, then silence.
TEST_F(OutputTest, MusicThatChangesItsLayoutOrRateKeepsItsPitch) {
  writeProject(dir / "p.orvt", 320, 136, "6");
  const struct {
    const char* music;
    TonePart first, second;
    const char* video;
  } cases[] = {
      {"mono.mp3", {"mp3", "libmp3lame", 44100, 2, 440, 2}, {"mp3", "libmp3lame", 44100, 1, 660, 2},
       "mono.mp4"},
      {"mono.aac", {"adts", "aac", 48000, 2, 440, 2}, {"adts", "aac", 48000, 1, 660, 2},
       "mono.mov"},
      {"mono.ogg", {"ogg", "libvorbis", 44100, 2, 440, 2}, {"ogg", "libvorbis", 44100, 1, 660, 2},
       "mono.mkv"},
      {"rate.mp3", {"mp3", "libmp3lame", 44100, 2, 440, 2}, {"mp3", "libmp3lame", 22050, 2, 660, 2},
       "rate.mkv"},
      {"rate.aac", {"adts", "aac", 48000, 1, 440, 2}, {"adts", "aac", 24000, 2, 660, 2},
       "rate.mp4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    ASSERT_TRUE(writeTone(dir / "first", c.first));
    ASSERT_TRUE(writeTone(dir / "second", c.second));
    // Plain joining of bytes is enough for these stream formats. The temporary stream is closed at
    // the end of the statement, so the file is complete before the render reads it.
    std::ofstream(dir / c.music, std::ios::binary)
        << readAll(dir / "first") << readAll(dir / "second");
    const Outcome r = run("render --quiet --seed 5 " + quoted(dir / "p.orvt") + " --video " +
                          quoted(dir / c.video) + " --audio " + quoted(dir / c.music));
    ASSERT_EQ(r.status, 0) << r.output;
    const Probe p = probe(dir / c.video);
    EXPECT_EQ(p.sampleRate, 48000);
    EXPECT_EQ(p.channels, 2);
    const double pictureSeconds = double(p.videoPackets) * av_q2d(av_inv_q(p.rate));
    EXPECT_NEAR(p.audioSeconds, pictureSeconds, 0.05);
    const auto [sound, rate] = decodeAudio(dir / c.video);
    ASSERT_EQ(rate, 48000);
    EXPECT_NEAR(double(sound.size()) / 2 / rate, pictureSeconds, 0.05);
    for (int channel : {0, 1}) {
      SCOPED_TRACE(channel);
      // The windows keep clear of the start, the joint at 2 s and the end at 4 s, where encoder
      // delay and block rounding blur the edges.
      const Stretch first = measure(sound, rate, channel, 0.3, 1.7);
      const Stretch second = measure(sound, rate, channel, 2.2, 3.9);
      const Stretch after = measure(sound, rate, channel, 4.3, 5.0);
      EXPECT_GT(first.rms, 0.1);
      EXPECT_NEAR(first.hz, 440, 10);
      EXPECT_GT(second.rms, 0.1);
      EXPECT_NEAR(second.hz, 660, 10);
      EXPECT_LT(after.rms, 0.01);  // the music ended after its four seconds
    }
  }
}

// Peak signal-to-noise ratio of one picture against another, in dB.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double squares = 0;
  for (size_t i = 0; i < a.size(); i++) squares += double(a[i] - b[i]) * (a[i] - b[i]);
  if (squares == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 * a.size() / squares);
}

// Decodes each video and compares it with the BMP frames of the same seed. Three things are
// checked: the quality of the sequence as a whole, the worst single frame, and the order of the
// frames.
TEST_F(OutputTest, FfvOneIsLosslessAndTheOthersLookTheSame) {
  writeProject(dir / "p.orvt", 320, 136, "6");
  const auto bmp = bmpFrames(dir / "p.orvt", 320, 136);
  const struct {
    const char* file;
    double minPsnr;       // over the whole sequence
    double minFramePsnr;  // of any one frame
  } cases[] = {{"t.mkv", INFINITY, INFINITY}, {"t.mp4", 40, 25}, {"t.mov", 40, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Outcome r = run("render --quiet --seed 5 " + quoted(dir / "p.orvt") + " --video " +
                          quoted(dir / c.file));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto decoded = decodeToRgb(dir / c.file);
    ASSERT_EQ(decoded.size(), bmp.size());
    std::vector<uint8_t> all, allDecoded;
    // Each decoded frame is nearer its own frame than the frames beside it,
    // wherever those differ by more than the codec's loss: a frame out of
    // order, or one drawn over before it was encoded, would not be.
    double worst = INFINITY;
    size_t worstFrame = 0;
    std::vector<size_t> misplaced;
    for (size_t i = 0; i < bmp.size(); i++) {
      all.insert(all.end(), bmp[i].begin(), bmp[i].end());
      allDecoded.insert(allDecoded.end(), decoded[i].begin(), decoded[i].end());
      const double own = psnr(bmp[i], decoded[i]);
      if (own < worst) worst = own, worstFrame = i;
      // For frame 0, i - 1 wraps round to the largest size_t and fails the `j < bmp.size()` test,
      // as i + 1 does for the last frame. Neighbours at least as alike as minFramePsnr are passed
      // over, since codec loss could hide which is nearer. In the lossless case that limit is
      // infinity, so only identical neighbours are passed over.
      for (const size_t j : {i - 1, i + 1})
        if (j < bmp.size() && psnr(bmp[i], bmp[j]) < c.minFramePsnr &&
            !(own > psnr(bmp[j], decoded[i])))
          misplaced.push_back(i);
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(misplaced.empty()) << "frame " << misplaced.front() << " of " << misplaced.size();
    // Computed over the joined bytes of all frames, not as a mean of the frames' values, which a
    // single perfect frame would make infinite.
    const double quality = psnr(all, allDecoded);
    if (std::isinf(c.minPsnr)) {
      EXPECT_TRUE(all == allDecoded) << quality << " dB";
    } else {
      EXPECT_GE(quality, c.minPsnr);
      EXPECT_GE(worst, c.minFramePsnr) << "frame " << worstFrame;
    }
    std::printf("%s: %.1f dB over %zu frames, the worst %.1f dB (frame %zu)\n", c.file, quality,
                bmp.size(), worst, worstFrame);
  }
}

// Runs a table of renders that must fail and checks three things for each: the status, a part of
// the message, and an unchanged folder listing. In the table, status 2 goes with arguments and
// input files that are turned down, and status 1 with a video file that cannot be created at its
// place.
TEST_F(OutputTest, RefusedOutputsSayWhyAndLeaveNothing) {
  writeProject(dir / "p.orvt", 320, 136, "6");
  writeProject(dir / "odd.orvt", 321, 137, "6");
  std::ofstream(dir / "notes.txt") << "not a sound";
  fs::create_directories(dir / "folder.mp4");
  // Music the video would replace: under the video's own name, spelt
  // otherwise or through a link, or under the name of its partial file.
  writeWav(dir / "song.mkv", 8000, 1, 1);
  // A video is written under its name with `.partial` added until it is complete, so a render to
  // v.mkv would overwrite this file while reading it as music.
  writeWav(dir / "v.mkv.partial", 8000, 1, 1);
  fs::create_symlink(dir / "song.mkv", dir / "link.mkv");
  // The listing shows only names, so the bytes are kept to prove at the end that the song was not
  // written over.
  const std::string song = readAll(dir / "song.mkv");
  // A project whose music is gone.
  std::string project = readAll(dir / "p.orvt");
  // Inserted before the last closing tag, so that the music becomes an element of the project's
  // root.
  project.insert(project.rfind("</Orvanta>"), "<Music>" + (dir / "gone.wav").string() + "</Music>");
  std::ofstream(dir / "gone.orvt", std::ios::binary) << project;
  const char* const itself = "The audio file cannot be the video file it goes into: ";
  const std::string p = quoted(dir / "p.orvt");
  const std::string v = quoted(dir / "t.mp4");
  const struct {
    std::string arguments;
    int status;
    const char* message;
  } cases[] = {
      {p + " --video " + quoted(dir / "t.avi"), 2, "must end in .mp4 (H.264), .mov"},
      {p + " --video " + quoted(dir / "t"), 2, "must end in .mp4"},
      {p + " --video " + v + " --format png", 2, "excludes"},
      {p + " --video " + v + " --out " + quoted(dir), 2, "excludes"},
      {p + " --video " + v + " --frames 10-100000", 2, "are not all in the sequence"},
      {p + " --video " + v + " --audio-offset -1", 2,
       "--audio-offset: expected a number of seconds, 0 or more"},
      {p + " --video " + v + " --audio-fade-in soon", 2,
       "--audio-fade-in: expected a number of seconds, 0 or more"},
      {p + " --video " + v + " --audio-fade-out nan", 2,
       "--audio-fade-out: expected a number of seconds, 0 or more"},
      {p + " --video " + v + " --audio-volume 1.5", 2,
       "--audio-volume: expected a gain from 0 (silent) to 1"},
      {p + " --video " + v + " --audio-volume -0.1", 2, "--audio-volume: expected a gain"},
      {p + " --audio-offset 2", 2, "--audio-offset requires --video"},
      {p + " --audio-volume 0.5", 2, "--audio-volume requires --video"},
      {quoted(dir / "gone.orvt") + " --video " + v, 2, "The audio file does not exist: "},
      {p + " --format tiff", 2, "--format"},
      {p + " --crf 20", 2, "--crf requires --video"},
      {p + " --audio " + quoted(dir / "notes.txt"), 2, "--audio requires --video"},
      {p + " --video " + quoted(dir / "t.mkv") + " --crf 20", 2, "H.264 video (.mp4) only"},
      {p + " --video " + v + " --crf 52", 2, "--crf"},
      {p + " --video " + v + " --audio " + quoted(dir / "missing.wav"), 2,
       "The audio file does not exist: "},
      {p + " --video " + v + " --audio " + quoted(dir / "notes.txt"), 2,
       "The audio file holds no sound that can be read: "},
      {quoted(dir / "odd.orvt") + " --video " + v, 2, "H.264 video needs an even frame width"},
      {quoted(dir / "odd.orvt") + " --video " + quoted(dir / "t.mov"), 2,
       "ProRes video needs an even frame width"},
      {p + " --video " + quoted(dir / "missing" / "t.mp4"), 1, "Unable to create the video file"},
      {p + " --video " + quoted(dir / "folder.mp4"), 1, "a folder has that name"},
      {p + " --video " + quoted(dir / "song.mkv") + " --audio " + quoted(dir / "song.mkv"), 2,
       itself},
      {p + " --video " + quoted(dir / "song.mkv") + " --audio " + quoted(dir / "." / "song.mkv"),
       2, itself},
      {p + " --video " + quoted(dir / "link.mkv") + " --audio " + quoted(dir / "song.mkv"), 2,
       itself},
      {p + " --video " + quoted(dir / "v.mkv") + " --audio " + quoted(dir / "v.mkv.partial"), 2,
       itself},
  };
  // Taken after all fixtures are in place. The cases all compare with this one list, so a fixture
  // added later in the test would make them fail.
  const std::vector<std::string> before = namesIn(dir);
  for (const auto& c : cases) {
    const Outcome r = run("render --quiet " + c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << "\n" << r.output;
    EXPECT_EQ(namesIn(dir), before) << c.arguments;
  }
  EXPECT_TRUE(readAll(dir / "song.mkv") == song);
  // Frame files have no music: the project's is not looked for.
  fs::create_directories(dir / "frames");
  // The project that was refused for a video because its music is gone must render here without a
  // word. The frame range includes both ends, so 0-1 gives two files.
  const Outcome frames = run("render --quiet --format png --frames 0-1 " +
                             quoted(dir / "gone.orvt") + " --out " + quoted(dir / "frames"));
  EXPECT_EQ(frames.status, 0) << frames.output;
  EXPECT_EQ(frames.output, "");
  EXPECT_EQ(namesIn(dir / "frames").size(), 2u);
  // An odd frame size is no trouble for lossless RGB.
  EXPECT_EQ(run("render --quiet " + quoted(dir / "odd.orvt") + " --video " +
                quoted(dir / "t.mkv")).status, 0);
}

// The program given at most a minute: a render that waits on its music
// fails with the status of timeout(1), 124.
Outcome runWithinAMinute(const std::string& arguments) {
  // A render that hangs ends with status 124 instead of blocking the whole test run, and 124
  // differs from the 2 that the caller expects.
  return shell("timeout 60 " + std::string(TITLEGEN_BINARY) + " " + arguments);
}

// Opening a pipe that nobody writes to blocks, and /dev/zero has no end, so a render that simply
// began to read them would hang. The refusal must therefore come from the kind of file, before any
// reading. The final listing shows that no video or partial file was begun.
TEST_F(OutputTest, MusicThatIsNoPlainFileIsRefusedAtOnce) {
  writeProject(dir / "p.orvt", 320, 136, "6");
  ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0644), 0);
  fs::create_directories(dir / "folder.wav");
  for (const fs::path& music : {dir / "pipe.wav", fs::path("/dev/zero"), dir / "folder.wav"}) {
    const Outcome r = runWithinAMinute("render --quiet " + quoted(dir / "p.orvt") + " --video " +
                                       quoted(dir / "t.mkv") + " --audio " + quoted(music));
    EXPECT_EQ(r.status, 2) << music << "\n" << r.output;
    EXPECT_NE(r.output.find("The audio file must be a plain file, not a folder, pipe or device: " +
                            music.string()),
              std::string::npos)
        << r.output;
  }
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"folder.wav", "p.orvt", "pipe.wav"}));
}

// A playlist is music that names other files; the music is read from the
// one file given, never from the files (or addresses) inside it.
TEST_F(OutputTest, AMusicPlaylistIsNotFollowed) {
  writeProject(dir / "p.orvt", 320, 136, "6");
  // The tone named in the playlist is real and playable. Following the list would therefore
  // succeed and leave a video, so the refusal shows that the entry was not opened as music.
  ASSERT_TRUE(writeTone(dir / "tone.aac", {"adts", "aac", 48000, 2, 440, 3}));
  std::ofstream(dir / "list.m3u8") << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n"
                                   << "#EXTINF:3.0,\n" << (dir / "tone.aac").string()
                                   << "\n#EXT-X-ENDLIST\n";
  const Outcome r = run("render --quiet " + quoted(dir / "p.orvt") + " --video " +
                        quoted(dir / "t.mkv") + " --audio " + quoted(dir / "list.m3u8"));
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("The audio file holds no sound that can be read: "), std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(dir / "t.mkv"));
}

// A disk that fills up during the render: a small memory file system of its
// own, which needs root to mount.
TEST_F(OutputTest, AFullDiskFailsTheVideoWithTheReason) {
  const fs::path small = dir / "small";
  fs::create_directories(small);
  if (shell("mount -t tmpfs -o size=256k tmpfs " + quoted(small)).status != 0)
    GTEST_SKIP() << "a small file system cannot be mounted here (it needs root)";
  // Unmounts when the test body ends, also after a failed assertion. This has to happen before
  // TearDown removes the folder, and it does, because locals are destroyed first. It is created
  // after the mount has succeeded, so a skipped test does not try to unmount.
  struct Unmount {
    fs::path at;
    ~Unmount() { shell("umount " + quoted(at)); }
  } unmount{small};
  writeProject(dir / "p.orvt", 320, 136, "24");
  writeWav(dir / "music.wav", 48000, 2, 10);
  const struct {
    const char* file;
    std::string music;
  } cases[] = {{"t.mkv", ""}, {"t.mov", " --audio " + quoted(dir / "music.wav")}};
  for (const auto& c : cases) {
    const fs::path video = small / c.file;
    const Outcome r = run("render --quiet " + quoted(dir / "p.orvt") + " --video " +
                          quoted(video) + c.music);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Unable to write the video file " + video.string() +
                            ": No space left on device."),
              std::string::npos)
        << r.output;
    // The failed render must remove its partial file too. The next case also depends on it, as it
    // starts on the same small file system.
    EXPECT_TRUE(fs::is_empty(small)) << c.file;
  }
}

// Starts the render directly instead of through run(), because the process id is needed to send it
// a signal midway. The large frame size keeps it busy long enough for the signal to arrive before
// the video is finished.
TEST_F(OutputTest, AStoppedVideoRenderLeavesNoFile) {
  writeProject(dir / "p.orvt", 1280, 720, "24");
  const fs::path video = dir / "t.mp4";
  const std::string log = (dir / "log").string();
  const std::string binary = TITLEGEN_BINARY;
  const std::string project = (dir / "p.orvt").string(), target = video.string();
  // The array only points into the strings above, which must stay alive and unchanged until the
  // process has been started. The null pointer marks its end.
  const char* argv[] = {binary.c_str(), "render", "--quiet", project.c_str(), "--video",
                        target.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The program's error output goes to a file, which can be read after it has ended and is shown
  // when a check fails.
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, const_cast<char**>(argv),
                        environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Stop it once the partial file has grown past its header.
  const fs::path partial = dir / "t.mp4.partial";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Existence is tested first because file_size throws for a missing file. The deadline keeps a
  // render that writes nothing from holding up the test for ever.
  while (std::chrono::steady_clock::now() < deadline &&
         !(fs::exists(partial) && fs::file_size(partial) > 100000))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(partial)) << readAll(log);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // The program must end by its own exit, not be killed by the signal; only then did it have the
  // chance to clean up. Its status follows the shell's convention of 128 plus the signal number:
  // 128 + 15 = 143.
  ASSERT_TRUE(WIFEXITED(status)) << readAll(log);
  EXPECT_EQ(WEXITSTATUS(status), 143);
  EXPECT_NE(readAll(log).find("Render stopped. No video written."), std::string::npos)
      << readAll(log);
  EXPECT_FALSE(fs::exists(video));
  EXPECT_FALSE(fs::exists(partial));
}

// Music for the music settings' tests: second k of the file is a tone of
// stepHz(k), so the pitch heard tells which second of the file plays.
double stepHz(int second) { return 200 + 100 * (second % 30); }

void writeToneSteps(const fs::path& path, double seconds) {
  constexpr int rate = 8000;
  const uint32_t samples = uint32_t(rate * seconds);
  std::vector<int16_t> data(samples);
  // The phase is carried on from sample to sample instead of being computed from the time. The
  // wave therefore has no jump where the pitch changes, which would add clicks and false zero
  // crossings.
  double phase = 0;
  for (uint32_t i = 0; i < samples; i++) {
    data[i] = int16_t(16000 * std::sin(phase));
    // Whole-number division picks the second: samples 0 to 7999 belong to second 0, and sample
    // 8000 begins second 1.
    phase += 2 * M_PI * stepHz(int(i / rate)) / rate;
  }
  wav_testing::writeMonoWav(path, rate, data);
}

// The settings' effect on what the video holds: where in the file the music
// starts, how it fades in from there and out at the end of the sequence, its
// volume, and a range of frames hearing what those frames hear in the whole
// sequence. Windows with negative times are counted from the video's end.
TEST_F(OutputTest, TheMusicSettingsShapeTheVideosSound) {
  writeProject(dir / "p.orvt", 320, 136, "6");
  const int64_t total = timelineFrames(dir / "p.orvt");
  // The cases reach up to frame 83 and also use the last 24 frames. A sequence of more than 100
  // frames keeps the early ranges clear of the closing fade-out.
  ASSERT_GT(total, 100);
  const double sequenceSeconds = double(total) / 6;
  // The 40 extra seconds exceed every offset in the table, so silence at the end can only come
  // from a fade, not from music that ran out.
  writeToneSteps(dir / "steps.wav", sequenceSeconds + 40);
  // The root mean square of a sine is its peak divided by the square root of two: 16000 / 32768 /
  // 1.414 is about 0.345.
  const double full = 16000.0 / 32768 / std::sqrt(2.0);  // a whole tone's loudness

  struct Window {
    double from, to;
    double hz;              // 0: the pitch is not looked at
    double lowest, highest;  // loudness, as a share of the whole tone's
  };
  // The expected pitch is the offset plus the time of the first frame plus the time in the window.
  // With an offset of 3 and first frame 60, which is 10 seconds in, the window from 0.1 to 0.9
  // hears second 13. Such windows stay within one second of the music, so they hold a single tone.
  // Fades are linear: halfway through, the loudness is about 0.5.
  const struct Case {
    const char* what;
    const char* options;
    const char* projectMusic;  // elements added to the project
    int64_t first, count;      // the frames; first -1: the last `count`
    std::vector<Window> windows;
  } cases[] = {
      {"the start point", "--audio-offset 3 --audio-fade-out 0", "", 0, 24,
       {{0.1, 0.9, stepHz(3), 0.95, 1.05}, {1.1, 1.9, stepHz(4), 0.95, 1.05}}},
      {"no settings: the file from its start", "", "", 0, 24, {{0.1, 0.9, stepHz(0), 0.95, 1.05}}},
      {"a fade-in from the start point", "--audio-fade-in 2 --audio-fade-out 0 --audio-offset 1",
       "", 0, 24,
       {{0, 0.04, 0, 0, 0.03}, {0.9, 1.1, 0, 0.45, 0.55}, {2.2, 2.8, stepHz(3), 0.95, 1.05}}},
      {"a range within the fade-in", "--audio-fade-in 2 --audio-fade-out 0", "", 6, 24,
       {{0, 0.04, 0, 0.45, 0.56}, {1.2, 1.8, stepHz(2), 0.95, 1.05}}},
      {"the default fade-out, ending with the sequence", "", "", -1, 24,
       {{-0.03, 0, 0, 0, 0.02}, {-1.1, -0.9, 0, 0.45, 0.55}, {-3.5, -2.5, 0, 0.95, 1.05}}},
      {"a longer fade-out", "--audio-fade-out 3", "", -1, 24,
       {{-1.6, -1.4, 0, 0.45, 0.55}, {-3.9, -3.2, 0, 0.95, 1.05}}},
      {"half the volume", "--audio-volume 0.5 --audio-fade-out 0", "", 0, 24,
       {{0.1, 0.9, stepHz(0), 0.47, 0.53}}},
      {"a range: its music starts at its first frame's time", "--audio-offset 3 --audio-fade-out 0",
       "", 60, 24, {{0.1, 0.9, stepHz(13), 0.95, 1.05}, {1.1, 1.9, stepHz(14), 0.95, 1.05}}},
      {"the project's music", "",
       "<MusicOffset>5</MusicOffset><MusicVolume>0.5</MusicVolume><MusicFadeOut>0</MusicFadeOut>",
       0, 24, {{0.1, 0.9, stepHz(5), 0.47, 0.53}}},
      {"the command line over the project's music", "--audio-offset 2",
       "<MusicOffset>5</MusicOffset><MusicFadeOut>0</MusicFadeOut>", 0, 24,
       {{0.1, 0.9, stepHz(2), 0.95, 1.05}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The project names the music; the cases without music of their own get
    // it from --audio.
    std::string project = readAll(dir / "p.orvt");
    // Project settings are added together with the music they belong to. Otherwise this is empty
    // and the insertion below leaves the project as it was.
    const std::string elements = *c.projectMusic
                                     ? "<Music>" + (dir / "steps.wav").string() + "</Music>" +
                                           c.projectMusic
                                     : "";
    project.insert(project.rfind("</Orvanta>"), elements);
    std::ofstream(dir / "music.orvt", std::ios::binary) << project;
    const std::string audio = *c.projectMusic ? "" : " --audio " + quoted(dir / "steps.wav");
    // A first frame of -1 selects the end of the sequence, total - 24 up to total - 1. The range
    // given to the program includes its last frame, hence the -1 in the next statement.
    const int64_t first = c.first < 0 ? total - c.count : c.first;
    const std::string frames =
        " --frames " + std::to_string(first) + "-" + std::to_string(first + c.count - 1);
    // Removes the previous case's video, so that a render that wrote nothing cannot pass on old
    // sound.
    fs::remove(dir / "t.mov");
    const Outcome r = run("render --quiet --seed 5 " + quoted(dir / "music.orvt") + " --video " +
                          quoted(dir / "t.mov") + audio + frames + " " + c.options);
    ASSERT_EQ(r.status, 0) << r.output;
    const Probe p = probe(dir / "t.mov");
    EXPECT_EQ(p.videoPackets, c.count);
    const auto [sound, rate] = decodeAudio(dir / "t.mov");
    ASSERT_EQ(rate, 48000);
    const double seconds = double(sound.size()) / 2 / rate;
    // The .mov output holds plain PCM, without the padding to whole blocks that a compressed
    // format brings. The length can therefore be checked to a single sample: 24 frames make 4
    // seconds, or 192000 samples.
    EXPECT_NEAR(seconds, c.count / 6.0, 1.0 / 48000);
    for (const Window& w : c.windows) {
      // With 4 seconds of sound, the window -1.1 to -0.9 becomes 2.9 to 3.1. An end of 0 means the
      // video's end only when the start is negative: -0.03 to 0 becomes 3.97 to 4, while 0 to 0.04
      // is left alone.
      const double from = w.from < 0 || (w.from == 0 && w.to <= 0) ? seconds + w.from : w.from;
      const double to = w.to <= 0 && w.from < 0 ? seconds + w.to : w.to;
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + " s");
      for (int channel : {0, 1}) {
        const Stretch s = measure(sound, rate, channel, from, to);
        EXPECT_GE(s.rms / full, w.lowest);
        EXPECT_LE(s.rms / full, w.highest);
        // Neighbouring steps are 100 Hz apart, so a tolerance of 10 Hz cannot mistake one second
        // of the music for the next.
        if (w.hz > 0) EXPECT_NEAR(s.hz, w.hz, 10);
      }
    }
  }
}

}  // namespace
