// The length limits of the control window's texts. The limits count what
// the toolkit counts, UTF-16 code units, so a character beyond the Basic
// Multilingual Plane counts two; a cut at the limit keeps such a character
// whole or drops it whole. Plain functions of UTF-8 texts.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace limits {

// UTF-16 code units of a valid UTF-8 text.
size_t utf16Length(std::string_view utf8);

// The longest start of the text that holds at most limit code units and
// ends between two characters.
std::string cutToUtf16Limit(std::string_view utf8, size_t limit);

}  // namespace limits
