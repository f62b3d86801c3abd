// The faces chosen for the intro and the crawl: the choice as a setting, the
// font made from it (baked from the installed face, the gaps filled from the
// shipped font, cached on disk) and its installation for the stage. A choice
// whose face is not installed keeps the shipped font and stays as chosen, so
// that saving the project does not lose it. Main thread, while the workers
// are idle.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/installed_fonts.h"
#include "core/message.h"

namespace fonts {

// The face chosen for one text; an empty family is the shipped font.
struct FontChoice {
  std::string family, style;
  bool shipped() const { return family.empty(); }
  bool operator==(const FontChoice&) const = default;
};

// The project file's form: "Family|Style" ("DejaVu Serif|Book"), empty for
// the shipped font. A text without '|' is a family with an empty style.
std::string choiceText(const FontChoice& choice);
FontChoice choiceFromText(const std::string& text);

// "DejaVu Serif Book", or "the shipped font".
std::string describeChoice(const FontChoice& choice);

// The two texts drawn in a Cbf font that the user may choose.
enum class ChosenText { Intro, Crawl };

// The box height the chosen faces are baked at: the shipped fonts' height.
constexpr int32_t ChosenFontHeight = 240;

// One Cbf file from two of the same height: every glyph the face's file
// holds, and for each code point it lacks the shipped font's glyph, when the
// shipped font draws that character. Both files as written (unprepared).
std::optional<std::vector<unsigned char>> mergeMissingGlyphs(
    const std::vector<unsigned char>& faceFont, const std::vector<unsigned char>& shippedFont,
    std::string& error);

// The font for a face, as a Cbf file: read from the cache folder when it
// holds a sound one, else baked, merged with the shipped font and written
// there (a cache that cannot be written only costs the next start a bake).
std::optional<std::vector<unsigned char>> fontForFace(const InstalledFace& face,
                                                      const std::vector<unsigned char>& shippedFont,
                                                      const std::string& cacheFolder,
                                                      std::string& error);

// Faces baked by fontForFace since the program started.
int facesBaked();

// The current choices (as chosen, installed or not).
inline FontChoice IntroChoice;
inline FontChoice CrawlChoice;

// Stores the choice and installs its font as the stage's: the shipped font
// for the shipped choice, else the face's font. When the face is not
// installed or cannot be baked, the shipped font is installed and notice
// says so. Returns the fatal message of a shipped font that fails to load.
Message applyFontChoice(ChosenText text, const FontChoice& choice, std::string& notice);

// The installed faces, listed when first asked for and then kept: a listing
// reads every font the system has, so choices applied together share one.
class FaceListing {
 public:
  const std::vector<InstalledFace>& faces();

 private:
  std::optional<std::vector<InstalledFace>> listed;
};

// The same, finding the chosen face in `listing`.
Message applyFontChoice(ChosenText text, const FontChoice& choice, std::string& notice,
                        FaceListing& listing);

// The notices of the last choices applied that could not be used.
std::vector<std::string> fontWarnings();

// What each text is drawn in now: "intro: DejaVu Serif Book
// (/usr/share/fonts/.../DejaVuSerif.ttf)", "crawl: the shipped font".
std::vector<std::string> faceLines();

}  // namespace fonts
