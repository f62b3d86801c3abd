// `titlegen fonts`: the installed faces the intro and the crawl may be drawn
// in, and the lines render and info print about the faces in use.
#include <cstdio>

#include "app/cli/commands.h"
#include "app/font_choice.h"
#include "app/installed_fonts.h"

namespace cli {

int runFonts() {
  const std::vector<fonts::InstalledFace> faces = fonts::installedFaces();
  if (faces.empty()) {
    std::fprintf(stderr, "titlegen: no scalable font is installed; only the shipped fonts can be "
                         "used.\n");
    return 1;
  }
  std::printf("The faces the intro and the crawl can be drawn in (family|style, as a project "
              "file names them), besides the shipped fonts:\n");
  for (const fonts::InstalledFace& face : faces)
    std::printf("%s|%s\t%s\n", face.family.c_str(), face.style.c_str(), face.file.c_str());
  return 0;
}

void printFaces(FILE* out) {
  if (out != nullptr)
    for (const std::string& line : fonts::faceLines()) std::fprintf(out, "face of the %s\n", line.c_str());
  for (const std::string& warning : fonts::fontWarnings())
    std::fprintf(stderr, "titlegen: warning: %s\n", warning.c_str());
}

}  // namespace cli
