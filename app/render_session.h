// A session without windows: the one-time start-up, a project's texts and
// settings applied to the render globals, and a full render driven through
// the headless toolkit. Used by `titlegen render`, `titlegen info`, the
// benchmark and the end-to-end tests.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/message.h"
#include "output/music_settings.h"

class HeadlessToolkit;

namespace session {

// The sixteen values of a project, as UTF-8 texts the way the control
// window shows them, and its music.
struct ProjectSettings {
  std::string distributor, distributorInfo, filmCompany, filmCompanyInc, intro, title, crawl;
  std::string screen = "0", starfieldAuto = "1";
  std::string width = "320", height = "136", heightUsed = "136";
  std::string frameRate = "0", frameRateFps = "24";
  std::string destination, starfield;
  video::MusicSettings music;
  // The faces chosen for the intro and the crawl, "Family|Style"; empty for
  // the shipped fonts.
  std::string introFont, crawlFont;
};

// The built-in sample project.
ProjectSettings sampleProject();

struct StartOptions {
  bool fixedSeed = false;
  uint32_t seed = 0;
  int32_t threads = 0;  // 0: one worker per processor
};

// Builds the tables, fonts, starfield and frame image once. A message means
// the program cannot go on.
Message startUp(const StartOptions& options);

// Copies the texts into the stage copies and the starfield choice, checks
// the settings and applies those that pass: the frame rate, and the frame
// size when its three fields pass, and the faces chosen for the intro and the
// crawl (a face that cannot be used leaves the shipped font and a warning in
// fonts::fontWarnings()). Returns the first failing message.
Message applyProject(const ProjectSettings& project);

// Renders the whole sequence into the folder. onFrame is called after each
// written frame with its number and stage. stopRequested, when given, is
// asked between steps of the run loop; once it answers true the render is
// stopped as the Stop button stops it (the frame in flight is finished) and
// "Render stopped." is returned. Otherwise returns the message that stopped
// the render, none when every frame was written.
Message renderSequence(HeadlessToolkit& toolkit, const std::string& folder,
                       const std::function<void(int32_t frame, int32_t stage)>& onFrame,
                       const std::function<bool()>& stopRequested = nullptr);

// Frames completely written by the last render.
int32_t framesWritten();

}  // namespace session

namespace session {

// What reading a project file found besides its values.
struct ProjectReadOutcome {
  bool foundContent = false;  // the file has the root element
  std::string reason;         // the system's reason when the file could not be read
};

// Reads a project file into settings texts (defaults for what is missing).
// A music value that is no number, or out of range, is refused with a
// message naming it; the other values are read all the same.
Message readProject(const std::string& path, ProjectSettings& project,
                    ProjectReadOutcome* outcome = nullptr);

// The project file's document for the settings: the music's elements only
// for the values that differ from their defaults.
std::string projectDocument(const ProjectSettings& project);

// Writes projectDocument through project::writeProjectFile.
Message writeProject(const std::string& path, const ProjectSettings& project);

}  // namespace session
