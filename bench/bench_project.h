// The project the whole-program benchmarks render: the built-in sample on
// screen 7, frame-rate choice 3, at a given frame size and rate.
#pragma once
#include <string>

#include "app/render_session.h"

namespace bench {

// fps as the project file would hold it.
inline session::ProjectSettings sampleProjectAt(int width, int height, int heightUsed,
                                                const std::string& fps) {
  session::ProjectSettings project = session::sampleProject();
  project.screen = "7";
  project.width = std::to_string(width);
  project.height = std::to_string(height);
  project.heightUsed = std::to_string(heightUsed);
  project.frameRate = "3";
  project.frameRateFps = fps;
  return project;
}

}  // namespace bench
