/*
 * Asks fontconfig for the scalable fonts, drops entries that lack a name, a file or a readable
 * format, and sorts the rest so that one face remains for each family and style. Names are matched
 * exactly, so a stored choice must use the same spelling as the listing.
 */
#include "app/installed_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace fonts {

namespace {

// Takes the first value only. The text belongs to the pattern, so it is copied out before the font
// set is freed; a missing value becomes empty, which the listing then skips.
std::string stringOf(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

bool readableFormat(const std::string& format) {
  return format == "TrueType" || format == "CFF" || format == "Type 1";
}

}  // namespace

std::vector<InstalledFace> installedFaces() {
  std::vector<InstalledFace> faces;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return faces;
  // Owners are destroyed in reverse order, so the configuration outlives the set listed from it.
  std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> configOwner(config, FcConfigDestroy);
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                  FcPatternDestroy);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_FONTFORMAT, nullptr),
      FcObjectSetDestroy);
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(
      FcFontList(config, pattern.get(), objects.get()), FcFontSetDestroy);
  if (!set) return faces;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // Above 0xFFFF the index names an instance of a variable font.
    if (index < 0 || index > 0xFFFF) continue;
    if (!readableFormat(stringOf(font, FC_FONTFORMAT))) continue;
    InstalledFace face{stringOf(font, FC_FAMILY), stringOf(font, FC_STYLE), stringOf(font, FC_FILE),
                       index};
    if (face.family.empty() || face.style.empty() || face.file.empty()) continue;
    faces.push_back(std::move(face));
  }
  // File and index take part so that the face kept below does not depend on fontconfig's order.
  std::sort(faces.begin(), faces.end(), [](const InstalledFace& a, const InstalledFace& b) {
    return std::tie(a.family, a.style, a.file, a.index) <
           std::tie(b.family, b.style, b.file, b.index);
  });
  // unique drops only neighbours, hence the sort first: of /a/X.ttf and /b/X.ttf with the same
  // names, /a/X.ttf stays.
  faces.erase(std::unique(faces.begin(), faces.end(),
                          [](const InstalledFace& a, const InstalledFace& b) {
                            return a.family == b.family && a.style == b.style;
                          }),
              faces.end());
  return faces;
}

std::optional<InstalledFace> findFace(const std::vector<InstalledFace>& faces,
                                      const std::string& family, const std::string& style) {
  for (const InstalledFace& face : faces)
    if (face.family == family && face.style == style) return face;
  return std::nullopt;
}

}  // namespace fonts
