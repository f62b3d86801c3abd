/*
 * Names, reads and writes the files that keep baked fonts between starts. A name is a hash over
 * the inputs of the bake, so a changed input leads to another file and nothing has to be
 * invalidated. An empty folder stands for having no cache: reading then finds nothing and writing
 * returns a message.
 */
#include "app/font_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/resources.h"
#include "text/cbf_font.h"
#include "tools/cbf_baker.h"

namespace fonts {

namespace {

// Raised whenever the baking or the merging of glyphs changes what comes out
// of the same face, so that older cache files are no longer found.
constexpr int BakeRulesVersion = 1;

// FNV-1a over 128 bits: a name for the inputs, not a defence; what is read
// back is checked as a font anyway.
class Hash128 {
 public:
  // FNV-1a takes the exclusive or before the multiplication; the product wraps modulo 2^128.
  void add(const unsigned char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      value_ ^= bytes[i];
      value_ *= Prime;
    }
  }
  // Always eight bytes, lowest first, so the name does not depend on the machine's byte order: 258
  // goes in as 02 01 and six zeros.
  void add(int64_t number) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(uint64_t(number) >> (8 * i));
    add(bytes, 8);
  }
  // The length goes in first, so that bytes moved from the end of one input to the start of the
  // next give another hash.
  void add(const std::vector<unsigned char>& bytes) {
    add(int64_t(bytes.size()));
    add(bytes.data(), bytes.size());
  }
  std::string hex() const {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int shift = 124; shift >= 0; shift -= 4) text += digits[int(value_ >> shift) & 15];
    return text;
  }

 private:
  static constexpr unsigned __int128 Prime =
      (static_cast<unsigned __int128>(0x0000000001000000ULL) << 64) | 0x000000000000013BULL;
  unsigned __int128 value_ =
      (static_cast<unsigned __int128>(0x6c62272e07bb0142ULL) << 64) | 0x62b821756295c58dULL;
};

// Makes each parent in turn: for /a/b it tries /a, then /a/b. The search starts at 1 to step over
// the leading slash.
bool makeFolders(const std::string& folder) {
  for (size_t slash = 1; slash <= folder.size(); ++slash) {
    if (slash != folder.size() && folder[slash] != '/') continue;
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir reports for a plain file of that name, so the last part is checked
  // to be a folder.
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string cacheFolder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/')
    return std::string(xdg) + "/titlegen";
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return std::string(home) + "/.cache/titlegen";
  return {};
}

// The order of the additions is part of the name: changing it orphans the files already cached.
std::string cacheFileName(const CacheKeyParts& parts) {
  Hash128 hash;
  hash.add(BakeRulesVersion);
  hash.add(*parts.faceFile);
  hash.add(parts.faceIndex);
  hash.add(parts.height);
  const std::vector<int32_t> points = baker::coveredCodePoints();
  hash.add(int64_t(points.size()));
  for (int32_t c : points) hash.add(c);
  hash.add(*parts.shippedFont);
  return hash.hex() + ".cbf";
}

std::optional<std::vector<unsigned char>> readCachedFont(const std::string& folder,
                                                         const std::string& name, int32_t height) {
  if (folder.empty()) return std::nullopt;
  std::optional<std::vector<unsigned char>> bytes = resources::readWholeFile(folder + "/" + name);
  if (!bytes) return std::nullopt;
  // Loaded on a copy: the caller loads the file's own bytes.
  std::vector<unsigned char> check = *bytes;
  if (!cbf::prepareBitmapFont(check) || cbf::cbfHeight(check.data()) != height)
    return std::nullopt;
  return bytes;
}

Message writeCachedFont(const std::string& folder, const std::string& name,
                        const std::vector<unsigned char>& bytes) {
  if (folder.empty()) return "No cache folder is known (neither XDG_CACHE_HOME nor HOME is set).";
  if (!makeFolders(folder))
    return "Cannot make the cache folder " + folder + " (" + std::strerror(errno) + ")";
  const std::string target = folder + "/" + name;
  // The process number keeps two programs baking the same face from writing into one temporary
  // file.
  const std::string temporary = target + "." + std::to_string(getpid()) + ".partial";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr)
    return "Cannot write the cache file " + temporary + " (" + std::strerror(errno) + ")";
  // In this and the next steps ok comes last in the condition, so flush, sync and close run even
  // after a failure and the file is closed in each case. The sync puts the bytes on disk before
  // the rename makes them visible.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  ok = fsync(fileno(file)) == 0 && ok;
  const int error = errno;
  ok = std::fclose(file) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
    // With ok still true it was the rename that failed, and errno is its own. It is read before
    // remove, which may change it.
    const int reason = ok ? errno : error;
    std::remove(temporary.c_str());
    return "Cannot write the cache file " + target + " (" + std::strerror(reason) + ")";
  }
  return std::nullopt;
}

}  // namespace fonts
