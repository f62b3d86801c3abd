// The multi-line text views show line breaks as LF, while a project's intro
// and crawl may hold CR (as the project writer's own samples do) or CR LF.
// ViewLineBreaks remembers the form of the text last put into a view, so the
// text taken back keeps that form, and an unedited text comes back byte for
// byte: opening and saving a project leaves its bytes as they were.
#pragma once
#include <string>
#include <string_view>

namespace views {

// CR LF, CR and LF each become LF.
std::string toLf(std::string_view text);

class ViewLineBreaks {
 public:
  // The text to show in the view for a text put into it.
  std::string put(std::string text);
  // The text to hand on for what the view now shows (LF line breaks).
  std::string take(const std::string& shown) const;

 private:
  std::string original;  // as put in
  std::string shownOriginal;  // as the view showed it
  std::string_view lineBreak = "\n";  // the first line break of the original
};

}  // namespace views
