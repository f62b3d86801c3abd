#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/cli/commands.h"
#include "app/missing_glyphs.h"
#include "app/headless/headless_toolkit.h"
#include "app/render_output.h"
#include "app/render_progress.h"
#include "app/render_session.h"
#include "core/render_driver.h"
#include "core/timeline.h"

namespace cli {

namespace {

const char* const StageNames[] = {
    "black",         "distributor in", "distributor",  "distributor out", "black",
    "film co in",    "film co",        "film co glow", "film co glow",    "film co glow",
    "film co out",   "black",          "intro in",     "intro",           "intro out",
    "black",         "title",          "title, crawl", "title out",       "crawl",
    "crawl",         "crawl out",      "stars",        "end"};

// Only the frames of the range are left to draw.
void keepRangeOnly(timeline::StageFrames frames[timeline::StageCount]) {
  const int64_t first = driver::RangeFirstFrame;
  const int64_t end = driver::RangeLastFrame < 0 ? frames[23].firstFrame : driver::RangeLastFrame + 1;
  for (int s = 0; s < timeline::StageCount; s++) {
    const int64_t from = std::max(frames[s].firstFrame, first);
    const int64_t to = std::min(frames[s].firstFrame + frames[s].frameCount, end);
    frames[s].frameCount = std::max<int64_t>(0, to - from);
  }
}

// Progress on one terminal line: frame, the stage of the frame just
// written, frames per second and the time left.
class Progress {
 public:
  explicit Progress(bool shown) : shown(shown), start(Clock::now()), previous(start) {}

  void frame(int32_t written, int32_t stage, int64_t total) {
    const auto now = Clock::now();
    if (!estimate) {
      timeline::StageFrames frames[timeline::StageCount];
      timeline::countFrames(timeline::FramesPerSecond, frames);
      keepRangeOnly(frames);
      estimate.emplace(frames);
    }
    estimate->frameWritten(stage, std::chrono::duration<double>(now - previous).count());
    previous = now;
    if (!shown) return;
    if (now - lastShown < std::chrono::milliseconds(100) && written < total) return;
    lastShown = now;
    const double seconds = std::chrono::duration<double>(now - start).count();
    const double fps = seconds > 0 ? (written - driver::RangeFirstFrame) / seconds : 0;
    const double left = estimate->secondsLeft();
    char leftText[32] = "--:--";
    if (left >= 0)
      std::snprintf(leftText, sizeof leftText, "%d:%02d", int(left) / 60, int(left) % 60);
    std::fprintf(stderr, "\r\033[Kframe %d/%lld  stage %d (%s)  %.1f fps  %s left", written,
                 (long long)total, stage, StageNames[stage], fps, leftText);
  }
  void end() {
    if (shown) std::fputs("\n", stderr);
  }
  double elapsed() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

 private:
  using Clock = std::chrono::steady_clock;
  bool shown;
  Clock::time_point start, previous, lastShown{};
  std::optional<progress::RenderEstimate> estimate;  // made once the crawl's length is known
};

// The stop signal received during the render, or 0. Set by the handler only.
volatile std::sig_atomic_t StopSignal = 0;

void noteStopSignal(int signal) { StopSignal = signal; }

// SIGINT and SIGTERM stop the render between frames; a second one ends the
// program at once, which still leaves no damaged frame file. Reads and writes
// they interrupt go on (a project coming through a pipe is read whole).
void catchStopSignals() {
  struct sigaction action {};
  action.sa_handler = noteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int64_t totalFrames() {
  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(timeline::FramesPerSecond, frames);
  return frames[23].firstFrame;
}

// The range is checked against the sequence's length before anything is
// written; the driver's own check would only stop the render. Returns the
// exit status of a refusal, 0 when the range is good.
int checkFrameRangeArgument(const RenderOptions& options) {
  driver::RangeFirstFrame = int32_t(options.firstFrame);
  driver::RangeLastFrame = int32_t(options.lastFrame);
  if (options.firstFrame == 0 && options.lastFrame < 0) return 0;
  if (reported(driver::layOutCrawlAndTimeIt())) return 1;
  return reported(driver::checkFrameRange(options.firstFrame, options.lastFrame)) ? 2 : 0;
}

}  // namespace

bool parseFrameRange(const std::string& text, int64_t& first, int64_t& last) {
  auto number = [](const std::string& digits, int64_t& value) {
    if (digits.empty() || digits.size() > 9) return false;
    for (char c : digits)
      if (c < '0' || c > '9') return false;
    value = std::stoll(digits);
    return true;
  };
  const size_t dash = text.find('-');
  if (dash == std::string::npos) return number(text, first) && number(text, last);
  return number(text.substr(0, dash), first) && number(text.substr(dash + 1), last);
}

bool parseMusicNumber(const std::string& text, double& value) {
  double read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(read))
    return false;
  value = read;
  return true;
}

int runRender(const RenderOptions& options) {
  // From the first moment: a stop while the render is set up ends it before
  // its output is created, as cleanly as one during the render.
  catchStopSignals();
  session::ProjectSettings project;
  if (!readProjectArgument(options.project, project)) return 2;
  session::StartOptions start;
  start.fixedSeed = options.seed >= 0;
  start.seed = uint32_t(options.seed);
  start.threads = options.threads;
  if (reported(session::startUp(start))) return 1;
  if (reported(session::applyProject(project))) return 2;
  printFaces(nullptr);  // the warnings now, the faces with the summary
  for (const std::string& warning : glyphs::missingGlyphWarnings())
    std::fprintf(stderr, "titlegen: warning: %s\n", warning.c_str());
  if (const int refused = checkFrameRangeArgument(options)) return refused;
  session::OutputChoice choice;
  choice.png = options.format == "png";
  choice.video = options.video;
  // A frames render has no music: the project's is left alone.
  choice.music = project.music;
  if (!options.audio.empty()) choice.music.path = options.audio;
  if (options.audioOffset) choice.music.offset = *options.audioOffset;
  if (options.audioFadeIn) choice.music.fadeIn = *options.audioFadeIn;
  if (options.audioFadeOut) choice.music.fadeOut = *options.audioFadeOut;
  if (options.audioVolume) choice.music.volume = *options.audioVolume;
  choice.crf = options.crf;
  if (reported(session::checkOutput(choice))) return 2;
  // A video goes to its file; the driver's destination is then the file.
  const std::string folder = !options.video.empty() ? options.video
                             : options.out.empty()  ? project.destination
                                                    : options.out;
  const Message stopped = "Render stopped.";
  std::unique_ptr<output::FrameOutput> output;
  if (StopSignal == 0 && reported(session::installOutput(choice, output))) return 1;

  HeadlessToolkit toolkit;
  toolkit.printAlerts = false;
  Progress progress(!options.quiet && isatty(STDERR_FILENO));
  int64_t total = 0;
  Message rendered = stopped;
  if (StopSignal == 0)  // else the stop came while the output was being opened
    rendered = session::renderSequence(
        toolkit, folder,
        [&](int32_t written, int32_t stage) {
          if (total == 0) total = totalFrames();  // after the crawl has set its duration
          if (options.lastFrame >= 0) total = options.lastFrame + 1;
          progress.frame(written, stage, total);
        },
        [] { return StopSignal != 0; });
  progress.end();
  // The driver completes the output after the last frame; asking again costs
  // nothing and keeps a finished render from ever losing its video.
  const Message failure = rendered || !output ? rendered : output->complete();
  session::removeOutput(output);  // an unfinished video is deleted here
  if (StopSignal != 0 && failure) {
    if (failure != stopped)
      std::fprintf(stderr, "titlegen: %s\n", failure->c_str());
    if (!options.video.empty())
      std::fprintf(stderr, "titlegen: Render stopped. No video written.\n");
    else
      std::fprintf(stderr, "titlegen: Render stopped. %d frames written to %s.\n",
                   session::framesWritten(), folder.c_str());
    return 128 + StopSignal;
  }
  if (failure) {
    std::fprintf(stderr, "titlegen: %s\n", failure->c_str());
    return 1;
  }
  if (!options.quiet) {
    std::fprintf(stderr, "titlegen: wrote %lld frames to %s in %.1f s\n",
                 (long long)(total - options.firstFrame), folder.c_str(), progress.elapsed());
    printFaces(stderr);
  }
  return 0;
}

}  // namespace cli
