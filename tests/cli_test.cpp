// Runs the titlegen program as a user would and checks what it writes.
#include <gtest/gtest.h>

#include "tests/program_testing.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace program_testing;

// A project file with the sample's crawl left out and the given settings.
void writeProject(const fs::path& path, const std::string& width, const std::string& height,
                  const std::string& used, const std::string& fps, const std::string& destination) {
  // The settings stay strings from here to the file, so a test can write values the program must
  // refuse, such as a width of "319". Designated initialisers have to follow the order in which
  // the struct declares its members.
  writeTestProject(path, {.width = width,
                          .height = height,
                          .heightUsed = used,
                          .fps = fps,
                          .destination = destination});
}

// Counts the regular files directly inside the folder. Subfolders are neither counted nor entered,
// and a folder that does not exist counts as 0, so a check for "nothing written" also holds when
// the folder was never made.
size_t countFiles(const fs::path& dir) {
  size_t n = 0;
  if (fs::exists(dir))
    for (auto& entry : fs::directory_iterator(dir)) n += entry.is_regular_file();
  return n;
}

// Gives each test an empty scratch folder for its project files, frames and logs, and removes it
// afterwards. Tests write below dir and nowhere else, apart from the golden update, which rewrites
// a file in the source tree.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time in separate
    // processes out of each other's folders.
    dir = fs::temp_directory_path() / ("titlegen_cli_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that crashed may have left a folder under the same name; its old frames would spoil
    // the file counts.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Runs after a failed ASSERT as well, so the frames of a failed test are gone too. Whatever is
  // needed to explain a failure has to be in its message.
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// Without a project argument the program renders its built-in sample. The stage durations add up
// to about 117.375 s, and 117.375 * 24 = 2817 frames.
TEST_F(CliTest, TheSampleRendersEveryFrameAt24Fps) {
  const fs::path out = dir / "frames";
  fs::create_directories(out);
  const Outcome r = run("render --quiet --seed 3 --out " + quoted(out));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(countFiles(out), 2817u);
  // The first, a middle and the last frame; numbering starts at 0, so 2817 frames end at 2816. A
  // 320 x 136 frame takes 54 header bytes plus 3 * 320 * 136 = 130560 pixel bytes, 130614 in all,
  // with no row padding because 960 is a multiple of 4.
  for (const char* name : {"Frame0000000000.bmp", "Frame0000001000.bmp", "Frame0000002816.bmp"}) {
    ASSERT_TRUE(fs::exists(out / name)) << name;
    EXPECT_EQ(fs::file_size(out / name), 130614u) << name;
  }
  EXPECT_FALSE(fs::exists(out / "Frame0000002817.bmp"));
  const std::string first = readAll(out / "Frame0000000000.bmp");
  EXPECT_EQ(first.substr(0, 2), "BM");
}

TEST_F(CliTest, FrameCountsFollowTheFrameRate) {
  // A frame begun at the end counts as a whole one: 117.375 s gives 2934.375 frames at 25 fps,
  // hence 2935, and 3521.25 at 30 fps, hence 3522.
  const struct {
    const char* fps;
    size_t frames;
  } cases[] = {{"25", 2935}, {"30", 3522}};
  for (auto c : cases) {
    // One folder per rate, since frames left from the other rate would be counted as well. The
    // project file can be shared because it is rewritten before each render.
    const fs::path out = dir / c.fps;
    fs::create_directories(out);
    writeProject(dir / "p.orvt", "320", "136", "136", c.fps, out.string());
    const Outcome r = run("render --quiet " + quoted(dir / "p.orvt"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(countFiles(out), c.frames) << c.fps;
  }
}

TEST_F(CliTest, ASeedMakesRendersByteIdenticalWhateverTheThreads) {
  // The project names no destination, so --out alone decides where the two renders go.
  writeProject(dir / "p.orvt", "480", "204", "204", "6", "");
  for (const char* name : {"a", "b"}) {
    fs::create_directories(dir / name);
    // Render "a" keeps the default thread count and "b" is held to one thread, so frames that
    // depended on the order in which threads finish would differ.
    const std::string threads = name[0] == 'b' ? " --threads 1" : "";
    const Outcome r = run("render --quiet --seed 42 " + quoted(dir / "p.orvt") + threads +
                          " --out " + quoted(dir / name));
    ASSERT_EQ(r.status, 0) << r.output;
  }
  // Two empty folders would pass the comparison below without showing anything.
  ASSERT_GT(countFiles(dir / "a"), 0u);
  // The loop below walks folder "a" alone, so a surplus frame in "b" would go unnoticed without
  // equal counts.
  ASSERT_EQ(countFiles(dir / "a"), countFiles(dir / "b"));
  for (auto& entry : fs::directory_iterator(dir / "a"))
    ASSERT_EQ(readAll(entry.path()), readAll(dir / "b" / entry.path().filename()))
        << entry.path().filename();
}

// First frame and frame count of a stage, read from `titlegen info --json`.
std::pair<int, int> stageFrames(const std::string& json, int stage) {
  // The comma closes the number: without it, a search for stage 1 could also match stages 10 to
  // 19.
  const std::string key = "{\"stage\": " + std::to_string(stage) + ",";
  const size_t at = json.find(key);
  // An unknown stage gives a count of -1, which the callers' checks for a positive count turn into
  // a test failure.
  if (at == std::string::npos) return {-1, -1};
  // Both keys, with quotes, colon and space, are 14 characters long, so adding 14 lands on the
  // first digit, and stoi stops at the character after the number. The search starts at the
  // stage's own entry to skip the values of the stages before it.
  const size_t first = json.find("\"firstFrame\": ", at) + 14;
  const size_t count = json.find("\"frameCount\": ", at) + 14;
  return {std::stoi(json.substr(first)), std::stoi(json.substr(count))};
}

TEST_F(CliTest, HeldStagesRepeatTheLastFrameBeforeThem) {
  // Six frames per second is the lowest rate the program accepts and keeps the render short, while
  // stage 22, at 1 s, still gets several frames to compare.
  writeProject(dir / "p.orvt", "480", "204", "204", "6", (dir / "f").string());
  fs::create_directories(dir / "f");
  const Outcome info = run("info --json " + quoted(dir / "p.orvt"));
  ASSERT_EQ(info.status, 0) << info.output;
  const Outcome r = run("render --quiet --seed 7 " + quoted(dir / "p.orvt"));
  ASSERT_EQ(r.status, 0) << r.output;
  auto frameFile = [&](int n) {
    const std::string digits = std::to_string(n);
    // Pads the number to ten digits: 57 becomes "Frame0000000057.bmp".
    return dir / "f" / ("Frame" + std::string(10 - digits.size(), '0') + digits + ".bmp");
  };
  // Both held stages must equal the frame just before their first one. Comparing with that frame,
  // and not just with each other, also catches a stage that stands still on the wrong picture.
  for (int held : {13, 22}) {
    const auto [first, count] = stageFrames(info.output, held);
    ASSERT_GT(count, 0) << held;
    const std::string before = readAll(frameFile(first - 1));
    for (int f = first; f < first + count; f++)
      ASSERT_EQ(readAll(frameFile(f)), before) << "stage " << held << ", frame " << f;
  }
  // The stages before them do move: the intro fades in, the crawl fades out.
  const auto [introFirst, introCount] = stageFrames(info.output, 12);
  // The first and last frames of stage 12 must differ; a renderer that repeated one picture
  // throughout would otherwise pass the loop above.
  EXPECT_NE(readAll(frameFile(introFirst)), readAll(frameFile(introFirst + introCount - 1)));
}

TEST_F(CliTest, ALongCrawlLengthensItsStage) {
  std::string crawl;
  for (int i = 0; i < 40; i++) crawl += "Row of a long crawl.\r";
  // Settings that render takes: info gives no timeline for refused ones.
  writeTestProject(dir / "long.orvt", {.crawl = crawl, .fps = "24", .destination = std::nullopt});
  const Outcome info = run("info --json " + quoted(dir / "long.orvt"));
  ASSERT_EQ(info.status, 0) << info.output;
  const size_t at = info.output.find("{\"stage\": 19,");
  ASSERT_NE(at, std::string::npos);
  const double duration = std::stod(info.output.substr(info.output.find("\"duration\": ", at) + 12));
  EXPECT_GT(duration, 60.0);  // 40 rows reach far below the tabled 50 s worth of crawl
  const auto [first, count] = stageFrames(info.output, 19);
  EXPECT_NEAR(count, duration * 24, 1.0);  // the frames follow the new duration
}

// The 24-bit pixels of a frame file, row by row without the row padding,
// with the frame's width.
std::pair<std::string, int> framePixels(const fs::path& file) {
  const std::string bmp = readAll(file);
  // Anything shorter than the 54 header bytes gives no pixels and width 0, so the header reads
  // below stay inside the string. The caller checks for empty pixels.
  if (bmp.size() < 54) return {{}, 0};
  auto int32At = [&](size_t at) {
    // Going through uint8_t matters where char is signed: a byte such as 0xF0 would otherwise
    // become negative and set all the higher bits of the result.
    return int(uint8_t(bmp[at])) | int(uint8_t(bmp[at + 1])) << 8 |
           int(uint8_t(bmp[at + 2])) << 16 | int(uint8_t(bmp[at + 3])) << 24;
  };
  // BMP keeps the width at byte 18 and the height at byte 22, and pads each row to a multiple of 4
  // bytes: a width of 333 needs 999 bytes and takes 1000.
  const int width = int32At(18), height = int32At(22), row = (3 * width + 3) / 4 * 4;
  std::string pixels;
  // Stops at the first row that is not completely in the file, so a cut-off file gives fewer
  // pixels and no read past its end. Rows keep the order of the file.
  for (int y = 0; y < height && 54 + size_t(y + 1) * row <= bmp.size(); y++)
    pixels += bmp.substr(54 + size_t(y) * row, size_t(3) * width);
  return {pixels, width};
}

TEST_F(CliTest, TheDistributorLogoFadesInAndOutInGrey) {
  const fs::path project = fs::path(TITLEGEN_SOURCE_DIR) / "tests" / "golden.orvt";
  const Outcome info = run("info --json " + quoted(project));
  ASSERT_EQ(info.status, 0) << info.output;
  fs::create_directories(dir / "f");
  // --out takes the place of the destination in the shared project file, so the source tree gets
  // no frames.
  const Outcome r = run("render --quiet --seed 5 " + quoted(project) + " --out " + quoted(dir / "f"));
  ASSERT_EQ(r.status, 0) << r.output;
  auto frameFile = [&](int n) {
    const std::string digits = std::to_string(n);
    return dir / "f" / ("Frame" + std::string(10 - digits.size(), '0') + digits + ".bmp");
  };
  const auto [first, fadeIn] = stageFrames(info.output, 1);
  const auto [holdFirst, hold] = stageFrames(info.output, 2);
  const auto [outFirst, fadeOut] = stageFrames(info.output, 3);
  ASSERT_GT(fadeIn, 0);
  ASSERT_GT(hold, 0);
  ASSERT_GT(fadeOut, 0);
  // The three stages must follow one another without a gap, because the brightness list below is
  // indexed by the distance from the first frame of the fade-in.
  ASSERT_EQ(holdFirst, first + fadeIn);
  ASSERT_EQ(outFirst, holdFirst + hold);
  // Holds the brightest value of each frame, entry 0 being the first frame of the fade-in and
  // entry fadeIn the first held one.
  std::vector<int> brightest;
  for (int f = first; f < outFirst + fadeOut; f++) {
    const std::string pixels = framePixels(frameFile(f)).first;
    ASSERT_FALSE(pixels.empty()) << f;
    int most = 0;
    // Steps through whole pixels of three bytes. Equal bytes mean grey, so the first byte alone
    // can then stand for the pixel's brightness.
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
      ASSERT_TRUE(pixels[i] == pixels[i + 1] && pixels[i + 1] == pixels[i + 2])
          << "frame " << f << ", byte " << i;
      most = std::max(most, int(uint8_t(pixels[i])));
    }
    brightest.push_back(most);
  }
  // The darkest fade leaves 255 - 220; the held logo reaches full white in its bevels and beams.
  EXPECT_LE(brightest.front(), 45);
  EXPECT_LE(brightest.back(), 45);
  EXPECT_GE(brightest[size_t(fadeIn)], 200);
  // The fade-in may pause between two frames but must not get darker. The fade-out is held to its
  // last frame alone.
  for (int k = 1; k < fadeIn; k++) EXPECT_GE(brightest[size_t(k)], brightest[size_t(k - 1)]) << k;
}

uint64_t fnv1a(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  // The unsigned loop variable keeps bytes above 127 from being sign-extended before the xor, and
  // the product wraps modulo 2^64, which is well defined for unsigned numbers. The committed
  // hashes depend on this exact arithmetic, so changing it means rewriting them.
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A few frames of a small seeded render, compared by hash with the committed
// ones: a cheap guard for the whole pipeline. Regenerate only on purpose
// (TITLEGEN_UPDATE_GOLDEN=1), saying why in the commit.
TEST_F(CliTest, GoldenFramesAreUnchanged) {
  const fs::path golden = fs::path(TITLEGEN_SOURCE_DIR) / "tests" / "golden_frames.txt";
  fs::create_directories(dir / "f");
  // The fixed seed is part of the reference: without it the random starfield would change the
  // hashes from run to run.
  const Outcome r = run("render --quiet --seed 11 " +
                        quoted(fs::path(TITLEGEN_SOURCE_DIR) / "tests" / "golden.orvt") +
                        " --out " + quoted(dir / "f"));
  ASSERT_EQ(r.status, 0) << r.output;
  const int frames[] = {40, 132, 176, 230, 245, 300, 690};  // 40: the distributor logo
  std::string actual;
  for (int f : frames) {
    const std::string digits = std::to_string(f);
    const fs::path file = dir / "f" / ("Frame" + std::string(10 - digits.size(), '0') + digits + ".bmp");
    // One line per frame, its number and hash. The comparison below shows both texts on failure,
    // so the line that differs tells which frame changed.
    actual += digits + " " + std::to_string(fnv1a(readAll(file))) + "\n";
  }
  // The presence of the variable is what counts, so even a value of 0 rewrites the file. The test
  // then reports itself as skipped, since the new hashes have been compared with nothing.
  if (std::getenv("TITLEGEN_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << actual;
    GTEST_SKIP() << "golden frames rewritten";
  }
  EXPECT_EQ(actual, readAll(golden));
}

// A 24-bit BMP of the given size, a colour ramp.
void writeBmp(const fs::path& path, int width, int height) {
  // The row length rounded up to a multiple of 4, as the format requires.
  const int row = (3 * width + 3) / 4 * 4;
  // Starting from zeros fills the row padding and the header fields not set below, among them the
  // compression field, where 0 means uncompressed.
  std::string bytes(54 + size_t(row) * height, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    // BMP numbers are little-endian, so the lowest byte goes first: 333 is 0x14D and is stored as
    // 4D 01 00 00.
    for (int i = 0; i < 4; i++) bytes[at + i] = char(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, uint32_t(bytes.size()));
  // The pixels start at byte 54, behind the 14-byte file header and the 40-byte info header whose
  // size is set next.
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  // The format asks for one colour plane. This field and the bit depth are 16 bits wide; their
  // high bytes stay 0.
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      const size_t at = 54 + size_t(y) * row + 3 * size_t(x);
      // Pixels are stored blue, green, red, so blue grows to the right, green with each row, and
      // both start again at 0 after 255.
      bytes[at] = char(x % 256);
      bytes[at + 1] = char(y % 256);
      // The constant red leaves no pixel of the picture black, which the test for a non-black
      // frame relies on.
      bytes[at + 2] = char(128);
    }
  std::ofstream(path, std::ios::binary) << bytes;
}

void setStarfield(const fs::path& project, const fs::path& image) {
  std::string text = readAll(project);
  auto replace = [&](const std::string& from, const std::string& to) {
    // The text to replace has to be in the project. If find fails, replace throws
    // std::out_of_range, so a change in the written project's form makes the test fail instead of
    // leaving the automatic starfield on.
    text.replace(text.find(from), from.size(), to);
  };
  // Both changes are needed to use a picture: the automatic starfield is turned off and the image
  // path filled in.
  replace("<StarfieldAuto>1</StarfieldAuto>", "<StarfieldAuto>0</StarfieldAuto>");
  replace("<Starfield></Starfield>", "<Starfield>" + image.string() + "</Starfield>");
  std::ofstream(project, std::ios::binary) << text;
}

TEST_F(CliTest, ACustomStarfieldIsReadWithoutADisplay) {
  // A width of 333 makes rows of 999 bytes with one byte of padding, so a reader that ignored the
  // padding would meet it here.
  writeBmp(dir / "stars.bmp", 333, 200);
  fs::create_directories(dir / "f");
  writeProject(dir / "p.orvt", "320", "136", "136", "6", (dir / "f").string());
  setStarfield(dir / "p.orvt", dir / "stars.bmp");
  // Child processes inherit the environment, so the render finds no display to connect to. The
  // variables stay removed for later tests in the same process.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const Outcome r = run("render --quiet " + quoted(dir / "p.orvt"));
  ASSERT_EQ(r.status, 0) << r.output;
  // The crawl stages show the picture: the last frame is not black.
  const std::string last = readAll(dir / "f" / "Frame0000000704.bmp");
  ASSERT_EQ(last.size(), 130614u);
  // The search starts behind the header, whose own non-zero bytes would otherwise satisfy it.
  EXPECT_NE(last.find_first_not_of('\0', 54), std::string::npos);
}

// A starfield that cannot be read is refused with its one message and
// nothing else on the output.
TEST_F(CliTest, AnUnreadableStarfieldIsRefusedWithItsMessageAlone) {
  std::ofstream(dir / "notes.png") << "just some text, not a picture\n";
  // Two ways to have no usable picture: a file whose name says PNG but whose content is text, and
  // no path at all with the automatic starfield turned off.
  for (const std::string image : {(dir / "notes.png").string(), std::string()}) {
    fs::create_directories(dir / "f");
    writeProject(dir / "p.orvt", "320", "136", "136", "6", (dir / "f").string());
    setStarfield(dir / "p.orvt", image);
    // No --quiet here: with the exact comparison below, any other line the render printed would
    // show up.
    const Outcome r = run("render " + quoted(dir / "p.orvt"));
    EXPECT_NE(r.status, 0) << image;
    EXPECT_EQ(r.output,
              "titlegen: Unable to load the starfield image.  Choose another image or select "
              "\u201cAuto\u201d.\n")
        << "starfield '" << image << "'";
    EXPECT_EQ(countFiles(dir / "f"), 0u);
  }
}

TEST_F(CliTest, RefusedRendersSayWhyAndWriteNothing) {
  fs::create_directories(dir / "Desktop");
  std::ofstream(dir / "plain-file") << "not a folder";
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"render --out " + quoted(dir / "missing"), "The destination folder does not exist."},
      {"render --out " + quoted(dir / "plain-file"),
       "Unable to create file. " + (dir / "plain-file" / ".titlegen-render.lock").string() +
           " (Not a directory)"},
      {"render --out " + quoted(dir / "Desktop"),
       "You may not store hundreds of image files in a location called \u201CDesktop\u201D."},
      {"render " + quoted(dir / "no-such.orvt"), "Unable to open file for reading."},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.arguments);
    EXPECT_NE(r.status, 0) << c.arguments;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << "\n" << r.output;
  }
  EXPECT_EQ(countFiles(dir / "Desktop"), 0u);
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A range writes its frames under their own numbers, as the whole render
// with the same seed writes them.
TEST_F(CliTest, AFrameRangeWritesThoseFramesOfTheWholeRender) {
  writeProject(dir / "p.orvt", "320", "136", "136", "6", "");
  fs::create_directories(dir / "whole");
  fs::create_directories(dir / "range");
  ASSERT_EQ(run("render -q --seed 9 " + quoted(dir / "p.orvt") + " -o " + quoted(dir / "whole")).status, 0);
  const Outcome r =
      run("render -q --seed 9 --frames 300-302 " + quoted(dir / "p.orvt") + " -o " + quoted(dir / "range"));
  ASSERT_EQ(r.status, 0) << r.output;
  // Both ends of the range are included: 300, 301 and 302.
  EXPECT_EQ(countFiles(dir / "range"), 3u);
  for (const char* name : {"Frame0000000300.bmp", "Frame0000000301.bmp", "Frame0000000302.bmp"}) {
    ASSERT_TRUE(fs::exists(dir / "range" / name)) << name;
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files.
    EXPECT_TRUE(readAll(dir / "range" / name) == readAll(dir / "whole" / name)) << name;
  }
}

TEST_F(CliTest, ABadFrameRangeIsRefusedAndNothingWritten) {
  writeProject(dir / "p.orvt", "320", "136", "136", "6", "");
  const Outcome info = run("info --json " + quoted(dir / "p.orvt"));
  const size_t at = info.output.find("\"totalFrames\": ");
  ASSERT_NE(at, std::string::npos) << info.output;
  // The key is 15 characters long with quotes, colon and space. Reading the total from the program
  // keeps the cases below right if the timeline changes.
  const int64_t total = std::stoll(info.output.substr(at + 15));
  // The total is one past the last frame number: at 705 frames, "0-705" goes one too far and
  // "705-705" starts outside the sequence.
  const std::string end = std::to_string(total);
  const struct {
    std::string range, message;
  } cases[] = {
      {"20-10", "The frame range 20-10 ends before it starts."},
      {"0-" + end, "are not all in the sequence, which has frames 0-" + std::to_string(total - 1)},
      {end + "-" + end, "are not all in the sequence"},
      {"ten-20", "expected a frame range A-B"},
      {"5-", "expected a frame range A-B"},
      {"-5", "expected a frame range A-B"},
  };
  for (const auto& c : cases) {
    const Outcome r =
        run("render -q --seed 1 --frames " + c.range + " " + quoted(dir / "p.orvt") + " -o " + quoted(dir));
    // Status 2 stands for refused input; a render that started and then failed would give 1.
    EXPECT_EQ(r.status, 2) << c.range << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.range << "\n" << r.output;
  }
  EXPECT_EQ(countFiles(dir), 1u);  // the project alone
}

// Without --seed the farm chooses one and writes the same into both jobs,
// so that every chunk draws the same starfield.
TEST_F(CliTest, AFarmWithoutASeedRecordsOneForEveryChunk) {
  writeProject(dir / "p.orvt", "320", "136", "136", "6", (dir / "frames").string());
  const Outcome r = run("farm " + quoted(dir / "p.orvt") + " --chunks 5 --out " + quoted(dir / "job"));
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string script = readAll(dir / "job" / "titlegen-render.sbatch");
  const std::string openjd = readAll(dir / "job" / "titlegen-render.openjd.yaml");
  // The leading newline ties the match to the start of a line, so a longer name ending in "seed="
  // does not match.
  const size_t inScript = script.find("\nseed=");
  const size_t inTemplate = openjd.find("- name: Seed\n");
  ASSERT_NE(inScript, std::string::npos) << script;
  ASSERT_NE(inTemplate, std::string::npos) << openjd;
  // The value begins 6 characters after the match, behind the newline and "seed=". The search for
  // its end starts at inScript + 1 because the match itself begins with a newline. With the match
  // at 100 and the next newline at 110, the length is 110 - 100 - 6 = 4.
  const std::string seed = script.substr(inScript + 6, script.find('\n', inScript + 1) - inScript - 6);
  // Searching from the Seed entry skips the defaults of parameters listed before it; the value
  // starts 9 characters on, behind "default: ".
  const size_t value = openjd.find("default: ", inTemplate);
  EXPECT_EQ(openjd.substr(value + 9, openjd.find('\n', value) - value - 9), seed);
  EXPECT_NE(r.output.find("with seed " + seed + ";"), std::string::npos) << r.output;
  // The frames go to the project's destination, which the farm creates.
  EXPECT_NE(script.find("frames=" + quoted(dir / "frames") + "\n"), std::string::npos) << script;
  EXPECT_TRUE(fs::is_directory(dir / "frames"));
}

TEST_F(CliTest, AFarmThatCannotBeSplitIsRefused) {
  writeProject(dir / "p.orvt", "320", "136", "136", "6", "");
  const std::string project = quoted(dir / "p.orvt");
  const std::string job = " --out " + quoted(dir / "job");
  // The chunk limits are checked in two places. 0 and 1001 are refused as values of --chunks,
  // while 1000 is accepted there and refused because the sequence has just 705 frames at 6 fps.
  // The first case has neither a destination in the project nor --frames-out.
  const struct {
    std::string arguments, message;
  } cases[] = {
      {"farm " + project + " --chunks 4" + job, "No folder for the frames"},
      {"farm " + project + " --chunks 1000 --frames-out f" + job, "chunks are more than the"},
      {"farm " + project + " --chunks 1001 --frames-out f" + job, "--chunks"},
      {"farm " + project + " --chunks 0 --frames-out f" + job, "--chunks"},
      {"farm " + quoted(dir / "none.orvt") + " --chunks 2 --frames-out f" + job,
       "Unable to open file for reading."},
      {"farm --chunks 2 --frames-out f" + job, "project is required"},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << "\n" << r.output;
  }
  // Each refusal must come before the job folder is made.
  EXPECT_FALSE(fs::exists(dir / "job"));
}

TEST_F(CliTest, InvalidSettingsGiveTheFirstMessage) {
  // The first case has two faults, a width of 319 and a rate of 5, and expects the message about
  // the width, since one message is given and the width is checked first. In the second, the
  // height used is valid by itself but larger than the height of 136.
  const struct {
    const char *w, *h, *u, *fps, *message;
  } cases[] = {
      {"319", "136", "136", "5",
       "The \u201CWidth\u201D field must contain an integer ranging from 320 to 3840."},
      {"320", "136", "137", "24",
       "The \u201CHeight Used\u201D field must contain an integer ranging from 102 to 2160, and "
       "must be no larger than the \u201CHeight.\u201D"},
      {"320", "136", "136", "601",
       "The \u201CFrame Rate\u201D field must contain a value ranging from 6.0 to 600.0."},
  };
  for (auto c : cases) {
    // The destination is the scratch folder itself, so a frame written in spite of the refusal
    // would raise the count checked at the end.
    writeProject(dir / "p.orvt", c.w, c.h, c.u, c.fps, dir.string());
    const Outcome r = run("render " + quoted(dir / "p.orvt"));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  EXPECT_EQ(countFiles(dir), 1u);  // only the project file
}

TEST_F(CliTest, InfoJsonOfRefusedSettingsHoldsTheMessageAndNoTimeline) {
  writeProject(dir / "p.orvt", "100", "136", "136", "30", "");
  const Outcome r = shell("{ " + std::string(TITLEGEN_BINARY) + " info --json " +
                          quoted(dir / "p.orvt") + " 2>/dev/null; }");
  ASSERT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("\"settingsError\": \"The \u201CWidth\u201D field"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("\"width\": \"100\""), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("\"totalFrames\""), std::string::npos) << r.output;
  EXPECT_EQ(r.output.back(), '\n');
  EXPECT_EQ(r.output.rfind("}\n"), r.output.size() - 2) << r.output;
}

TEST_F(CliTest, InfoShowsTheProjectAndItsTimeline) {
  writeProject(dir / "p.orvt", "320", "136", "136", "25", "/somewhere");
  Outcome r = run("info " + quoted(dir / "p.orvt"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Test Title"), std::string::npos);
  EXPECT_NE(r.output.find("/somewhere"), std::string::npos);
  EXPECT_NE(r.output.find("2935"), std::string::npos) << r.output;
  // Without a project, info describes the built-in sample at 24 fps, hence 2817 frames and not the
  // 2935 of the project above.
  r = run("info --json");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("\"totalFrames\": 2817"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\"title\": \"The Ember Coast\""), std::string::npos);
}

// The project file is read once, so it can come through a pipe.
TEST_F(CliTest, InfoReadsAProjectFromStandardInput) {
  writeProject(dir / "p.orvt", "320", "136", "136", "25", "/somewhere");
  const Outcome r = run("info --json /dev/stdin", "cat " + quoted(dir / "p.orvt"));
  ASSERT_EQ(r.status, 0) << r.output;
  // The sample has a different title, so this also shows that the piped project was read and not
  // replaced by the defaults.
  EXPECT_NE(r.output.find("\"title\": \"Test Title\""), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\"projectContentFound\": true"), std::string::npos) << r.output;
}

TEST_F(CliTest, AFolderOrAPathThroughAFileIsRefusedWithTheReason) {
  fs::create_directories(dir / "folder.orvt");
  std::ofstream(dir / "plain") << "x";
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {{dir / "folder.orvt", "(Is a directory)"}, {dir / "plain" / "p.orvt", "(Not a directory)"}};
  for (const auto& c : cases) {
    const Outcome r = run("info " + quoted(c.path));
    EXPECT_EQ(r.status, 2) << r.output;
    // The whole output is compared, which also rules out a second message. The text in brackets
    // tells a folder from a path that leads through a file.
    EXPECT_EQ(r.output, "titlegen: " + c.path.string() + ": Unable to open file for reading. " +
                            c.reason + "\n");
  }
}

// No root element: the defaults, and a notice instead of a complaint about
// the Width field.
TEST_F(CliTest, InfoSaysWhenAFileHoldsNoProject) {
  std::ofstream(dir / "nul.orvt", std::ios::binary)
      << std::string("\0<Orvanta><Title>T</Title></Orvanta>", 36);
  Outcome r = run("info " + quoted(dir / "nul.orvt"));
  // The defaults' empty frame size is refused, as render refuses it.
  ASSERT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("No project content was found in the file"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("no project content found in the file; the defaults are used."),
            std::string::npos) << r.output;
  r = run("info --json " + quoted(dir / "nul.orvt") + " 2>/dev/null");
  EXPECT_NE(r.output.find("\"projectContentFound\": false"), std::string::npos) << r.output;
}

TEST_F(CliTest, HelpExplainsTheOptions) {
  const Outcome top = run("--help");
  EXPECT_EQ(top.status, 0);
  EXPECT_NE(top.output.find("render"), std::string::npos);
  const Outcome render = run("render --help");
  for (const char* option : {"--out", "--threads", "--seed", "--quiet"})
    EXPECT_NE(render.output.find(option), std::string::npos) << option;
  // Seeding covers every random picture, not the starfield alone.
  EXPECT_NE(render.output.find("the starfield, the film company's sparkles and metal stripes"),
            std::string::npos)
      << render.output;
  // The exit statuses a script can rely on.
  for (const Outcome& help : {top, render})
    for (const char* status :
         {"0 when every frame was written", "1 when the render failed",
          "2 when the\ncommand line, the project or its settings were refused",
          "130 or 143 when SIGINT or\nSIGTERM stopped the render"})
      EXPECT_NE(help.output.find(status), std::string::npos) << status << "\n" << help.output;
  EXPECT_EQ(run("render --threads 0").status, 2);
}

// The music's options and what a range does to the music are in the help.
TEST_F(CliTest, HelpExplainsTheMusicOptions) {
  const Outcome render = run("render --help");
  EXPECT_EQ(render.status, 0);
  for (const char* text :
       {"--audio-offset S", "--audio-fade-in S", "--audio-fade-out S", "--audio-volume G",
        "a frames render has no music", "a video of them has the music those frames have"})
    EXPECT_NE(render.output.find(text), std::string::npos) << text << "\n" << render.output;
}

// An empty --out names no folder; it is refused rather than taken to mean
// the project's destination.
TEST_F(CliTest, AnEmptyOutFolderIsRefused) {
  fs::create_directories(dir / "destination");
  writeProject(dir / "p.orvt", "320", "136", "136", "6", (dir / "destination").string());
  // The quotes make the shell pass an empty argument; without them --out would have no value at
  // all, which is a different error.
  const Outcome r = run("render " + quoted(dir / "p.orvt") + " --out ''");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("--out: no folder named"), std::string::npos) << r.output;
  // The project's destination exists and could be written to, so it would fill up if the empty
  // --out were treated as not given.
  EXPECT_EQ(countFiles(dir / "destination"), 0u);
}

// A render running in the background, its output going to a file.
class BackgroundRender {
 public:
  // Starts the program directly, with no shell in between, so pid is the render itself and a
  // signal sent to it reaches the render.
  BackgroundRender(const fs::path& project, const fs::path& out, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Redirects the error output alone and empties the log first, so the log holds the messages of
    // the latest render.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // argv below points into these strings, so they have to live until posix_spawn returns; the
    // child then has its own copy.
    const std::string projectArg = project.string(), outArg = out.string();
    std::vector<char*> argv = {const_cast<char*>(TITLEGEN_BINARY), const_cast<char*>("render"),
                               const_cast<char*>(projectArg.c_str()), const_cast<char*>("--out"),
                               const_cast<char*>(outArg.c_str()), nullptr};
    // A failed start leaves pid at -1, and the tests check for that before going on. It must not
    // reach kill, where -1 means every process the caller may signal.
    if (posix_spawn(&pid, TITLEGEN_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // Covers a test that returns early from a failed ASSERT: the render is killed and reaped before
  // TearDown removes the folder it writes to. After the process has been waited for, its pid may
  // belong to another one, hence the check of waited.
  ~BackgroundRender() {
    if (pid > 0 && !waited) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Waits until the folder holds the given frame file; false if the render ended first.
  bool waitForFrame(const fs::path& file) {
    // Up to 6000 rounds of 5 ms, so about 30 s. Running out of time gives false too, but leaves
    // the render going for the destructor to end.
    for (int i = 0; i < 6000; i++) {
      if (fs::exists(file)) return true;
      // With WNOHANG the call returns 0 while the render runs and its pid once it has ended. That
      // call also reaps the process, so waited has to be set here.
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        waited = true;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Sends the signal, waits for the end and returns the raw wait status, to be read with
  // WIFEXITED, WIFSIGNALED and the like. It must not be called after waitForFrame has found the
  // render ended, because the pid is no longer ours then.
  int stop(int signal) {
    ::kill(pid, signal);
    ::waitpid(pid, &status, 0);
    waited = true;
    return status;
  }
  pid_t pid = -1;

 private:
  int status = 0;
  bool waited = false;
};

// Every name in the folder that a reader of frame files would take, checked
// to be a whole 24-bit BMP of the size asked for; returns how many there are.
size_t checkFramesAreWhole(const fs::path& dir, uint32_t width, uint32_t height) {
  size_t frames = 0;
  // Header plus padded rows: 54 + 3840 * 720 = 2764854 bytes for 1280 x 720.
  const uint32_t size = 54 + 4 * ((3 * width + 3) / 4) * height;
  auto word = [](const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
  };
  for (auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    // Looks at the very end of the name, so an unfinished "Frame0000000003.bmp.partial" is passed
    // over, as a reader of frame files would do.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".bmp") continue;
    frames++;
    const std::string bytes = readAll(entry.path());
    // EXPECT and not ASSERT, because the fatal checks can be used in functions returning void
    // only. A broken frame is still counted, but fails the test.
    EXPECT_EQ(bytes.size(), size) << name;
    // The header fields below lie within the first 54 bytes; a shorter file has already failed the
    // size check.
    if (bytes.size() < 54) continue;
    EXPECT_EQ(bytes.substr(0, 2), "BM") << name;
    EXPECT_EQ(word(bytes, 2), size) << name;
    EXPECT_EQ(word(bytes, 10), 54u) << name;
    EXPECT_EQ(word(bytes, 18), width) << name;
    EXPECT_EQ(word(bytes, 22), height) << name;
    EXPECT_EQ(uint8_t(bytes[28]), 24) << name;
  }
  return frames;
}

// extension() takes the last part of the name, so "Frame0000000003.bmp.partial" counts here and
// not as a frame.
size_t partialFiles(const fs::path& dir) {
  size_t n = 0;
  for (auto& entry : fs::directory_iterator(dir)) n += entry.path().extension() == ".partial";
  return n;
}

// Large frames, so that a kill is likely to land while one is being written.
constexpr const char* KillWidth = "1280";
// checkFramesAreWhole is called with 1280 and 720 as plain numbers, so a change to these settings
// has to be made there too.
constexpr const char* KillHeight = "720";

TEST_F(CliTest, AKilledRenderLeavesOnlyWholeFrames) {
  const fs::path out = dir / "f";
  fs::create_directories(out);
  writeProject(dir / "p.orvt", KillWidth, KillHeight, "545", "24", "");
  // The three renders share one folder, so the later ones also write over frames already there,
  // and a kill can land in the middle of replacing one.
  for (const char* frame : {"Frame0000000003.bmp", "Frame0000000017.bmp", "Frame0000000029.bmp"}) {
    BackgroundRender render(dir / "p.orvt", out, dir / "log");
    ASSERT_GT(render.pid, 0);
    ASSERT_TRUE(render.waitForFrame(out / frame)) << readAll(dir / "log");
    // SIGKILL cannot be caught, so the render gets no chance to tidy up. A partial file may stay
    // behind, which is why none is checked for here.
    const int status = render.stop(SIGKILL);
    // A render that had finished before the signal would have exited normally, and the round would
    // have shown nothing about being killed.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_GT(checkFramesAreWhole(out, 1280, 720), 0u);
  }
}

TEST_F(CliTest, InterruptAndTerminateStopTheRenderCleanly) {
  // The exit codes follow the shell's custom of 128 plus the signal number: SIGINT is 2 and
  // SIGTERM is 15.
  const struct {
    int signal, exitCode;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
  writeProject(dir / "p.orvt", KillWidth, KillHeight, "545", "24", "");
  for (auto c : cases) {
    // Each signal gets a fresh folder, because the number of files is compared with the number of
    // frames the render says it has written.
    const fs::path out = dir / std::to_string(c.signal);
    fs::create_directories(out);
    BackgroundRender render(dir / "p.orvt", out, dir / "log");
    ASSERT_GT(render.pid, 0);
    ASSERT_TRUE(render.waitForFrame(out / "Frame0000000020.bmp")) << readAll(dir / "log");
    const int status = render.stop(c.signal);
    const std::string log = readAll(dir / "log");
    // The render must end by exiting, not by dying of the signal; an exit code exists in the first
    // case only.
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << log;
    const size_t frames = checkFramesAreWhole(out, 1280, 720);
    EXPECT_NE(log.find("Render stopped. " + std::to_string(frames) + " frames written"),
              std::string::npos)
        << log;
    EXPECT_EQ(partialFiles(out), 0u);  // the frame in flight was finished
  }
}

// The film-company logo with a seed: the same seed gives the same frames;
// another moves its sparkles and stripes, which only show once the first
// glint has begun (10.47 s) and the metal images come in.
TEST_F(CliTest, TheSeedPlacesTheFilmCompanySparkles) {
  std::string text = readAll(fs::path(TITLEGEN_SOURCE_DIR) / "tests" / "golden.orvt");
  // A replaced length of 0 makes this an insertion in front of the intro element. The project has
  // to contain it, or replace throws.
  text.replace(text.find("<Intro>"), 0,
               "<FilmCompany>Harbour Light</FilmCompany>\n  <FilmCompanyInc>Pictures</FilmCompanyInc>\n  ");
  std::ofstream(dir / "p.orvt", std::ios::binary) << text;
  const Outcome info = run("info --json " + quoted(dir / "p.orvt"));
  ASSERT_EQ(info.status, 0) << info.output;
  const auto [first, count] = stageFrames(info.output, 5);
  const auto [last, lastCount] = stageFrames(info.output, 10);
  // The frame numbers come from the searches in the JSON; a stage that was not found gives -1 and
  // stops the test here.
  ASSERT_GT(first, 0);
  // These are folder names whose first character is the seed: "4" and "4b" are two renders with
  // seed 4, "5" is one with seed 5.
  for (const char* run_ : {"4", "4b", "5"}) {
    fs::create_directories(dir / run_);
    const Outcome r = run(std::string("render --quiet --seed ") + run_[0] + " " +
                          quoted(dir / "p.orvt") + " --out " + quoted(dir / run_));
    ASSERT_EQ(r.status, 0) << r.output;
  }
  auto frame = [&](const char* run_, int f) {
    const std::string digits = std::to_string(f);
    return readAll(dir / run_ / ("Frame" + std::string(10 - digits.size(), '0') + digits + ".bmp"));
  };
  int differing = 0;
  for (int f = first; f < last + lastCount; f++) {
    ASSERT_EQ(frame("4", f), frame("4b", f)) << f;
    // The project runs at 6 fps, so 10.47 s is 62.82 frames: up to frame 62 the two seeds must
    // agree, from 63 on they may differ.
    const bool beforeFirstGlint = f < 10.47 * 6;
    if (beforeFirstGlint) {
      EXPECT_EQ(frame("4", f), frame("5", f)) << f;
    }
    differing += frame("4", f) != frame("5", f);
  }
  // More than half of the frames from stage 5 to stage 10 must differ between the seeds. Not all
  // can, since those before the first glint are the same.
  EXPECT_GT(differing, (last + lastCount - first) / 2);
}

// ---- Stopping a render: in its first moments, and the count it reports ----

// A render started in the background with the given arguments, its standard
// error going to a file and its standard input coming from a pipe the test
// writes to.
class SpawnedRender {
 public:
  SpawnedRender(const std::vector<std::string>& arguments, const fs::path& log) {
    int ends[2];
    if (::pipe(ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv = {const_cast<char*>(TITLEGEN_BINARY), const_cast<char*>("render")};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid, TITLEGEN_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    input = ends[1];
  }
  ~SpawnedRender() {
    closeInput();
    if (pid > 0 && !waited) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Whether the program catches the signal, from its status in /proc;
  // waits up to ten seconds for it to.
  bool waitUntilItCatches(int signal) {
    for (int i = 0; i < 2000; i++) {
      std::ifstream status("/proc/" + std::to_string(pid) + "/status");
      for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0 &&
            (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1))
          return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Waits until the file is there; false if the render ended first.
  bool waitForFile(const fs::path& file) {
    for (int i = 0; i < 6000; i++) {
      if (fs::exists(file)) return true;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        waited = true;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Writes to its standard input; a render that has ended takes nothing.
  void send(const std::string& bytes) {
    void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);
    for (size_t at = 0; at < bytes.size();) {
      const ssize_t n = ::write(input, bytes.data() + at, bytes.size() - at);
      if (n <= 0) break;
      at += size_t(n);
    }
    std::signal(SIGPIPE, before);
  }
  void closeInput() {
    if (input >= 0) ::close(input);
    input = -1;
  }
  int wait() {
    ::waitpid(pid, &status, 0);
    waited = true;
    return status;
  }
  pid_t pid = -1;

 private:
  int input = -1, status = 0;
  bool waited = false;
};

// Stopped while it is still reading its project (which comes through a pipe
// held open), a render ends as a stopped render does, and creates nothing.
TEST_F(CliTest, AStopWhileTheRenderIsSetUpEndsItBeforeItWrites) {
  writeProject(dir / "p.orvt", "320", "136", "136", "6", "");
  fs::create_directories(dir / "f");
  const struct {
    std::vector<std::string> output;
    const char* message;
  } cases[] = {
      {{"--out", (dir / "f").string()}, "Render stopped. 0 frames written to "},
      {{"--video", (dir / "f" / "t.mkv").string()}, "Render stopped. No video written."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"--quiet", "/dev/stdin"};
    arguments.insert(arguments.end(), c.output.begin(), c.output.end());
    SpawnedRender render(arguments, dir / "log");
    ASSERT_GT(render.pid, 0);
    EXPECT_TRUE(render.waitUntilItCatches(SIGTERM)) << c.message;
    ::kill(render.pid, SIGTERM);
    render.send(readAll(dir / "p.orvt"));
    render.closeInput();
    const int status = render.wait();
    const std::string log = readAll(dir / "log");
    ASSERT_TRUE(WIFEXITED(status)) << c.message << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 143) << log;
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_TRUE(fs::is_empty(dir / "f")) << c.message;
  }
}

// A stopped range counts the frames it wrote, not the number of the next.
TEST_F(CliTest, AStoppedRangeCountsTheFramesItWrote) {
  writeProject(dir / "p.orvt", KillWidth, KillHeight, "545", "24", "");
  const fs::path out = dir / "f";
  fs::create_directories(out);
  SpawnedRender render({"--frames", "2000-2800", (dir / "p.orvt").string(), "--out", out.string()},
                       dir / "log");
  ASSERT_GT(render.pid, 0);
  ASSERT_TRUE(render.waitForFile(out / "Frame0000002009.bmp")) << readAll(dir / "log");
  ::kill(render.pid, SIGINT);
  const int status = render.wait();
  const std::string log = readAll(dir / "log");
  ASSERT_TRUE(WIFEXITED(status)) << log;
  EXPECT_EQ(WEXITSTATUS(status), 130) << log;
  const size_t frames = checkFramesAreWhole(out, 1280, 720);
  EXPECT_GE(frames, 10u);
  EXPECT_NE(log.find("Render stopped. " + std::to_string(frames) + " frames written to " +
                     out.string() + "."),
            std::string::npos)
      << log;
}

// titlegen info: what a project holds, shown safely, and refused as render
// refuses it.

// Each control character is shown as an escape, in the listing and in JSON;
// ordinary text, non-ASCII letters included, stays as it is.
TEST_F(CliTest, InfoShowsControlCharactersEscaped) {
  const struct {
    const char *title, *shown;
  } cases[] = {
      {"A\x1b[31mB", "A\\u001b[31mB"},          // ESC starting a colour
      {"bell\x07", "bell\\u0007"},              // BEL
      {"x\x7fy", "x\\u007fy"},                  // DEL
      {"\xc2\x9b" "2J", "\\u009b2J"},           // C1 CSI
      {"next\xc2\x85line", "next\\u0085line"},  // C1 NEL
      {"tab\there", "tab\\there"},
      {"\xc3\x89mile \xc3\x9f \xd0\x94 \xc2\xa0!", "\xc3\x89mile \xc3\x9f \xd0\x94 \xc2\xa0!"},
  };
  for (const auto& c : cases) {
    writeTestProject(dir / "p.orvt", {.title = c.title, .destination = std::nullopt});
    const Outcome listing = run("info " + quoted(dir / "p.orvt"));
    ASSERT_EQ(listing.status, 0) << listing.output;
    EXPECT_NE(listing.output.find(std::string("title            ") + c.shown + "\n"),
              std::string::npos)
        << c.shown << "\n" << listing.output;
    const Outcome json = run("info --json " + quoted(dir / "p.orvt"));
    ASSERT_EQ(json.status, 0) << json.output;
    EXPECT_NE(json.output.find(std::string("\"title\": \"") + c.shown + "\""), std::string::npos)
        << c.shown << "\n" << json.output;
    for (const Outcome* o : {&listing, &json})
      for (const char* raw : {"\x1b", "\x07", "\x7f", "\xc2\x9b", "\xc2\x85", "\t"})
        EXPECT_EQ(o->output.find(raw), std::string::npos) << c.shown;
  }
}

// Settings that render refuses: info says so with render's own message on
// stderr, shows no timeline and exits 2, as a listing and as JSON.
TEST_F(CliTest, InfoRefusesTheSettingsThatRenderRefuses) {
  const struct {
    const char *w, *h, *u, *fps, *message;
  } cases[] = {
      {"320", "136", "136", "601",
       "The \u201CFrame Rate\u201D field must contain a value ranging from 6.0 to 600.0."},
      {"3841", "2160", "2160", "24",
       "The \u201CWidth\u201D field must contain an integer ranging from 320 to 3840."},
      {"1920", "1080", "1081", "24",
       "The \u201CHeight Used\u201D field must contain an integer ranging from 102 to 2160, and "
       "must be no larger than the \u201CHeight.\u201D"},
      {"1920", "2161", "1080", "24",
       "The \u201CHeight\u201D field must contain an integer ranging from 136 to 2160."},
  };
  for (const auto& c : cases) {
    writeProject(dir / "p.orvt", c.w, c.h, c.u, c.fps, dir.string());
    const std::string line = std::string("titlegen: ") + c.message + "\n";
    const Outcome render = run("render --quiet " + quoted(dir / "p.orvt"));
    ASSERT_EQ(render.status, 2) << render.output;
    ASSERT_EQ(render.output, line);
    for (const char* json : {"", "--json "}) {
      const std::string command =
          std::string(TITLEGEN_BINARY) + " info " + json + quoted(dir / "p.orvt");
      const Outcome errors = shell("{ " + command + " 2>&1 >/dev/null; }");
      EXPECT_EQ(errors.status, 2) << command;
      EXPECT_EQ(errors.output, line) << command;
      const Outcome shown = shell("{ " + command + " 2>/dev/null; }");
      EXPECT_EQ(shown.status, 2) << command;
      EXPECT_NE(shown.output.find(c.w), std::string::npos) << shown.output;  // the project itself
      for (const char* timeline : {"stage  duration", "total ", "\"stages\"", "\"totalFrames\""})
        EXPECT_EQ(shown.output.find(timeline), std::string::npos) << command << "\n" << shown.output;
    }
  }
  EXPECT_EQ(countFiles(dir), 1u);  // only the project file
}

// Texts that are drawn whole.

// Frame n of the golden project, seeded, with the given elements replaced
// (or added), as its pixels.
std::string goldenProjectFrame(const fs::path& dir,
                               const std::vector<std::pair<std::string, std::string>>& elements,
                               int n) {
  std::string text = readAll(fs::path(TITLEGEN_SOURCE_DIR) / "tests" / "golden.orvt");
  for (const auto& [element, value] : elements) {
    const size_t at = text.find("<" + element + ">");
    if (at == std::string::npos) {
      text.replace(text.find("<Intro>"), 0, "<" + element + ">" + value + "</" + element + ">\n  ");
      continue;
    }
    const size_t from = at + element.size() + 2;
    text.replace(from, text.find("</" + element + ">") - from, value);
  }
  static int renders = 0;
  const fs::path out = dir / ("f" + std::to_string(++renders));
  fs::create_directories(out);
  std::ofstream(dir / "p.orvt", std::ios::binary) << text;
  const std::string frame = std::to_string(n);
  const Outcome r = run("render --quiet --seed 3 --frames " + frame + "-" + frame + " " +
                        quoted(dir / "p.orvt") + " --out " + quoted(out));
  EXPECT_EQ(r.status, 0) << r.output;
  return framePixels(out / ("Frame" + std::string(10 - frame.size(), '0') + frame + ".bmp")).first;
}

// The held distributor logo (frame 40) at the given size, with the given
// information line.
std::string distributorFrame(const fs::path& dir, const std::string& info, int width,
                             int height, int used) {
  return goldenProjectFrame(dir,
                            {{"DistributorInfo", info},
                             {"ScreenWidth", std::to_string(width)},
                             {"ScreenHeight", std::to_string(height)},
                             {"ScreenHeightUsed", std::to_string(used)}},
                            40);
}

// The rectangle of the pixels in which two frames of the given width differ:
// left, right, top and bottom, rows counted from the bottom (BMP order).
std::array<int, 4> differingPixels(const std::string& a, const std::string& b, int width) {
  std::array<int, 4> box = {width, -1, int(a.size()), -1};
  for (size_t i = 0; i < a.size() && i < b.size(); i += 3) {
    if (a[i] == b[i]) continue;
    const int x = int(i / 3 % size_t(width)), y = int(i / 3 / size_t(width));
    box = {std::min(box[0], x), std::max(box[1], x), std::min(box[2], y), std::max(box[3], y)};
  }
  return box;
}

// The widest line the information text can hold, 130 of its widest
// capitals, fits the frame less a margin of 2.5% on either side, centred,
// and lower than a line that fits, about the same middle; at any frame size.
TEST_F(CliTest, TheWidestInformationLineStaysInsideTheFrame) {
  const struct {
    int width, height, used;
    char letter;
  } cases[] = {{480, 204, 180, 'W'}, {480, 204, 180, 'M'}, {1280, 720, 544, 'W'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + c.letter);
    const std::string without = distributorFrame(dir, "", c.width, c.height, c.used);
    const std::string widest =
        distributorFrame(dir, std::string(130, c.letter), c.width, c.height, c.used);
    const std::string fitting =
        distributorFrame(dir, std::string(20, c.letter), c.width, c.height, c.used);
    ASSERT_EQ(widest.size(), size_t(3) * c.width * c.height);
    ASSERT_EQ(without.size(), widest.size());
    const auto [left, right, bottom, top] = differingPixels(widest, without, c.width);
    ASSERT_GE(right, 0) << "no line drawn";
    const int margin = int(c.width * 0.025);
    EXPECT_GE(left, margin);
    EXPECT_LT(right, c.width - margin);
    EXPECT_LE(left, margin + 2);  // narrowed to the margins, not further
    EXPECT_NEAR((left + right) / 2.0, (c.width - 1) / 2.0, 1.0);
    const auto [fitLeft, fitRight, fitBottom, fitTop] = differingPixels(fitting, without, c.width);
    ASSERT_GE(fitRight, 0) << "no line drawn";
    EXPECT_GT(fitLeft, margin + 2);
    EXPECT_LT(top - bottom, fitTop - fitBottom);
    EXPECT_NEAR((top + bottom) / 2.0, (fitTop + fitBottom) / 2.0, 1.0);
  }
}

// Greek and Cyrillic intro lines and crawls at 640 x 272, seeded, compared
// by hash with the committed frames (tests/golden_frames_bitmap_scripts.txt;
// regenerate only on purpose with TITLEGEN_UPDATE_GOLDEN=1). Frame 140 holds
// the intro, frame 300 the crawl.
TEST_F(CliTest, GreekAndCyrillicIntroAndCrawlFramesAreUnchanged) {
  const fs::path golden =
      fs::path(TITLEGEN_SOURCE_DIR) / "tests" / "golden_frames_bitmap_scripts.txt";
  const struct {
    const char *name, *intro, *crawl;
  } texts[] = {
      {"greek", "Στην Αθήνα, ένα πρωί του Μαΐου, η Ψυχή ξύπνησε νωρίς.",
       "ΑΘΗΝΑ, ΑΦΡΟΔΙΤΗ, ΨΥΧΗ, ΞΕΝΟΦΩΝ. Άργος, Έδεσσα, Ήπειρος, Όλυμπος, Ύδρα.\n\n"
       "Η Αφροδίτη και η Ψυχή ταξιδεύουν από την Αθήνα στους Δελφούς· ο Ξενοφών "
       "γράφει. Είναι Μάιος; Ναι. Προϊόν, ΐ ΰ ϊ ϋ."},
      {"cyrillic", "Київ, весна. Ђурђевдан у Љубљани.",
       "МОСКВА ФИЛЬМ. ЖУРНАЛ, ЩУКА, КИЇВ, ЂУРЂЕВДАН, ЉУБЉАНА.\n\n"
       "Съешь же ещё этих мягких французских булок, да выпей чаю. Ґанок, їжак, "
       "єнот, ўсход, џак, ѓавол, ќерка, ѕвезда, Јован, Ћирило, Његош."},
  };
  std::string actual;
  for (const auto& t : texts) {
    for (int frame : {140, 300}) {
      const std::string pixels = goldenProjectFrame(dir,
                                                    {{"Intro", t.intro},
                                                     {"Crawl", t.crawl},
                                                     {"ScreenWidth", "640"},
                                                     {"ScreenHeight", "272"},
                                                     {"ScreenHeightUsed", "272"}},
                                                    frame);
      ASSERT_EQ(pixels.size(), size_t(3) * 640 * 272) << t.name << " " << frame;
      actual += std::string(t.name) + " " + std::to_string(frame) + " " +
                std::to_string(fnv1a(pixels)) + "\n";
    }
  }
  if (std::getenv("TITLEGEN_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << actual;
    GTEST_SKIP() << "golden frames rewritten";
  }
  EXPECT_EQ(actual, readAll(golden));
}

// A letter typed with a combining accent draws as the precomposed letter,
// in a text shown as typed and in one shown in capitals.
TEST_F(CliTest, ALetterAndItsCombiningAccentDrawAsTheComposedLetter) {
  const struct {
    const char *element, *decomposed, *precomposed, *plain;
    int frame;
  } cases[] = {
      {"Title", "Cine E\xCC\x81toile", "Cine \xC3\x89toile", "Cine Etoile", 176},
      {"FilmCompany", "Cafe\xCC\x81", "CAF\xC3\x89", "CAFE", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    const std::string decomposed = goldenProjectFrame(dir, {{c.element, c.decomposed}}, c.frame);
    const std::string precomposed = goldenProjectFrame(dir, {{c.element, c.precomposed}}, c.frame);
    const std::string plain = goldenProjectFrame(dir, {{c.element, c.plain}}, c.frame);
    ASSERT_FALSE(precomposed.empty());
    EXPECT_TRUE(decomposed == precomposed);
    EXPECT_FALSE(plain == precomposed);  // the frame shows the accent
  }
}

// Characters no font of their stage draws are named as a warning on
// stderr, by info and by render; a project the fonts cover gets none.
TEST_F(CliTest, CharactersWithoutAGlyphAreNamedAsAWarning) {
  std::string text = readAll(fs::path(TITLEGEN_SOURCE_DIR) / "tests" / "golden.orvt");
  text.replace(text.find("<Intro>"), 0,
               "<FilmCompany>\xD4\xB4\xD5\x84 \xD5\x96\xD4\xBA\xD4\xBB</FilmCompany>\n  ");
  std::ofstream(dir / "armenian.orvt", std::ios::binary) << text;
  const std::string warning =
      "titlegen: warning: Film company: no glyph for \"\xD4\xB4\" (U+0534), \"\xD5\x84\" "
      "(U+0544), \"\xD5\x96\" (U+0556) and 2 more\n";
  const fs::path golden = fs::path(TITLEGEN_SOURCE_DIR) / "tests" / "golden.orvt";
  for (const std::string& command :
       {std::string("info "), std::string("info --json "),
        "render --quiet --frames 0-0 --out " + quoted(dir) + " "}) {
    const Outcome warned =
        shell("{ " + std::string(TITLEGEN_BINARY) + " " + command + quoted(dir / "armenian.orvt") +
              " 2>&1 >/dev/null; }");
    EXPECT_EQ(warned.status, 0) << command;
    EXPECT_EQ(warned.output, warning) << command;
    const Outcome clean = shell("{ " + std::string(TITLEGEN_BINARY) + " " + command +
                                quoted(golden) + " 2>&1 >/dev/null; }");
    EXPECT_EQ(clean.status, 0) << command;
    EXPECT_EQ(clean.output, "") << command;
  }
}

// `titlegen fonts` lists the installed faces as a project names them; info
// and render say which face each text is drawn in, and warn about a chosen
// face that is not installed.
TEST_F(CliTest, ChosenFacesAreListedNamedAndWarnedAbout) {
  const Outcome listed = run("fonts");
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.output.find("\nDejaVu Serif|Book\t/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf\n"),
            std::string::npos)
      << listed.output;

  std::string text = readAll(fs::path(TITLEGEN_SOURCE_DIR) / "tests" / "golden.orvt");
  text.replace(text.find("</Orvanta>"), 0,
               "  <IntroFont>DejaVu Serif|Book</IntroFont>\r  <CrawlFont>No Such "
               "Family|Bold</CrawlFont>\r");
  std::ofstream(dir / "faces.orvt", std::ios::binary) << text;
  const std::string cache = "XDG_CACHE_HOME=" + quoted(dir / "cache") + " ";
  const std::string warning =
      "titlegen: warning: The font \"No Such Family Bold\" chosen for the crawl cannot be used "
      "(it is not installed); the shipped font is used, and the choice is kept.\n";
  const std::string introLine =
      "face of the intro: DejaVu Serif Book (/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf)\n";
  const std::string crawlLine = "face of the crawl: the shipped font\n";

  const std::string program = cache + TITLEGEN_BINARY + " ";
  const Outcome shown = shell("{ " + program + "info " + quoted(dir / "faces.orvt") + " 2>/dev/null; }");
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.output.find(introLine + crawlLine), std::string::npos) << shown.output;
  EXPECT_NE(shown.output.find("crawlFont        No Such Family|Bold\n"), std::string::npos);
  const struct {
    std::string command, errors;
  } cases[] = {
      {"info ", warning},
      {"info --json ", warning},
      {"render --quiet --frames 0-0 --out " + quoted(dir / "frames") + " ", warning},
      {"render --frames 0-0 --out " + quoted(dir / "frames") + " ", warning},
  };
  fs::create_directories(dir / "frames");
  for (const auto& c : cases) {
    const Outcome warned =
        shell("{ " + program + c.command + quoted(dir / "faces.orvt") + " 2>&1 >/dev/null; }");
    EXPECT_EQ(warned.status, 0) << c.command;
    // Progress lines of a render on a terminal are not written here (no tty).
    EXPECT_EQ(warned.output.substr(0, c.errors.size()), c.errors) << c.command;
  }
  // A render that is not quiet names the faces after its summary.
  const Outcome rendered = shell("{ " + program + "render --frames 0-0 --out " +
                                 quoted(dir / "frames") + " " + quoted(dir / "faces.orvt") +
                                 " 2>&1 >/dev/null; }");
  EXPECT_NE(rendered.output.find(" s\n" + introLine + crawlLine), std::string::npos)
      << rendered.output;
  // The face was baked once, into the cache folder named by XDG_CACHE_HOME.
  EXPECT_EQ(countFiles(dir / "cache" / "titlegen"), 1u);
}

}  // namespace

