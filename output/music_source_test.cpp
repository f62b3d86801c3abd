#include "output/music_source.h"
#include "output/wav_testing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using video::MusicSettings;
using video::MusicSource;

constexpr int Rate = MusicSource::SampleRate;

// A 48 kHz mono WAV whose sample i is a ramp that never repeats within the
// file, so that a sample's value tells where in the file it comes from.
fs::path writeRampWav(double seconds) {
  const fs::path path =
      fs::temp_directory_path() / ("titlegen_ramp_" + std::to_string(::getpid()) + ".wav");
  const uint32_t samples = uint32_t(Rate * seconds);
  std::vector<int16_t> data(samples);
  for (uint32_t i = 0; i < samples; i++) data[i] = int16_t(int(i % 60000) - 30000);
  wav_testing::writeMonoWav(path, Rate, data);
  return path;
}

// The file's own value of sample i, as a float.
float rampAt(int64_t i) { return float(int(i % 60000) - 30000) / 32768.0f; }

class MusicSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { path = writeRampWav(2); }
  void TearDown() override { fs::remove(path); }

  std::vector<float> readAt(MusicSource& source, int64_t position, int count) {
    EXPECT_EQ(source.seek(position), std::nullopt);
    std::vector<float> block(size_t(count) * 2);
    source.read(block.data(), count);
    EXPECT_EQ(source.position(), position + count);
    return block;
  }
  fs::path path;
};

// Forward and backward seeks land on the very sample asked for, after the
// start point, and on both channels; past the music's end comes silence.
TEST_F(MusicSourceTest, ASeekGivesTheSamplesOfThatTime) {
  MusicSettings settings{.path = path.string(), .offset = 0.25, .fadeOut = 0};
  std::unique_ptr<MusicSource> source;
  ASSERT_EQ(MusicSource::open(settings, -1, source), std::nullopt);
  const int64_t start = Rate / 4;
  const struct {
    int64_t position;
  } seeks[] = {{0}, {30001}, {100}, {0}, {70000}, {12345}};
  for (const auto& s : seeks) {
    SCOPED_TRACE(s.position);
    const std::vector<float> block = readAt(*source, s.position, 64);
    for (int i = 0; i < 64; i++) {
      ASSERT_FLOAT_EQ(block[2 * size_t(i)], rampAt(start + s.position + i)) << i;
      ASSERT_FLOAT_EQ(block[2 * size_t(i) + 1], rampAt(start + s.position + i)) << i;
    }
  }
  // The file holds 2 s: 1.75 s of it after the start point.
  const std::vector<float> end = readAt(*source, Rate * 7 / 4 - 2, 4);
  EXPECT_NE(end[0], 0.0f);
  EXPECT_NE(end[2], 0.0f);
  EXPECT_EQ(end[4], 0.0f);
  EXPECT_EQ(end[6], 0.0f);
  for (float v : readAt(*source, Rate * 3, 16)) EXPECT_EQ(v, 0.0f);
  // Back again after the end.
  EXPECT_FLOAT_EQ(readAt(*source, 5, 1)[0], rampAt(start + 5));
}

// The 16-bit samples are the float ones at full scale.
TEST_F(MusicSourceTest, SixteenBitSamplesAreTheFloatOnes) {
  MusicSettings settings{.path = path.string(), .fadeIn = 0.01, .volume = 0.7};
  std::unique_ptr<MusicSource> floats, shorts;
  ASSERT_EQ(MusicSource::open(settings, Rate, floats), std::nullopt);
  ASSERT_EQ(MusicSource::open(settings, Rate, shorts), std::nullopt);
  std::vector<float> f(2 * 2000);
  std::vector<int16_t> s(2 * 2000);
  floats->read(f.data(), 2000);
  shorts->readS16(s.data(), 2000);
  for (size_t i = 0; i < f.size(); i++) ASSERT_NEAR(s[i], f[i] * 32767, 0.51) << i;
}

// The gain at sequence times, with the sequence ending at 10 s.
TEST(MusicGain, TheVolumeAndFadesMultiply) {
  const int64_t end = 10 * int64_t(Rate);
  const struct {
    const char* what;
    MusicSettings settings;
    double seconds, gain;
  } cases[] = {
      {"no fades", {.fadeOut = 0}, 0, 1},
      {"the start of a fade-in", {.fadeIn = 2, .fadeOut = 0}, 0, 0},
      {"half way in", {.fadeIn = 2, .fadeOut = 0}, 1, 0.5},
      {"after the fade-in", {.fadeIn = 2, .fadeOut = 0}, 2.5, 1},
      {"before the fade-out", {.fadeOut = 2}, 7.5, 1},
      {"half way out", {.fadeOut = 2}, 9, 0.5},
      {"the sequence's end", {.fadeOut = 2}, 10, 0},
      {"after the end", {.fadeOut = 2}, 11, 0},
      {"both at once, with the volume", {.fadeIn = 8, .fadeOut = 8, .volume = 0.5}, 4, 0.1875},
      {"silence", {.volume = 0}, 5, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(MusicSource::gainAt(c.settings, end, int64_t(c.seconds * Rate)), c.gain, 1e-9)
        << c.what;
  // A sequence of unknown length has no fade-out.
  EXPECT_EQ(MusicSource::gainAt({.fadeOut = 2}, -1, 100 * int64_t(Rate)), 1);
}

TEST(MusicSettings, NumbersOutOfRangeAreRefused) {
  const struct {
    MusicSettings settings;
    const char* message;
  } cases[] = {
      {{.offset = -1}, "The music's start point must be 0 seconds or more."},
      {{.fadeIn = NAN}, "The music's fade-in must be 0 seconds or more."},
      {{.fadeOut = INFINITY}, "The music's fade-out must be 0 seconds or more."},
      {{.volume = 1.01}, "The music's volume must be from 0 (silent) to 1 (the file's own level)."},
      {{.volume = -0.01}, "The music's volume must be from 0 (silent) to 1 (the file's own level)."},
  };
  for (const auto& c : cases) EXPECT_EQ(video::checkMusicSettings(c.settings), c.message);
  EXPECT_EQ(video::checkMusicSettings({.offset = 3, .fadeIn = 0, .fadeOut = 0, .volume = 0}),
            std::nullopt);
  std::unique_ptr<MusicSource> source;
  EXPECT_EQ(MusicSource::open({.path = "/nonexistent.wav"}, -1, source),
            "The audio file does not exist: /nonexistent.wav");
  EXPECT_EQ(source, nullptr);
}

}  // namespace
