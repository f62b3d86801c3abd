// The application's resource files (bitmap fonts, images), found by name and
// type wherever titlegen runs from: a folder named by TITLEGEN_RESOURCES, then
// either, for a program of the build tree, the build tree's generated
// resources/ and the source tree's resources/, or, for an installed program,
// only ../share/titlegen beside the program's own folder.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace resources {

// When set, only these folders are searched (tests, and a command line that
// names its own resources). Written by the main thread before start-up reads
// any resource; workers never touch it.
inline std::optional<std::vector<std::string>> OnlyFolders;

// The folders searched, in order; the first one holding the file wins.
std::vector<std::string> resourceFolders();

// The folders searched by a program that runs from programFolder (empty when
// the system won't say), after chosen (the TITLEGEN_RESOURCES folder, empty
// for none). An installed program never reads the build or source trees, even
// when they are still there: it would hide a broken installation.
std::vector<std::string> resourceFoldersFor(const std::string& chosen,
                                            const std::string& programFolder);

// The path of "<name>.<type>" in the first folder that holds it, or none.
std::optional<std::string> findResource(const std::string& name, const std::string& type);

// That file as an absolute file:// address (what a browser opens), every
// byte but letters, digits, "-._~" and "/" percent-encoded; none when no
// folder holds it.
std::optional<std::string> resourceFileUrl(const std::string& name, const std::string& type);

// The whole file "<name>.<type>", or none when no folder has it or it
// cannot be read.
std::optional<std::vector<unsigned char>> readResource(const std::string& name,
                                                       const std::string& type);

// Reads a whole file; none when it is missing or unreadable.
std::optional<std::vector<unsigned char>> readWholeFile(const std::string& path);

}  // namespace resources
