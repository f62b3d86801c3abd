// The folder a render writes its frame files into, held open for the
// render's length by the frame writers. Its files are made, renamed and
// removed relative to the open folder, so a render whose folder is renamed or
// moved goes on writing into it, and cleans up its own partial files there.
//
// While it is open, the frames it was opened for are locked in the folder: a
// lock on the byte range first..last of the lock file LockFileName (an open
// file description lock, so two renders in one process exclude each other
// too). A render of any of those frames into the same folder is refused at
// once, while renders of other frames (a farm's chunks) share the folder.
// The lock file is removed by the last render to close it. Partial frame
// files of locked frames, left by a render that was killed, are removed when
// the folder is opened.
//
// Main thread only; its descriptor is read by writer threads while frames it
// made are in flight, and it is closed only once none is.
#pragma once
#include <cstdint>
#include <string>

#include "core/message.h"

namespace bmp {

inline constexpr const char* LockFileName = ".titlegen-render.lock";

class FrameFolder {
 public:
  FrameFolder() = default;
  FrameFolder(const FrameFolder&) = delete;
  FrameFolder& operator=(const FrameFolder&) = delete;
  ~FrameFolder() { close(); }

  // Opens the folder (a leading "~" is the home folder) for frames first to
  // last (last -1: every frame from first on). A missing folder, one that
  // cannot be opened, or one in which another render holds any of these
  // frames gives a message, and the folder stays closed.
  Message open(const std::string& folder, int64_t first, int64_t last);
  // Opens the folder for files that are not frames (a cluster job's
  // files): made the same way, but no frames are locked.
  Message openForFiles(const std::string& folder);
  // Releases the lock; the lock file goes when no other render holds it.
  void close();

  bool isOpen() const { return folderFd >= 0; }
  // The folder as open() was given it, to tell whether a call names it.
  const std::string& given() const { return givenText; }
  // For the *at calls that make, rename and remove its files.
  int fd() const { return folderFd; }
  // Where a file of the folder was when it was opened, for messages.
  std::string pathOf(const std::string& name) const { return path + "/" + name; }

 private:
  int folderFd = -1;
  int lockFd = -1;  // -1 also where the file system has no locks
  std::string givenText, path;
};

// A failed file operation's message, naming the file and the system's reason.
std::string naming(const char* message, const std::string& path, int error);

// What open() says when another render holds frames of the folder.
std::string folderInUseMessage(const std::string& path);

}  // namespace bmp
