// Two renders into one folder, run as real processes: one that would write
// frames another is writing is refused at once and spoils nothing, renders
// of separate frames share the folder, and a render whose folder is renamed
// goes on writing into it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/program_testing.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using program_testing::Outcome;
using program_testing::quoted;
using program_testing::readAll;
using program_testing::run;

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> contentsOf(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename()] = readAll(entry.path());
  return files;
}

// A render in the background, held still in the middle of its frames: it
// has taken its folder and written frame 1, and more are to come.
class PausedRender {
 public:
  // Starts `titlegen render` with the arguments; false (with the reason in
  // `why`) if it could not be caught before its end.
  bool start(const std::vector<std::string>& arguments, const fs::path& firstFrame,
             const fs::path& log, std::string& why) {
    // A render this small is quick: should one end before it is caught, it
    // is started again, since what is tested needs one that is still going.
    for (int attempt = 0; attempt < 5; attempt++) {
      fs::remove(firstFrame);
      if (!spawn(arguments, log)) {
        why = "could not start the program";
        return false;
      }
      while (!fs::exists(firstFrame)) {
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      ::kill(pid, SIGSTOP);
      int seen = 0;
      if (::waitpid(pid, &seen, WUNTRACED) == pid && WIFSTOPPED(seen)) return true;
      status = seen;
      why = "it ended before it was caught: " + readAll(log);
      for (const auto& entry : fs::directory_iterator(firstFrame.parent_path()))
        fs::remove_all(entry.path());
    }
    pid = -1;
    return false;
  }
  // Lets it go on and waits for its end; its exit status.
  int finish() {
    ::kill(pid, SIGCONT);
    int seen = 0;
    ::waitpid(pid, &seen, 0);
    pid = -1;
    return WIFEXITED(seen) ? WEXITSTATUS(seen) : -1;
  }
  ~PausedRender() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

 private:
  bool spawn(const std::vector<std::string>& arguments, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words = {TITLEGEN_BINARY, "render"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const bool started =
        posix_spawn(&pid, TITLEGEN_BINARY, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) pid = -1;
    return started;
  }
  pid_t pid = -1;
  int status = 0;
};

class FolderLockTest : public ::testing::Test {
 protected:
  // The reference frames, from single renders with the same seed.
  static void SetUpTestSuite() {
    root = fs::temp_directory_path() / ("titlegen_lock_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    program_testing::writeTestProject(root / "p.orvt", {});
    for (const char* format : {"bmp", "png"}) {
      const fs::path out = root / (std::string("single-") + format);
      fs::create_directories(out);
      const Outcome r = run("render -q --seed 5 --format " + std::string(format) + " " +
                            quoted(root / "p.orvt") + " --out " + quoted(out));
      ASSERT_EQ(r.status, 0) << r.output;
      singles[format] = contentsOf(out);
    }
  }
  static void TearDownTestSuite() { fs::remove_all(root); }

  void SetUp() override {
    dir = root / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "f");
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> renderArguments(const std::string& format, const fs::path& out,
                                           const std::string& frames = "") const {
    std::vector<std::string> a = {"-q", "--seed", "5", "--format", format,
                                  (root / "p.orvt").string(), "--out", out.string()};
    if (!frames.empty()) a.insert(a.end(), {"--frames", frames});
    return a;
  }
  static std::string commandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& a : arguments) line += " " + program_testing::quoted(a);
    return "render" + line;
  }

  static inline fs::path root;
  static inline std::map<std::string, std::map<std::string, std::string>> singles;
  fs::path dir;
};

TEST_F(FolderLockTest, ASecondRenderOfTheSameFramesIsRefusedAtOnceAndSpoilsNothing) {
  const struct {
    std::string first, second, secondFrames;
  } cases[] = {
      {"bmp", "bmp", ""},
      {"bmp", "png", "100-110"},  // another format, some of the same frames
      {"png", "bmp", ""},
  };
  for (const auto& c : cases) {
    const fs::path out = dir / "f";
    const std::string extension = "." + c.first;
    PausedRender first;
    std::string why;
    ASSERT_TRUE(first.start(renderArguments(c.first, out), out / ("Frame0000000001" + extension),
                            dir / "log", why))
        << why;
    const auto before = contentsOf(out);

    const Outcome second = run(commandLine(renderArguments(c.second, out, c.secondFrames)));
    EXPECT_EQ(second.status, 1) << c.second << "\n" << second.output;
    EXPECT_EQ(second.output, "titlegen: Another render is writing into the folder \u201C" +
                                 out.string() +
                                 "\u201D.  Wait until it has finished, or choose another "
                                 "destination.\n")
        << c.first << " then " << c.second;
    EXPECT_TRUE(contentsOf(out) == before) << "the refused render touched the folder";

    EXPECT_EQ(first.finish(), 0) << readAll(dir / "log");
    const auto frames = contentsOf(out);
    EXPECT_EQ(frames.size(), singles[c.first].size()) << c.first << " then " << c.second;
    EXPECT_TRUE(frames == singles[c.first]) << "the first render's files are not a single render's";
    fs::remove_all(out);
    fs::create_directories(out);
  }
}

// A farm's chunks render separate frames of one sequence into one folder at
// the same time.
TEST_F(FolderLockTest, RendersOfSeparateFramesShareTheFolder) {
  const fs::path out = dir / "f";
  PausedRender first;
  std::string why;
  ASSERT_TRUE(first.start(renderArguments("bmp", out, "0-349"), out / "Frame0000000001.bmp",
                          dir / "log", why))
      << why;
  const int64_t last = int64_t(singles["bmp"].size()) - 1;
  const Outcome rest = run(commandLine(renderArguments("bmp", out, "350-" + std::to_string(last))));
  EXPECT_EQ(rest.status, 0) << rest.output;
  EXPECT_EQ(first.finish(), 0) << readAll(dir / "log");
  EXPECT_TRUE(contentsOf(out) == singles["bmp"]) << "the two halves are not the whole render";
}

// The render goes on in its folder under the new name, and leaves nothing
// under the old one.
TEST_F(FolderLockTest, ARenderWhoseFolderIsRenamedFinishesThere) {
  for (const std::string format : {"bmp", "png"}) {
    const fs::path out = dir / "f", moved = dir / "moved";
    PausedRender render;
    std::string why;
    ASSERT_TRUE(render.start(renderArguments(format, out), out / ("Frame0000000001." + format),
                             dir / "log", why))
        << why;
    fs::rename(out, moved);
    EXPECT_EQ(render.finish(), 0) << readAll(dir / "log");
    EXPECT_FALSE(fs::exists(out)) << format;
    EXPECT_TRUE(contentsOf(moved) == singles[format]) << format << ": not a single render's files";
    fs::remove_all(moved);
    fs::create_directories(out);
  }
}

}  // namespace
