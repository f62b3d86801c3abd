// The on-disk cache of fonts baked from installed faces, so that a face is
// baked once and later starts read it back. A file is named by a hash of all
// that went into it; what is read is checked as a font before it is used.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/message.h"

namespace fonts {

// $XDG_CACHE_HOME/titlegen, else ~/.cache/titlegen; empty when neither is
// known (no cache then).
std::string cacheFolder();

// What a baked font depends on: the face file's bytes and the face within
// it, the box height, the baker's rules (their version and the code points
// it covers) and the shipped font whose glyphs fill the gaps.
struct CacheKeyParts {
  const std::vector<unsigned char>* faceFile;
  int32_t faceIndex;
  int32_t height;
  const std::vector<unsigned char>* shippedFont;
};

// "<32 hex digits>.cbf".
std::string cacheFileName(const CacheKeyParts& parts);

// The cached file's bytes when it exists and loads as a font of that
// height; none otherwise (a damaged file is then baked again).
std::optional<std::vector<unsigned char>> readCachedFont(const std::string& folder,
                                                         const std::string& name, int32_t height);

// Writes the file through a temporary one in the same folder, renamed when
// whole, so that a reader sees the old file, the new one or none. Creates
// the folder when missing.
Message writeCachedFont(const std::string& folder, const std::string& name,
                        const std::vector<unsigned char>& bytes);

}  // namespace fonts
