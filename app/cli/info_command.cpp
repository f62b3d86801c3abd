/*
 * Shows what a project holds and the timeline that follows from it, as JSON or as a plain table,
 * without drawing a frame. Both forms are printed from the same field list and the same stage
 * array, so a field added to the list appears in both. Start-up, settings and crawl layout must
 * come before the frames are counted, in that order.
 */
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/commands.h"
#include "app/farm_job.h"
#include "app/render_session.h"
#include "core/render_driver.h"
#include "core/timeline.h"

namespace cli {

namespace {

// Line breaks shown as the two characters \r, so each value stays on one line.
std::string oneLine(const std::string& s) {
  // Text "A", carriage return, line feed, "B" comes out as the six characters A\r\nB.
  std::string out;
  for (char c : s) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

}  // namespace

// Returns 2 when the project cannot be read and 1 when start-up or the crawl layout fails.
int runInfo(const InfoOptions& options) {
  session::ProjectSettings p;
  bool foundContent = true;
  if (!readProjectArgument(options.project, p, &foundContent)) return 2;
  if (reported(session::startUp({}))) return 1;
  // Kept and not returned: a project with refused settings is still shown, with the problem
  // printed beside its values and exit status 0.
  const Message settingsProblem = session::applyProject(p);
  // The crawl's length decides how long its main stage lasts.
  if (reported(driver::layOutCrawlAndTimeIt())) return 1;
  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(timeline::FramesPerSecond, frames);

  const std::vector<std::pair<const char*, std::string>> fields = {
      {"distributor", p.distributor},     {"distributorInfo", p.distributorInfo},
      {"filmCompany", p.filmCompany},     {"filmCompanyInc", p.filmCompanyInc},
      {"intro", p.intro},                 {"title", p.title},
      {"crawl", p.crawl},                 {"screen", p.screen},
      {"starfieldAuto", p.starfieldAuto}, {"width", p.width},
      {"height", p.height},               {"heightUsed", p.heightUsed},
      {"frameRate", p.frameRate},         {"frameRateFps", p.frameRateFps},
      {"destination", p.destination},     {"starfield", p.starfield}};

  if (options.json) {
    std::printf("{\n  \"projectContentFound\": %s,\n  \"project\": {\n",
                foundContent ? "true" : "false");
    // JSON allows no comma after the last member, so the last field goes without one; the stage
    // list below does the same at stage 22.
    for (size_t i = 0; i < fields.size(); i++)
      std::printf("    %s: %s%s\n", farm::yamlQuoted(fields[i].first).c_str(),
                  farm::yamlQuoted(fields[i].second).c_str(), i + 1 < fields.size() ? "," : "");
    std::printf("  },\n  \"settingsError\": %s,\n",
                settingsProblem ? farm::yamlQuoted(*settingsProblem).c_str() : "null");
    std::printf("  \"framesPerSecond\": %.6g,\n  \"stages\": [\n", timeline::FramesPerSecond);
    // Stages 0 to 22 are listed. Entry 23 is the end mark, and its first frame equals the number
    // of frames before it, which is why it serves as the total below.
    for (int s = 0; s < 23; s++)
      std::printf("    {\"stage\": %d, \"duration\": %.6f, \"firstFrame\": %lld, "
                  "\"frameCount\": %lld}%s\n",
                  s, frames[s].duration, (long long)frames[s].firstFrame,
                  (long long)frames[s].frameCount, s < 22 ? "," : "");
    std::printf("  ],\n  \"totalFrames\": %lld,\n  \"totalSeconds\": %.6f\n}\n",
                (long long)frames[23].firstFrame, timeline::SequenceTotalTime);
    return 0;
  }
  // Goes to stdout as part of the listing, in addition to the warning readProjectArgument has put
  // on stderr.
  if (!foundContent) std::printf("No project content was found in the file; these are the defaults.\n\n");
  for (const auto& [name, value] : fields)
    std::printf("%-16s %s\n", name, oneLine(value).c_str());
  if (settingsProblem) std::printf("\nsettings error: %s\n", settingsProblem->c_str());
  std::printf("\nframe rate %.6g fps\n\nstage  duration (s)  first frame  frames\n",
              timeline::FramesPerSecond);
  for (int s = 0; s < 23; s++)
    std::printf("%5d  %12.5f  %11lld  %6lld\n", s, frames[s].duration,
                (long long)frames[s].firstFrame, (long long)frames[s].frameCount);
  std::printf("total  %12.5f  %11s  %6lld\n", timeline::SequenceTotalTime, "",
              (long long)frames[23].firstFrame);
  return 0;
}

}  // namespace cli
