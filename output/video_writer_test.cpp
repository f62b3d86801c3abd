#include "output/video_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/md5.h>
}

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/file_size_limit_testing.h"
#include "core/frame_image.h"
#include "core/frame_size_testing.h"
#include "output/no_huge_pages.h"
#include "output/wav_testing.h"

namespace {

namespace fs = std::filesystem;

// 29.975 lies close to 29.97 but must stay a plain decimal, which guards the matching tolerance.
TEST(VideoFrameRate, RatesBecomeExactFractions) {
  const struct {
    double fps;
    int num, den;
  } cases[] = {{23.976, 24000, 1001}, {29.97, 30000, 1001}, {59.94, 60000, 1001},
               {119.88, 120000, 1001}, {24, 24, 1},         {25, 25, 1},
               {30, 30, 1},            {12.5, 25, 2},       {7.3, 73, 10},
               {29.975, 1199, 40},     {600, 600, 1}};
  for (auto c : cases) {
    const video::Rational r = video::exactFrameRate(c.fps);
    EXPECT_EQ(r.num, c.num) << c.fps;
    EXPECT_EQ(r.den, c.den) << c.fps;
  }
}

// Only the last extension counts, and a dot in a folder's name does not.
TEST(VideoContainer, TheExtensionChoosesIt) {
  using video::Container;
  const struct {
    const char* path;
    std::optional<Container> container;
  } cases[] = {{"titles.mp4", Container::Mp4}, {"/a/b/T.MOV", Container::Mov},
               {"x.y.mkv", Container::Mkv},    {"titles.avi", std::nullopt},
               {"mp4", std::nullopt},          {"dir.mp4/titles", std::nullopt},
               {"titles.mp4.partial", std::nullopt}};
  for (auto c : cases) EXPECT_EQ(video::containerForPath(c.path), c.container) << c.path;
}

// A second of 16-bit stereo noise at 48 kHz, as a WAV file.
void writeNoiseWav(const fs::path& path) {
  std::vector<int16_t> data(48000 * 2);
  auto noise = [](uint32_t k) { return uint8_t((k * 2654435761u) >> 24); };
  for (uint32_t j = 0; j < data.size(); j++)
    data[j] = int16_t(uint16_t(noise(2 * j) | noise(2 * j + 1) << 8));
  wav_testing::writeWav(path.string(), 48000, 2, data);
}

// A full disk fails the render with the reason and the file's name, with or
// without music, and leaves nothing behind.
TEST(VideoWriter, AFullDiskSaysWhyAndRemovesThePartialVideo) {
  const fs::path dir = fs::temp_directory_path() / ("titlegen_video_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path music =
      fs::temp_directory_path() / ("titlegen_music_" + std::to_string(::getpid()) + ".wav");
  writeNoiseWav(music);
  const ScopedFrameSize size(320, 136, 136);
  frame::createBitmap();
  const struct {
    const char* file;
    bool withMusic;
  } cases[] = {{"t.mkv", false}, {"t.mov", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    video::VideoSettings settings;
    settings.path = (dir / c.file).string();
    if (c.withMusic) settings.music.path = music.string();
    settings.width = 320;
    settings.height = 136;
    settings.rate = {24, 1};
    Message failure;
    {
      std::unique_ptr<video::VideoWriter> writer;
      ASSERT_EQ(video::VideoWriter::open(settings, writer), std::nullopt);
      EXPECT_TRUE(fs::exists(settings.path + ".partial"));
      const FileSizeLimit diskFull(64 * 1024);
      for (uint32_t i = 0; i < 40 && !failure; i++) {
        // Noise, which a lossless codec cannot shrink.
        for (int p = 0; p < 3; p++)
          for (size_t k = 0; k < frame::PreviewBitmap.size() / 3; k++)
            frame::Planes[p][k] = uint8_t((k * 2654435761u + i * 40503u + p * 977u) >> 13);
        failure = writer->write("", i);
      }
      if (!failure) failure = writer->complete();
    }
    EXPECT_EQ(failure, "Unable to write the video file " + settings.path + ": File too large.");
    EXPECT_TRUE(fs::is_empty(dir));
  }
  fs::remove_all(dir);
  fs::remove(music);
}

// The video's packets in the order the file holds them: their times and an
// MD5 of all their bytes.
struct Packets {
  std::vector<int64_t> times;
  std::string md5;
};

Packets videoPackets(const fs::path& path) {
  Packets result;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return result;
  avformat_find_stream_info(format, nullptr);
  const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  AVMD5* md5 = av_md5_alloc();
  av_md5_init(md5);
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == video) {
      result.times.push_back(packet->pts);
      av_md5_update(md5, packet->data, size_t(packet->size));
    }
    av_packet_unref(packet);
  }
  uint8_t digest[16];
  av_md5_final(md5, digest);
  for (uint8_t d : digest) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", d);
    result.md5 += hex;
  }
  av_free(md5);
  av_packet_free(&packet);
  avformat_close_input(&format);
  return result;
}

// Frames that all differ, encoded several at once where the codec allows,
// come out in their order with the bytes a single encoder fed them one by
// one gave (the digests were taken from that writer). Half of them are
// drawn into the writer's frame buffer by two threads, as the workers do,
// and the others are read from the frame image by write().
TEST(VideoWriter, FramesKeepTheirOrderAndTheOneEncoderBytes) {
  const fs::path dir =
      fs::temp_directory_path() / ("titlegen_video_order_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const ScopedFrameSize size(320, 136, 136);
  frame::createBitmap();
  const struct {
    const char* file;
    const char* md5;
  } cases[] = {{"t.mkv", "e223ffa2920a9b24c66a0cc8ae1dd2b2"},
               {"t.mov", "5dffa245c398490bf17ada3ba6ea713f"},
               // H.264's bytes depend on how many threads its encoder takes,
               // one per processor: its frames' times alone are checked.
               {"t.mp4", nullptr}};
  constexpr uint32_t Frames = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    video::VideoSettings settings;
    settings.path = (dir / c.file).string();
    settings.width = 320;
    settings.height = 136;
    settings.rate = {25, 1};
    std::unique_ptr<video::VideoWriter> writer;
    ASSERT_EQ(video::VideoWriter::open(settings, writer), std::nullopt);
    for (uint32_t i = 0; i < Frames; i++) {
      output::FrameBuffer* buffer = i % 2 ? writer->frameBuffer() : nullptr;
      for (int p = 0; p < 3; p++)
        for (size_t k = 0; k < frame::PreviewBitmap.size() / 3; k++)
          frame::Planes[p][k] = uint8_t((k * 2654435761u + i * 40503u + p * 977u) >> 13);
      if (buffer) {
        std::thread top([&] { buffer->convertRows(0, 70); });
        std::thread bottom([&] { buffer->convertRows(70, 66); });
        top.join();
        bottom.join();
        buffer->filled = true;
      }
      ASSERT_EQ(writer->write("", i), std::nullopt);
    }
    ASSERT_EQ(writer->complete(), std::nullopt);
    writer.reset();
    const Packets packets = videoPackets(settings.path);
    std::vector<int64_t> expected(Frames);
    for (uint32_t i = 0; i < Frames; i++)
      expected[i] = av_rescale_q(i, {1, 25}, {1, c.file == std::string("t.mkv") ? 1000 : 12800});
    std::vector<int64_t> times = packets.times;
    if (!c.md5) std::sort(times.begin(), times.end());  // its packets come in decoding order
    EXPECT_EQ(times, expected);
    if (c.md5) {
      EXPECT_EQ(packets.md5, c.md5);
    }
  }
  fs::remove_all(dir);
}

// x264's frames take ordinary pages while an .mp4 is written (finding it
// huge ones cost whole renders a tenth of their time); the process has its
// own setting back afterwards, and the other codecs leave it alone.
TEST(VideoWriter, AnMp4WriterTurnsHugePagesOffWhileItLives) {
  const fs::path dir =
      fs::temp_directory_path() / ("titlegen_video_pages_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const ScopedFrameSize size(320, 136, 136);
  frame::createBitmap();
  ASSERT_FALSE(video::NoHugePages::off());
  for (const char* file : {"t.mp4", "t.mkv"}) {
    SCOPED_TRACE(file);
    video::VideoSettings settings;
    settings.path = (dir / file).string();
    settings.width = 320;
    settings.height = 136;
    settings.rate = {25, 1};
    std::unique_ptr<video::VideoWriter> writer;
    ASSERT_EQ(video::VideoWriter::open(settings, writer), std::nullopt);
    EXPECT_EQ(video::NoHugePages::off(), std::string(file) == "t.mp4");
    ASSERT_EQ(writer->write("", 0), std::nullopt);
    ASSERT_EQ(writer->complete(), std::nullopt);
    writer.reset();
    EXPECT_FALSE(video::NoHugePages::off());
  }
  {
    // Held already by someone else, it stays off after the writer.
    const video::NoHugePages held;
    video::VideoSettings settings;
    settings.path = (dir / "u.mp4").string();
    settings.width = 320;
    settings.height = 136;
    settings.rate = {25, 1};
    std::unique_ptr<video::VideoWriter> writer;
    ASSERT_EQ(video::VideoWriter::open(settings, writer), std::nullopt);
    writer.reset();
    EXPECT_TRUE(video::NoHugePages::off());
  }
  EXPECT_FALSE(video::NoHugePages::off());
  fs::remove_all(dir);
}

}  // namespace
