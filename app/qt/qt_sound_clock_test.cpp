// The sound clock against a real sound server: a private PulseAudio server
// with a null output, started for the test process, whose monitor records
// what the clock played. Qt Multimedia's audio output on this system talks
// to PulseAudio itself (its media back end, chosen by QT_MEDIA_BACKEND, only
// plays and records media files), so PULSE_SERVER decides where it plays.
#include "app/qt/qt_sound_clock.h"
#include "output/wav_testing.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int Rate = video::MusicSource::SampleRate;

// The private server, for the whole test process.
struct SoundServer {
  fs::path dir;
  pid_t pid = -1;
  std::string failure;  // why it could not start, if it did not

  static pid_t spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return child;
  }

  bool start() {
    char pattern[] = "/tmp/titlegen_sound_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return fail("no temporary folder");
    dir = pattern;
    const std::string socket = (dir / "native").string();
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    std::vector<std::string> args = {
        "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
        "--log-target=file:" + (dir / "server.log").string(),
        "-L", "module-null-sink rate=48000",
        "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket};
    pid = spawn(args);
    if (pid < 0) return fail("pulseaudio is not installed");
    for (int i = 0; i < 100; i++) {
      if (std::system("pactl info >/dev/null 2>&1") == 0) return true;
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return fail("pulseaudio exited; see " + (dir / "server.log").string());
      }
      usleep(50000);
    }
    return fail("pulseaudio did not answer within 5 s");
  }
  bool fail(const std::string& why) {
    failure = why;
    return false;
  }
  ~SoundServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (!dir.empty()) fs::remove_all(dir);
  }
};

SoundServer* server = nullptr;

#define REQUIRE_SOUND_SERVER() \
  if (!server->failure.empty()) GTEST_SKIP() << "no sound server: " << server->failure

// Runs the event loop until done() or the time runs out; true when done.
bool runUntil(const std::function<bool()>& done, double seconds) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > seconds * 1000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  return true;
}

void runFor(double seconds) {
  runUntil([] { return false; }, seconds);
}

// A 48 kHz mono WAV of one sine per section: section i (sectionSeconds
// long) sounds frequencies[i], so what is heard tells where it was read.
fs::path writeSectionsWav(const std::vector<double>& frequencies, double sectionSeconds) {
  const fs::path path = server->dir / "sections.wav";
  const int perSection = int(Rate * sectionSeconds);
  std::vector<int16_t> data;
  for (double f : frequencies)
    for (int i = 0; i < perSection; i++)
      data.push_back(int16_t(std::lrint(12000 * std::sin(2 * M_PI * f * i / Rate))));
  wav_testing::writeMonoWav(path, Rate, data);
  return path;
}

// The power of one frequency in the left channel of interleaved stereo.
double goertzel(const std::vector<int16_t>& stereo, double frequency) {
  const double k = 2 * std::cos(2 * M_PI * frequency / Rate);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < stereo.size(); i += 2) {
    const double s = stereo[i] + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

TEST(QtSoundClock, MakesASoundClockWhereThereIsAnOutput) {
  REQUIRE_SOUND_SERVER();
  std::unique_ptr<PlaybackClock> clock = makePlaybackClock();
  EXPECT_NE(dynamic_cast<QtSoundClock*>(clock.get()), nullptr);
}

// Without a device the player gets the steady clock: this runs the test
// program again with a sound server address where nothing listens, since
// the sound output connects once per process.
TEST(QtSoundClock, FallsBackToTheSilentClockWithoutADevice) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PULSE_SERVER", "unix:/nonexistent/titlegen-no-sound");
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"--make-clock"});
  ASSERT_TRUE(child.waitForFinished(20000));
  EXPECT_EQ(child.exitCode(), 0);
  EXPECT_EQ(child.readAllStandardOutput().trimmed().toStdString(), "silent running");
}

// A missing music file says so whichever clock the player has; no music
// is no message.
TEST(QtSoundClock, SettingTheMusicNamesAFileThatCannotBePlayed) {
  REQUIRE_SOUND_SERVER();
  const std::string missing = (server->dir / "missing.wav").string();
  SilentClock silent;
  std::unique_ptr<PlaybackClock> sound = makePlaybackClock();
  ASSERT_NE(dynamic_cast<QtSoundClock*>(sound.get()), nullptr);
  for (PlaybackClock* clock : {static_cast<PlaybackClock*>(&silent), sound.get()}) {
    EXPECT_NE(setPlaybackMusic(*clock, {.path = missing}, -1), std::nullopt);
    EXPECT_EQ(setPlaybackMusic(*clock, {}, -1), std::nullopt);
  }
}

TEST(QtSoundClock, FollowsTheSoundAtRealTimeAndHoldsWhenPaused) {
  REQUIRE_SOUND_SERVER();
  auto clock = makePlaybackClock();
  auto* sound = dynamic_cast<QtSoundClock*>(clock.get());
  ASSERT_NE(sound, nullptr);
  clock->start(3, 1);
  EXPECT_TRUE(sound->playingSound());
  // A new stream on the null output stalls while the output's own long
  // buffer of silence plays out; measure once the sound flows.
  ASSERT_TRUE(runUntil([&] { return clock->seconds() > 4; }, 6)) << clock->seconds();

  using Steady = std::chrono::steady_clock;
  const auto wallStart = Steady::now();
  const double clockStart = clock->seconds();
  double previous = clockStart;
  bool monotonic = true;
  runUntil(
      [&] {
        const double now = clock->seconds();
        monotonic = monotonic && now >= previous;
        previous = now;
        return Steady::now() - wallStart > std::chrono::milliseconds(1500);
      },
      3);
  const double wall = std::chrono::duration<double>(Steady::now() - wallStart).count();
  const double advanced = clock->seconds() - clockStart;
  EXPECT_TRUE(monotonic);
  EXPECT_NEAR(advanced / wall, 1.0, 0.05) << advanced << " s of sound in " << wall << " s";
  // The clock is what was heard, behind what was handed over by the
  // sound buffer (a count of the samples handed over would lead it).
  const double fed = double(sound->feedPosition()) / Rate;
  EXPECT_GT(fed, clock->seconds() + 0.005);

  clock->pause();
  const double paused = clock->seconds();
  EXPECT_FALSE(clock->running());
  runFor(0.3);
  EXPECT_EQ(clock->seconds(), paused);
  EXPECT_NEAR(paused, clockStart + advanced, 0.05);
}

// A device that goes away while playing: the clock goes on from where the
// sound stopped, on the steady clock, so the player never waits on it.
TEST(QtSoundClock, GoesOnSilentlyWhenTheSoundServerDies) {
  REQUIRE_SOUND_SERVER();
  auto clock = makePlaybackClock();
  auto* sound = dynamic_cast<QtSoundClock*>(clock.get());
  ASSERT_NE(sound, nullptr);
  clock->start(1, 1);
  ASSERT_TRUE(runUntil([&] { return clock->seconds() > 1.1; }, 5));
  kill(server->pid, SIGKILL);
  waitpid(server->pid, nullptr, 0);
  server->pid = -1;
  ASSERT_TRUE(runUntil([&] { return !sound->playingSound(); }, 3)) << "the sink kept playing";
  EXPECT_TRUE(clock->running());
  const double before = clock->seconds();
  const auto wallStart = std::chrono::steady_clock::now();
  runFor(0.3);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  EXPECT_NEAR((clock->seconds() - before) / wall, 1.0, 0.1);
  // And the next start does not try the dead sink again.
  clock->start(5, 1);
  EXPECT_FALSE(sound->playingSound());
  EXPECT_TRUE(clock->running());
}

TEST(QtSoundClock, ShuttleSpeedsRunSilentlyOnTheSteadyClock) {
  REQUIRE_SOUND_SERVER();
  auto clock = makePlaybackClock();
  auto* sound = dynamic_cast<QtSoundClock*>(clock.get());
  ASSERT_NE(sound, nullptr);
  for (double speed : {2.0, -4.0}) {
    SCOPED_TRACE(speed);
    clock->start(10, speed);
    EXPECT_FALSE(sound->playingSound());
    EXPECT_TRUE(clock->running());
    const auto wallStart = std::chrono::steady_clock::now();
    runFor(0.3);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    EXPECT_NEAR((clock->seconds() - 10) / wall, speed, 0.1 * std::abs(speed));
  }
}

struct OffsetCase {
  double startSeconds;
  double heard;   // the section's frequency
  double silent;  // the other section's
};

class QtSoundClockOffset : public testing::TestWithParam<OffsetCase> {};

// What plays from a start point is the music of that point: the monitor of
// the null output is recorded while the clock plays.
TEST_P(QtSoundClockOffset, PlaysTheMusicOfTheStartPoint) {
  REQUIRE_SOUND_SERVER();
  const OffsetCase c = GetParam();
  auto clock = makePlaybackClock();
  ASSERT_NE(dynamic_cast<QtSoundClock*>(clock.get()), nullptr);
  const fs::path music = writeSectionsWav({440, 1320}, 2);
  ASSERT_EQ(setPlaybackMusic(*clock, {.path = music.string()}, -1), std::nullopt);

  const fs::path recording = server->dir / "monitor.raw";
  QProcess parec;
  parec.setStandardOutputFile(QString::fromStdString(recording.string()));
  parec.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  parec.start("parec", {"--device=null.monitor", "--format=s16le", "--rate=48000",
                        "--channels=2", "--latency-msec=20"});
  ASSERT_TRUE(parec.waitForStarted(5000));
  runFor(0.2);
  clock->start(c.startSeconds, 1);
  // Stays inside the section of the start point.
  ASSERT_TRUE(runUntil([&] { return clock->seconds() > c.startSeconds + 1.2; }, 6));
  clock->pause();
  runFor(0.3);
  parec.terminate();
  ASSERT_TRUE(parec.waitForFinished(5000));

  std::ifstream in(recording, std::ios::binary);
  std::vector<int16_t> stereo(fs::file_size(recording) / 2);
  in.read(reinterpret_cast<char*>(stereo.data()), std::streamsize(stereo.size() * 2));
  int loud = 0;
  for (size_t i = 0; i < stereo.size(); i += 2) loud += std::abs(stereo[i]) > 6000;
  ASSERT_GT(loud, Rate / 10) << "the null output heard no tone in " << stereo.size() / 2
                             << " samples";
  EXPECT_GT(goertzel(stereo, c.heard), 100 * goertzel(stereo, c.silent));
}

INSTANTIATE_TEST_SUITE_P(Starts, QtSoundClockOffset,
                         testing::Values(OffsetCase{0.5, 440, 1320},
                                         OffsetCase{2.5, 1320, 440}));

}  // namespace

int main(int argc, char** argv) {
  // The child of the no-device test: the clock it gets, and whether it runs.
  if (argc == 2 && std::string(argv[1]) == "--make-clock") {
    QCoreApplication app(argc, argv);
    std::unique_ptr<PlaybackClock> clock = makePlaybackClock();
    clock->start(0, 1);
    QThread::msleep(50);
    const bool runs = clock->running() && clock->seconds() > 0.02;
    std::printf("%s %s\n", dynamic_cast<SilentClock*>(clock.get()) ? "silent" : "sound",
                runs ? "running" : "stopped");
    return 0;
  }
  testing::InitGoogleTest(&argc, argv);
  SoundServer sound;
  server = &sound;
  if (!testing::GTEST_FLAG(list_tests) && !sound.start())
    std::fprintf(stderr, "sound tests skipped: %s\n", sound.failure.c_str());
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
