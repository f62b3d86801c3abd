#include "core/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace resources {

namespace fs = std::filesystem;

namespace {

// The folder of the running executable, or empty when the system won't say.
fs::path executableFolder() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path();
}

// Whether folder is the build tree or lies inside it, compared by whole path
// components so that a sibling such as build-asan/ is not taken for build/.
bool insideBuildTree([[maybe_unused]] const fs::path& folder) {
#ifdef TITLEGEN_BUILD_TREE
  std::error_code error;
  fs::path tree = fs::weakly_canonical(TITLEGEN_BUILD_TREE, error);
  if (error) return false;
  fs::path relative = folder.lexically_normal().lexically_relative(tree);
  return !relative.empty() && *relative.begin() != "..";
#else
  return false;
#endif
}

}  // namespace

std::vector<std::string> resourceFoldersFor(const std::string& chosen,
                                            const std::string& programFolder) {
  std::vector<std::string> folders;
  if (!chosen.empty()) folders.push_back(chosen);
  if (programFolder.empty()) return folders;
  if (insideBuildTree(programFolder)) {
#ifdef TITLEGEN_BUILD_RESOURCES
    // Pictures the build generates live in the build tree, not the sources.
    folders.push_back(TITLEGEN_BUILD_RESOURCES);
#endif
#ifdef TITLEGEN_SOURCE_RESOURCES
    folders.push_back(TITLEGEN_SOURCE_RESOURCES);
#endif
    return folders;
  }
  // Installed: bin/titlegen beside share/titlegen under one prefix, wherever
  // that prefix was put (/usr, ~/.local, a package unpacked elsewhere).
  fs::path installed = fs::path(programFolder) / ".." / "share" / "titlegen";
  folders.push_back(installed.lexically_normal().string());
  return folders;
}

std::vector<std::string> resourceFolders() {
  if (OnlyFolders) return *OnlyFolders;
  const char* chosen = std::getenv("TITLEGEN_RESOURCES");
  return resourceFoldersFor(chosen ? chosen : "", executableFolder().string());
}

std::optional<std::vector<unsigned char>> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<std::string> findResource(const std::string& name, const std::string& type) {
  // Resource names are ours, never paths: refuse anything that could leave
  // the resource folders.
  std::string fileName = name + "." + type;
  if (name.empty() || fileName.find('/') != std::string::npos || name == "..") return std::nullopt;
  for (const std::string& folder : resourceFolders()) {
    fs::path path = fs::path(folder) / fileName;
    std::error_code error;
    if (fs::is_regular_file(path, error)) return path.string();
  }
  return std::nullopt;
}

std::optional<std::string> resourceFileUrl(const std::string& name, const std::string& type) {
  const std::optional<std::string> path = findResource(name, type);
  if (!path) return std::nullopt;
  std::error_code error;
  const fs::path absolute = fs::absolute(*path, error).lexically_normal();
  if (error) return std::nullopt;
  std::string url = "file://";
  for (unsigned char c : absolute.string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url += char(c);
      continue;
    }
    static const char Hex[] = "0123456789ABCDEF";
    url += '%';
    url += Hex[c >> 4];
    url += Hex[c & 15];
  }
  return url;
}

std::optional<std::vector<unsigned char>> readResource(const std::string& name,
                                                       const std::string& type) {
  // The first folder that has the file decides; a copy that cannot be read
  // is reported rather than silently replaced by another one.
  const std::optional<std::string> path = findResource(name, type);
  if (!path) return std::nullopt;
  return readWholeFile(*path);
}

}  // namespace resources
