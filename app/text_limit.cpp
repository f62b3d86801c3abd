#include "app/text_limit.h"

namespace limits {

namespace {

// Bytes of the UTF-8 character that starts with this byte; a stray
// continuation byte counts as a character of its own.
size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

size_t utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size(); i += sequenceLength(utf8[i]))
    units += sequenceLength(utf8[i]) == 4 ? 2 : 1;
  return units;
}

std::string cutToUtf16Limit(std::string_view utf8, size_t limit) {
  size_t units = 0, end = 0;
  while (end < utf8.size()) {
    const size_t bytes = sequenceLength(utf8[end]);
    const size_t width = bytes == 4 ? 2 : 1;
    if (units + width > limit) break;
    units += width;
    end += bytes;
  }
  return std::string(utf8.substr(0, end < utf8.size() ? end : utf8.size()));
}

}  // namespace limits
