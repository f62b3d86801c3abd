/*
 * Shows a text with \n breaks only and restores its own break style afterwards. put must come
 * before take, which relies on the text and break style put stored.
 */
#include "app/view_line_breaks.h"

namespace views {

std::string toLf(std::string_view text) {
  std::string lf;
  lf.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\r') {
      lf += '\n';
      // Skips the \n of a pair, so "\r\n" becomes one break.
      if (i + 1 < text.size() && text[i + 1] == '\n') i++;
    } else {
      lf += text[i];
    }
  }
  return lf;
}

std::string ViewLineBreaks::put(std::string text) {
  original = std::move(text);
  shownOriginal = toLf(original);
  lineBreak = "\n";
  const size_t at = original.find_first_of("\r\n");
  if (at != std::string::npos && original[at] == '\r')
    lineBreak = at + 1 < original.size() && original[at + 1] == '\n' ? "\r\n" : "\r";
  return shownOriginal;
}

std::string ViewLineBreaks::take(const std::string& shown) const {
  // An unedited text comes back exactly, even with mixed breaks; an edited one gets the first
  // break's style throughout.
  if (shown == shownOriginal) return original;
  if (lineBreak == "\n") return shown;
  std::string text;
  text.reserve(shown.size() + shown.size() / 16);
  for (char c : shown) {
    if (c == '\n')
      text += lineBreak;
    else
      text += c;
  }
  return text;
}

}  // namespace views
