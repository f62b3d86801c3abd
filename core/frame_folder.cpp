#include "core/frame_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstring>

#include "core/paths.h"

namespace bmp {

namespace {

// Frame numbers as bytes of the lock file; length 0 runs to the end.
struct flock frameRange(int64_t first, int64_t last) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = off_t(first);
  range.l_len = last < 0 ? 0 : off_t(last - first + 1);
  return range;
}

// A file system that keeps no locks (some network and user-space ones): the
// render goes on unguarded rather than not at all.
bool locksUnsupported(int error) {
  return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

// The frame number of a partial frame file, "Frame0000000012.bmp.PID.partial"
// (or .png), or -1 for any other name.
int64_t partialFrameNumber(const char* name) {
  if (std::strncmp(name, "Frame", 5) != 0) return -1;
  int64_t frame = 0;
  for (int i = 5; i < 15; i++) {
    if (name[i] < '0' || name[i] > '9') return -1;
    frame = frame * 10 + (name[i] - '0');
  }
  const char* rest = name + 15;
  if (std::strncmp(rest, ".bmp.", 5) != 0 && std::strncmp(rest, ".png.", 5) != 0) return -1;
  rest += 5;
  if (*rest < '0' || *rest > '9') return -1;
  while (*rest >= '0' && *rest <= '9') rest++;
  return std::strcmp(rest, ".partial") == 0 ? frame : -1;
}

// Partial files of frames this render has locked were left by a render that
// was killed: a living one would hold the lock on them. Where the folder
// cannot be listed, they stay.
void removeLeftPartials(int folder, int64_t first, int64_t last) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (!entries) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const int64_t frame = partialFrameNumber(entry->d_name);
    if (frame >= first && (last < 0 || frame <= last)) ::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(entries);
}

constexpr int BusyTries = 5;
constexpr useconds_t BusyPauseMicroseconds = 2000;

}  // namespace

std::string naming(const char* message, const std::string& path, int error) {
  return std::string(message) + " " + path + " (" + std::strerror(error) + ")";
}

std::string folderInUseMessage(const std::string& path) {
  return "Another render is writing into the folder \u201C" + path +
         "\u201D.  Wait until it has finished, or choose another destination.";
}

Message FrameFolder::open(const std::string& folder, int64_t first, int64_t last) {
  close();
  const std::string dir = paths::expandTilde(folder);
  struct stat info;
  if (::stat(dir.c_str(), &info) != 0) return "The destination folder does not exist.";
  const std::string lockPath = dir + "/" + LockFileName;
  // O_PATH: enough to make files in it, and needs no right to list it.
  const int opened = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return naming("Unable to create file.", lockPath, errno);

  int lock = -1;
  for (int busy = 0;;) {
    lock = ::openat(opened, LockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (lock < 0) {
      const int error = errno;
      ::close(opened);
      return naming("Unable to create file.", lockPath, error);
    }
    struct flock range = frameRange(first, last);
    if (::fcntl(lock, F_OFD_SETLK, &range) != 0) {
      const int error = errno;
      ::close(lock);
      lock = -1;
      if (locksUnsupported(error)) break;
      // A render that is ending locks the whole file for a moment, to
      // remove it; one that writes frames holds its lock far longer.
      if ((error == EAGAIN || error == EACCES) && ++busy < BusyTries) {
        ::usleep(BusyPauseMicroseconds);
        continue;
      }
      ::close(opened);
      if (error == EAGAIN || error == EACCES) return folderInUseMessage(dir);
      return naming("Unable to lock file.", lockPath, error);
    }
    // The last render to leave removes the file, possibly between our open
    // and our lock: a lock on a file no longer in the folder guards nothing,
    // so we start again with the one that is (or a new one).
    struct stat held, named;
    if (::fstat(lock, &held) == 0 &&
        ::fstatat(opened, LockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      break;
    ::close(lock);
  }
  if (lock >= 0) removeLeftPartials(opened, first, last);
  folderFd = opened;
  lockFd = lock;
  givenText = folder;
  path = dir;
  return std::nullopt;
}

Message FrameFolder::openForFiles(const std::string& folder) {
  close();
  const std::string dir = paths::expandTilde(folder);
  const int opened = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return naming("Unable to open the folder", dir, errno);
  folderFd = opened;
  givenText = folder;
  path = dir;
  return std::nullopt;
}

void FrameFolder::close() {
  if (lockFd >= 0) {
    // Only a render that can lock every frame is the last one holding the
    // file, and may remove it; while it holds the whole file, no other can
    // take the file it removes for a lock of its own (it checks the name).
    struct flock whole = frameRange(0, -1);
    if (::fcntl(lockFd, F_OFD_SETLK, &whole) == 0) ::unlinkat(folderFd, LockFileName, 0);
    ::close(lockFd);
    lockFd = -1;
  }
  if (folderFd >= 0) ::close(folderFd);
  folderFd = -1;
  givenText.clear();
  path.clear();
}

}  // namespace bmp
