// Test helpers: long strings from and to std::u32string, so expectations
// read as text rather than as arrays of code points.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace text::testing {

// The text in a buffer of the given capacity (at least the text's length).
inline std::vector<int32_t> longStr(std::u32string_view s, size_t capacity = 0) {
  std::vector<int32_t> buffer(std::max(capacity, s.size()) + 1, 0);
  for (size_t i = 0; i < s.size(); ++i) buffer[i] = static_cast<int32_t>(s[i]);
  return buffer;
}

inline std::u32string fromLongStr(const int32_t* text) {
  std::u32string s;
  for (; *text != 0; ++text) s.push_back(static_cast<char32_t>(*text));
  return s;
}

// What an in-place operation on long strings makes of the text. Like the
// program's text fields, the buffer holds at least one character, which an
// empty text may grow into (the placeholder).
template <typename Operation>
std::u32string appliedTo(Operation operation, std::u32string_view input) {
  auto buffer = longStr(input, 1);
  operation(buffer.data());
  return fromLongStr(buffer.data());
}

}  // namespace text::testing
