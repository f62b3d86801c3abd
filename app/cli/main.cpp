// titlegen: without arguments it opens the windows; `titlegen render`
// renders a project headless, `titlegen info` shows what a project holds.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/cli/commands.h"
#include "app/qt/qt_desktop.h"
#include "app/qt/qt_image_decoder.h"

int main(int argc, char** argv) {
  CLI::App app{
      "titlegen renders a film-style opening title sequence, frame by frame, as numbered "
      "24-bit BMP files (Frame0000000000.bmp ...) that other tools join into a movie."};
  app.set_version_flag("--version", "titlegen " TITLEGEN_VERSION);
  app.require_subcommand(0, 1);
  std::string desktopProject;
  app.add_option("project", desktopProject, "Project file (.orvt) to open in the windows");

  cli::RenderOptions render;
  CLI::App* renderCommand = app.add_subcommand(
      "render", "Render the whole sequence without windows (no display needed).");
  renderCommand->add_option("project", render.project,
                            "Project file (.orvt); without one the built-in sample is used");

  renderCommand
      ->add_option("--out,-o", render.out,
                   "Folder for the frame files (default: the project's destination)")
      ->check(CLI::Validator(
          [](std::string& folder) {
            return folder.empty() ? std::string("no folder named (without --out the frames go "
                                                "to the project's destination)")
                                  : std::string();
          },
          "FOLDER"));
  renderCommand->add_option("--threads,-j", render.threads,
                            "Worker threads (default: one per processor)")
      ->check(CLI::Range(1, 1024));
  renderCommand->add_option("--seed", render.seed,
                            "Seed the random starfield with N so that a render can be "
                            "reproduced exactly (default: fresh randomness)")
      ->check(CLI::Range(int64_t(0), int64_t(4294967295LL)));
  renderCommand->add_flag("--quiet,-q", render.quiet, "Show no progress");

  cli::InfoOptions info;
  CLI::App* infoCommand = app.add_subcommand(
      "info", "Print a project's texts and settings and the timeline they give.");
  infoCommand->add_option("project", info.project,
                          "Project file (.orvt); without one the built-in sample is used");

  infoCommand->add_flag("--json", info.json, "Print as JSON");

  const char* exitStatus =
      "Exit status: 0 when every frame was written; 1 when the render failed; 2 when the\n"
      "command line, the project or its settings were refused; 130 or 143 when SIGINT or\n"
      "SIGTERM stopped the render.";
  app.footer(exitStatus);
  renderCommand->footer(exitStatus);
  infoCommand->footer(
      "Exit status: 0 when the project was shown; 1 when start-up failed; 2 when the command\n"
      "line or the project was refused.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version end well; any other refusal of the command line is 2.
    return app.exit(e) == 0 ? 0 : 2;
  }
  // Custom starfield images are read with Qt's image reader; no display is needed.
  qtimage::installQtImageDecoder();

  if (*renderCommand) return cli::runRender(render);
  if (*infoCommand) return cli::runInfo(info);
  return qtui::runDesktop(argc, argv, desktopProject);
}
