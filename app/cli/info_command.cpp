#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/commands.h"
#include "app/missing_glyphs.h"
#include "app/render_session.h"
#include "core/render_driver.h"
#include "core/timeline.h"

namespace cli {

namespace {

// Control characters (C0, DEL and C1) are shown as escapes, line breaks and
// tabs by name, so that a project's text can neither move the cursor, nor
// recolour or retitle the terminal, and each value stays on one line. Any
// other character, non-ASCII letters included, stays as it is. For JSON the
// quote and the backslash are escaped too.
std::string escaped(const std::string& s, bool json) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    const unsigned char c = s[i];
    // A C1 control is U+0080 to U+009F, in UTF-8 0xC2 followed by 0x80 to 0x9F.
    const bool c1 = c == 0xC2 && i + 1 < s.size() && (unsigned char)s[i + 1] >= 0x80 &&
                    (unsigned char)s[i + 1] <= 0x9F;
    if (json && (c == '"' || c == '\\')) {
      out += '\\';
      out += char(c);
    } else if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
    } else if (c < 0x20 || c == 0x7F || c1) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c1 ? (unsigned char)s[++i] : c);
      out += escape;
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string jsonQuoted(const std::string& s) {
  std::string out = "\"";
  out += escaped(s, true);
  out += '"';
  return out;
}

}  // namespace

int runInfo(const InfoOptions& options) {
  session::ProjectSettings p;
  bool foundContent = true;
  if (!readProjectArgument(options.project, p, &foundContent)) return 2;
  if (reported(session::startUp({}))) return 1;
  const Message settingsProblem = session::applyProject(p);

  const std::vector<std::pair<const char*, std::string>> fields = {
      {"distributor", p.distributor},     {"distributorInfo", p.distributorInfo},
      {"filmCompany", p.filmCompany},     {"filmCompanyInc", p.filmCompanyInc},
      {"intro", p.intro},                 {"title", p.title},
      {"crawl", p.crawl},                 {"screen", p.screen},
      {"starfieldAuto", p.starfieldAuto}, {"width", p.width},
      {"height", p.height},               {"heightUsed", p.heightUsed},
      {"frameRate", p.frameRate},         {"frameRateFps", p.frameRateFps},
      {"destination", p.destination},     {"starfield", p.starfield},
      {"introFont", p.introFont},         {"crawlFont", p.crawlFont}};

  if (options.json) {
    std::printf("{\n  \"projectContentFound\": %s,\n  \"project\": {\n",
                foundContent ? "true" : "false");
    for (size_t i = 0; i < fields.size(); i++)
      std::printf("    %s: %s%s\n", jsonQuoted(fields[i].first).c_str(),
                  jsonQuoted(fields[i].second).c_str(), i + 1 < fields.size() ? "," : "");
    std::printf("  },\n  \"settingsError\": %s",
                settingsProblem ? jsonQuoted(*settingsProblem).c_str() : "null");
  } else {
    if (!foundContent)
      std::printf("No project content was found in the file; these are the defaults.\n\n");
    for (const auto& [name, value] : fields)
      std::printf("%-16s %s\n", name, escaped(value, false).c_str());
  }
  // Settings that render refuses give no timeline: it would describe a
  // sequence that is never drawn.
  if (settingsProblem) {
    if (options.json) std::printf("\n}\n");
    std::fflush(stdout);
    reported(settingsProblem);
    return 2;
  }

  for (const std::string& warning : glyphs::missingGlyphWarnings())
    std::fprintf(stderr, "titlegen: warning: %s\n", warning.c_str());
  if (!options.json) std::printf("\n");
  printFaces(options.json ? nullptr : stdout);

  // The crawl's length decides how long its main stage lasts.
  if (reported(driver::layOutCrawlAndTimeIt())) return 1;
  timeline::StageFrames frames[timeline::StageCount];
  timeline::countFrames(timeline::FramesPerSecond, frames);
  if (options.json) {
    std::printf(",\n  \"framesPerSecond\": %.6g,\n  \"stages\": [\n", timeline::FramesPerSecond);
    for (int s = 0; s < 23; s++)
      std::printf("    {\"stage\": %d, \"duration\": %.6f, \"firstFrame\": %lld, "
                  "\"frameCount\": %lld}%s\n",
                  s, frames[s].duration, (long long)frames[s].firstFrame,
                  (long long)frames[s].frameCount, s < 22 ? "," : "");
    std::printf("  ],\n  \"totalFrames\": %lld,\n  \"totalSeconds\": %.6f\n}\n",
                (long long)frames[23].firstFrame, timeline::SequenceTotalTime);
    return 0;
  }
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
