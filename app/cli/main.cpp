// titlegen: without arguments it opens the windows; `titlegen render`
// renders a project headless, `titlegen info` shows what a project holds.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>

#include "app/cli/commands.h"
#include "app/qt/qt_desktop.h"
#include "app/qt/qt_image_decoder.h"
#include "output/music_settings.h"

// Declares the whole command line, parses it once and hands the filled options to one run
// function, whose return value becomes the exit status. The options hold references to the local
// strings and structs here, so those must stay alive until the parse is over. A field that was not
// typed keeps its initial value, which the run functions read as "not given". Refusals by the
// checks end the program before any run function starts, so these may rely on the ranges set here.
int main(int argc, char** argv) {
  CLI::App app{
      "titlegen renders a film-style opening title sequence, frame by frame, as numbered "
      "24-bit BMP files (Frame0000000000.bmp ...) or PNG files that other tools join into a "
      "movie, or straight into one video file."};
  app.set_version_flag("--version", "titlegen " TITLEGEN_VERSION);
  // Zero subcommands are accepted because that is how the windows are opened; two in one command
  // are refused.
  app.require_subcommand(0, 1);
  std::string desktopProject;
  app.add_option("project", desktopProject, "Project file (.orvt) to open in the windows");
  // -1 lies outside the range the option accepts, so it can only mean that no seed was typed. 0 is
  // a real seed.
  int64_t desktopSeed = -1;
  app.add_option("--seed", desktopSeed,
                 "Seed the windows' random pictures from N, so that they show what "
                 "`titlegen render --seed N` renders (default: fresh randomness)")
      ->check(CLI::Range(int64_t(0), int64_t(4294967295LL)));

  cli::RenderOptions render;
  CLI::App* renderCommand = app.add_subcommand(
      "render", "Render the whole sequence without windows (no display needed).");
  renderCommand->add_option("project", render.project,
                            "Project file (.orvt); without one the built-in sample is used");

  // An empty folder has to be refused here, since runRender reads an empty render.out as no --out
  // at all and would write to the project's destination instead.
  CLI::Option* outOption =
      renderCommand->add_option("--out,-o", render.out,
                   "Folder for the frame files (default: the project's destination)")
      ->check(CLI::Validator(
          [](std::string& folder) {
            return folder.empty() ? std::string("no folder named (without --out the frames go "
                                                "to the project's destination)")
                                  : std::string();
          },
          "FOLDER"));
  // The lower bound of 1 keeps 0, the field's initial value, as the mark of no choice.
  renderCommand->add_option("--threads,-j", render.threads,
                            "Worker threads (default: one per processor the process may use: its CPU "
                            "affinity, capped by its cgroup's CPU quota)")
      ->check(CLI::Range(1, 1024));
  // The upper bound is the largest 32-bit unsigned value, so runRender's cast to uint32_t loses
  // nothing. With the initial -1 it leaves fixedSeed false.
  renderCommand->add_option("--seed", render.seed,
                            "Seed the random pictures (the starfield, the film company's "
                            "sparkles and metal stripes) from N, so that the whole render "
                            "can be reproduced exactly (default: fresh randomness)")
      ->check(CLI::Range(int64_t(0), int64_t(4294967295LL)));
  renderCommand->add_flag("--quiet,-q", render.quiet, "Show no progress");
  // The check matters because runRender only compares the text with "png"; without it a mistyped
  // format would quietly give BMP files.
  CLI::Option* formatOption =
      renderCommand
          ->add_option("--format", render.format,
                       "Frame files: bmp (24-bit, the default) or png (8-bit RGB, the same "
                       "pixels, smaller)")
          ->check(CLI::IsMember({"bmp", "png"}));
  // The pointer is kept because the options below name this one in needs() and excludes(). The
  // file name is not examined here; runRender passes it to session::checkOutput, and a refusal
  // there also ends with 2.
  CLI::Option* videoOption = renderCommand->add_option(
      "--video", render.video,
      "Write one video file instead of frame files: .mp4 (H.264), .mov (ProRes 422 HQ) or "
      ".mkv (FFV1, lossless). An .mp4 render takes about 1.1 GB of memory at 1920 x 1080 "
      "and 3.8 GB at 3840 x 2160, nearly all of it the H.264 encoder's own; an .mkv render "
      "about 0.8 GB and 1.6 GB, most of it FFV1's");
  renderCommand
      ->add_option("--crf", render.crf,
                   "H.264 quality for an .mp4 video, 0 (best) to 51 (smallest); the default, "
                   "17, is visually lossless")
      ->check(CLI::Range(0, 51))
      ->needs(videoOption);
  // Only the path of the music is replaced. The project's offset, fades and volume still apply to
  // the new file unless their own options are given.
  renderCommand
      ->add_option("--audio", render.audio,
                   "Music to put in the video instead of the project's, cut or padded with "
                   "silence to its length (a frames render has no music)")
      ->needs(videoOption);
  // The music's settings: each one given replaces the project's.
  auto musicOption = [&](const char* name, std::optional<double>& value, const char* help,
                         double highest, const char* expected) {
    renderCommand
        ->add_option_function<std::string>(
            name,
            [&value](const std::string& text) {
              double number = 0;
              // The result can be ignored because the check below has already accepted the same
              // text before this callback runs.
              cli::parseMusicNumber(text, number);
              value = number;
            },
            help)
        ->check(CLI::Validator(
            [highest, expected](std::string& text) {
              double number = 0;
              // Both ends are allowed. "-1" and "1e10" are numbers to parseMusicNumber, yet they
              // are refused here, the second because it exceeds even the 1e9 allowed for seconds.
              return cli::parseMusicNumber(text, number) && number >= 0 && number <= highest
                         ? std::string()
                         : std::string(expected);
            },
            ""))
        ->type_name(highest == video::MaxMusicVolume ? "G" : "S")
        ->needs(videoOption);
  };
  // About 31 years in seconds, so in practice only the lower bound of 0 matters for the three
  // lengths.
  const double anyLength = 1e9;
  const char* seconds = "expected a number of seconds, 0 or more, such as 2.5";
  musicOption("--audio-offset", render.audioOffset,
              "Start the music S seconds into its file (default: the project's, else 0)",
              anyLength, seconds);
  musicOption("--audio-fade-in", render.audioFadeIn,
              "Fade the music in over its first S seconds (default: the project's, else 0)",
              anyLength, seconds);
  musicOption("--audio-fade-out", render.audioFadeOut,
              "Fade the music out over the sequence's last S seconds (default: the "
              "project's, else 2)",
              anyLength, seconds);
  // Passing MaxMusicVolume as the bound is also what makes musicOption show the value as G, a
  // gain, instead of S, seconds.
  musicOption("--audio-volume", render.audioVolume,
              "The music's level as a gain from 0 (silent) to 1, the file's own level "
              "(default: the project's, else 1)",
              video::MaxMusicVolume,
              "expected a gain from 0 (silent) to 1 (the file's own level), such as 0.8");
  // A video goes to the single file it names, and runRender takes that name before looking at
  // --out. The default "bmp" in render.format does not count as a typed --format, so --video alone
  // passes.
  videoOption->excludes(formatOption)->excludes(outOption);
  // One option fills two fields: "1000-1099" gives 1000 and 1099, which is 100 frames, and "250"
  // gives 250 for both. Whether the frames exist is checked in runRender, once the crawl is laid
  // out and the sequence's length is known.
  renderCommand->add_option_function<std::string>(
          "--frames",
          [&render](const std::string& text) {
            cli::parseFrameRange(text, render.firstFrame, render.lastFrame);
          },
          "Write only frames A to B (numbered as in the whole sequence; see titlegen info), "
          "drawn exactly as a whole render with the same seed draws them; a video of them "
          "has the music those frames have in the whole sequence")
      ->check(CLI::Validator(
          [](std::string& text) {
            // Parsed into locals, since parseFrameRange may set the first number before it fails
            // on the second, as with "5-".
            int64_t first, last;
            return cli::parseFrameRange(text, first, last)
                       ? std::string()
                       : std::string("expected a frame range A-B, such as 1000-1099");
          },
          "A-B"));

  cli::InfoOptions info;
  CLI::App* infoCommand = app.add_subcommand(
      "info", "Print a project's texts and settings and the timeline they give.");
  infoCommand->add_option("project", info.project,
                          "Project file (.orvt); without one the built-in sample is used");

  // In this mode runInfo keeps the lines about the faces off stdout, so that only JSON appears
  // there; warnings go to stderr either way.
  infoCommand->add_flag("--json", info.json, "Print as JSON");

  cli::FarmOptions farm;
  CLI::App* farmCommand = app.add_subcommand(
      "farm", "Write a cluster job that renders a project in chunks of frames: a Slurm array "
              "script and an Open Job Description template.");
  // Required here, unlike for render and info, because the job files record the project's path for
  // the tasks to open.
  farmCommand->add_option("project", farm.project, "Project file (.orvt)")->required();
  // Slurm takes array indices up to 1000 unless told otherwise; a thousand
  // chunks at most keep a job within that.
  farmCommand->add_option("--chunks", farm.chunks, "Number of chunks, one task each (1 to 1000)")
      ->required()
      ->check(CLI::Range(1, 1000));
  farmCommand->add_option("--out,-o", farm.out, "Folder for the job files")->required();
  // When this is left out and the project names no destination either, runFarm refuses with 2.
  farmCommand->add_option("--frames-out", farm.framesOut,
                          "Folder the tasks write the frames to (default: the project's "
                          "destination)");
  farmCommand->add_option("--seed", farm.seed,
                          "Seed of the random pictures every chunk draws (default: chosen "
                          "now and written into the job)")
      ->check(CLI::Range(int64_t(0), int64_t(4294967295LL)));
  farmCommand->add_option("--threads,-j", farm.threads,
                          "Worker threads of each task, asked of Slurm as --cpus-per-task (default: one per "
                          "processor the scheduler gives the task)")
      ->check(CLI::Range(1, 1024));
  // A typed path is made absolute against the current folder, not looked up in PATH: a bare
  // "titlegen" means the file of that name here.
  farmCommand->add_option("--titlegen", farm.binary,
                          "The titlegen program the nodes run (default: this one)");
  farmCommand->footer(
      "Exit status: 0 when both job files were written; 1 when start-up or writing failed; 2\n"
      "when the command line or the project was refused.");

  CLI::App* fontsCommand = app.add_subcommand(
      "fonts", "List the installed faces the intro and the crawl can be drawn in, as "
               "family|style.");
  fontsCommand->footer("Exit status: 0 when faces were listed; 1 when none is installed.");

  // 130 and 143 are 128 plus the signal's number, 2 for SIGINT and 15 for SIGTERM, as runRender
  // returns them.
  const char* exitStatus =
      "Exit status: 0 when every frame was written; 1 when the render failed; 2 when the\n"
      "command line, the project or its settings were refused; 130 or 143 when SIGINT or\n"
      "SIGTERM stopped the render. A video's format or music that is refused counts as the\n"
      "command line (2); a video file that cannot be written, as a failed render (1).";
  app.footer(exitStatus);
  renderCommand->footer(exitStatus);
  infoCommand->footer(
      "Exit status: 0 when the project was shown; 1 when start-up failed; 2 when the command\n"
      "line, the project or its settings were refused (settings that render refuses give no\n"
      "timeline).");

  try {
    // The checks and callbacks above run inside this call. Help and version requests leave it by
    // exception too, with an exit code of 0.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version end well; any other refusal of the command line is 2.
    return app.exit(e) == 0 ? 0 : 2;
  }
  // Custom starfield images are read with Qt's image reader; no display is needed.
  qtimage::installQtImageDecoder();

  // A subcommand tests true when it was on the command line. At most one can be, so the order of
  // these tests does not matter.
  if (*renderCommand) return cli::runRender(render);
  if (*infoCommand) return cli::runInfo(info);
  if (*farmCommand) return cli::runFarm(farm);
  if (*fontsCommand) return cli::runFonts();
  // Reached only without a subcommand. An empty optional asks for fresh randomness.
  std::optional<uint32_t> seed;
  if (desktopSeed >= 0) seed = uint32_t(desktopSeed);
  return qtui::runDesktop(argc, argv, desktopProject, seed);
}
