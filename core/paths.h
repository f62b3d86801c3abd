// Paths as the user types them: a leading "~" or "~/" means the home folder
// (frame destinations, project files). "~user" is left as it stands.
#pragma once
#include <string>

namespace paths {

std::string homeFolder();
std::string expandTilde(const std::string& path);

}  // namespace paths
