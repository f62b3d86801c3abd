// The subcommands of the titlegen program.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "app/render_session.h"

namespace cli {

struct RenderOptions {
  std::string project;  // empty: the built-in sample project
  std::string out;      // empty: the project's destination
  int32_t threads = 0;
  int64_t seed = -1;  // -1: seeded from the system's entropy source
  bool quiet = false;
  std::string format = "bmp";  // frame files: bmp or png
  std::string video;           // one video file instead of frame files
  std::string audio;           // music for the video instead of the project's
  // The project's music settings as the command line changes them.
  std::optional<double> audioOffset, audioFadeIn, audioFadeOut, audioVolume;
  int crf = -1;                // H.264 quality; -1: the default
  // --frames A-B: the first and last frame written; last -1 means the end.
  int64_t firstFrame = 0, lastFrame = -1;
};

// Reads "A-B" (or a single frame "A") into first and last; false when the
// text is not of that form.
bool parseFrameRange(const std::string& text, int64_t& first, int64_t& last);

// Reads a decimal number of seconds or a gain ("2", "0.5", "1e-1"); false
// for anything else, infinities and NaN included.
bool parseMusicNumber(const std::string& text, double& value);

struct InfoOptions {
  std::string project;
  bool json = false;
};

int runRender(const RenderOptions& options);

// Said when a project file has no root element (empty, UTF-16, a 0 byte
// before the root): its values are the defaults.
inline constexpr const char* NoProjectContent =
    "no project content found in the file; the defaults are used.";

// The project named on the command line, or the built-in sample when none
// is; a project that cannot be read is reported on stderr with the reason,
// and one without content is read as the defaults with a warning.
bool readProjectArgument(const std::string& path, session::ProjectSettings& project,
                         bool* foundContent = nullptr);
// Prints a message on stderr; true when there was one.
bool reported(const Message& message);
int runInfo(const InfoOptions& options);

struct FarmOptions {
  std::string project;
  std::string out;        // folder for the two job files
  std::string framesOut;  // empty: the project's destination
  int32_t chunks = 0;
  int32_t threads = 0;
  int64_t seed = -1;      // -1: chosen now and recorded in the job
  std::string binary;     // the titlegen the jobs run (default: this one)
};
int runFarm(const FarmOptions& options);

// Lists the installed faces a project may choose.
int runFonts();
// The face each of the intro and the crawl is drawn in, on out (unless it
// is null), and the warnings of faces that could not be used, on stderr.
void printFaces(FILE* out);

}  // namespace cli
