/*
 * Turns a chosen font family and style into the font data the intro or the crawl is drawn with.
 * applyFontChoice looks the face up among the installed ones, and fontForFace supplies its font
 * from the cache or by baking it and filling its gaps from the shipped font. If any of that fails,
 * the shipped font is loaded and a notice kept. The font in use and the last notice of each text
 * live in variables of this namespace, which fontWarnings and faceLines report.
 */
#include "app/font_choice.h"

#include <algorithm>

#include "app/font_cache.h"
#include "core/numeric.h"
#include "core/resources.h"
#include "text/cbf_font.h"
#include "text/cbf_writer.h"
#include "text/character_tables.h"
#include "tools/cbf_baker.h"

namespace fonts {

namespace {

// Counts bakes begun, including those that fail; a font found in the cache does not add to it.
int BakeCount = 0;

// What each text is drawn in, for faceLines().
std::string IntroInUse = "the shipped font";
std::string CrawlInUse = "the shipped font";
std::string IntroNotice, CrawlNotice;

// Whether the file as written has a glyph of its own in the slot; the loader's
// repair would later fill an empty one with a capital or the fallback.
bool writtenSlotFilled(const std::vector<unsigned char>& file, int32_t codePoint) {
  // The slot table starts at byte 8 with four bytes per code point, so the entry of 65 is at 8 + 4
  // * 65 = 268. Zero means no glyph, and so does a table position past the file's end.
  const size_t offset = 8 + 4 * size_t(codePoint);
  return offset + 4 <= file.size() && numeric::getULongLittleEndian(file.data() + offset) != 0;
}

// Needs a font that prepareBitmapFont has accepted. Coverage is stored row by row: in a glyph 12
// wide, row 2, column 5 lands at 2 * 12 + 5 = 29.
cbf::CbfGlyph decodeGlyph(cbf::Cbf font, int32_t codePoint) {
  cbf::CbfGlyph glyph;
  int32_t code = codePoint;
  glyph.width = cbf::cbfWidth(font, code);
  const int32_t height = cbf::cbfHeight(font);
  glyph.coverage.resize(size_t(glyph.width) * height);
  CbfDecoderState state;
  for (int32_t r = 0; r < height; ++r)
    for (int32_t u = 0; u < glyph.width; ++u)
      glyph.coverage[size_t(r) * glyph.width + u] = cbf::cbfDecode(font, state, code, r, u);
  return glyph;
}

// One text's font with all that belongs to it. The reference members are bound to the shared
// variables, so assigning through a TextFont changes the real state, even though textFont returns
// it by value.
struct TextFont {
  const char* resourceName;
  const char* label;
  std::vector<unsigned char>& data;
  cbf::Cbf& handle;
  Message (*loadShipped)();
  FontChoice& choice;
  std::string& inUse;
  std::string& notice;
};

TextFont textFont(ChosenText text) {
  if (text == ChosenText::Intro)
    return {"Font (Intro)", "intro",         cbf::IntroFontData, cbf::CbfIntro,
            cbf::loadCbfIntro, IntroChoice, IntroInUse, IntroNotice};
  return {"Font (Crawl)", "crawl",         cbf::CrawlFontData, cbf::CbfCrawl,
          cbf::loadCbfCrawl, CrawlChoice, CrawlInUse, CrawlNotice};
}

}  // namespace

std::string choiceText(const FontChoice& choice) {
  if (choice.shipped()) return {};
  return choice.family + "|" + choice.style;
}

// Splits at the last bar, so a family may itself contain one: "A|B|Bold" gives "A|B" and "Bold".
// Text without a bar is a family with no style.
FontChoice choiceFromText(const std::string& text) {
  const size_t bar = text.rfind('|');
  if (bar == std::string::npos) return {text, {}};
  return {text.substr(0, bar), text.substr(bar + 1)};
}

std::string describeChoice(const FontChoice& choice) {
  if (choice.shipped()) return "the shipped font";
  return choice.style.empty() ? choice.family : choice.family + " " + choice.style;
}

std::optional<std::vector<unsigned char>> mergeMissingGlyphs(
    const std::vector<unsigned char>& faceFont, const std::vector<unsigned char>& shippedFont,
    std::string& error) {
  text::convertSpecialCaseTables();
  // Copies are prepared, because faceFont must stay as written: writtenSlotFilled has to see which
  // slots were empty before the loader's repair.
  std::vector<unsigned char> face = faceFont, shipped = shippedFont;
  if (!cbf::prepareBitmapFont(face) || !cbf::prepareBitmapFont(shipped)) {
    error = "A font to merge is damaged.";
    return std::nullopt;
  }
  const int32_t height = cbf::cbfHeight(face.data());
  if (cbf::cbfHeight(shipped.data()) != height) {
    error = "The fonts to merge differ in height.";
    return std::nullopt;
  }
  const int32_t faceSlots = cbf::cbfSlotCount(face.data());
  const int32_t shippedSlots = cbf::cbfSlotCount(shipped.data());
  const int32_t slotCount = std::max(faceSlots, shippedSlots);
  // True where the face has no glyph of its own and the shipped font has one. Slot 0 is never
  // taken from the shipped font.
  auto fromShipped = [&](int32_t c) {
    return !(c < faceSlots && writtenSlotFilled(faceFont, c)) && c > 0 &&
           cbf::cbfHasGlyph(shipped.data(), c);
  };
  // A face that lacks nothing the shipped font draws is used as it was baked.
  bool gaps = false;
  for (int32_t c = 0; c < slotCount && !gaps; ++c) gaps = fromShipped(c);
  if (!gaps) return faceFont;
  // The face's own glyph wins over the shipped one; a slot that neither fills stays without a
  // value.
  std::vector<std::optional<cbf::CbfGlyph>> slots(static_cast<size_t>(slotCount));
  for (int32_t c = 0; c < slotCount; ++c) {
    if (c < faceSlots && writtenSlotFilled(faceFont, c))
      slots[c] = decodeGlyph(face.data(), c);
    else if (fromShipped(c))
      slots[c] = decodeGlyph(shipped.data(), c);
  }
  std::optional<std::vector<unsigned char>> merged = cbf::writeCbf(height, slots);
  if (!merged) error = "The merged font does not fit the Cbf format.";
  return merged;
}

std::optional<std::vector<unsigned char>> fontForFace(const InstalledFace& face,
                                                      const std::vector<unsigned char>& shippedFont,
                                                      const std::string& folder,
                                                      std::string& error) {
  // The whole file is read even when the cache will answer, since its bytes are part of the cache
  // name.
  std::optional<std::vector<unsigned char>> faceFile = resources::readWholeFile(face.file);
  if (!faceFile) {
    error = "Cannot read the font file " + face.file + ".";
    return std::nullopt;
  }
  text::convertSpecialCaseTables();
  // Prepared only to prove that the font loads and to learn its height, which the face is then
  // baked to. The name is hashed from the untouched bytes, and the merge gets them too.
  std::vector<unsigned char> shippedCheck = shippedFont;
  if (!cbf::prepareBitmapFont(shippedCheck)) {
    error = "The shipped font is damaged.";
    return std::nullopt;
  }
  const int32_t height = cbf::cbfHeight(shippedCheck.data());
  const std::string name = cacheFileName({&*faceFile, face.index, height, &shippedFont});
  if (std::optional<std::vector<unsigned char>> cached = readCachedFont(folder, name, height))
    return cached;

  ++BakeCount;
  std::optional<std::vector<unsigned char>> baked =
      baker::bakeCbf(face.file, face.index, height, error);
  if (!baked) return std::nullopt;
  std::optional<std::vector<unsigned char>> merged = mergeMissingGlyphs(*baked, shippedFont, error);
  if (!merged) return std::nullopt;
  writeCachedFont(folder, name, *merged);  // a failure only costs the next start a bake
  return merged;
}

int facesBaked() { return BakeCount; }

// The installed faces are listed on the first request and kept, so callers that pass the same
// FaceListing for both texts pay for one listing.
const std::vector<InstalledFace>& FaceListing::faces() {
  if (!listed) listed = installedFaces();
  return *listed;
}

Message applyFontChoice(ChosenText text, const FontChoice& choice, std::string& notice) {
  FaceListing listing;
  return applyFontChoice(text, choice, notice, listing);
}

// The returned message means that not even the shipped font could be loaded. A chosen font that
// cannot be used is no such failure: it fills notice and the shipped font takes its place.
Message applyFontChoice(ChosenText text, const FontChoice& choice, std::string& notice,
                        FaceListing& listing) {
  notice.clear();
  TextFont font = textFont(text);
  // Stored before anything can fail, so the choice outlasts a face that is missing today.
  font.choice = choice;
  font.notice.clear();
  // The shipped font loaded at start-up stays: no reason to read it again.
  if (choice.shipped() && font.handle != nullptr && font.inUse == "the shipped font")
    return std::nullopt;
  if (!choice.shipped()) {
    const std::optional<InstalledFace> face =
        findFace(listing.faces(), choice.family, choice.style);
    std::optional<std::vector<unsigned char>> shipped =
        resources::readResource(font.resourceName, "dat");
    std::string error;
    std::optional<std::vector<unsigned char>> file;
    if (!face)
      error = "it is not installed";
    else if (!shipped)
      error = std::string(font.resourceName) + " failed to load";
    else
      file = fontForFace(*face, *shipped, cacheFolder(), error);
    if (file && cbf::prepareBitmapFont(*file)) {
      // The handle points into the vector's buffer, so it is set again whenever data is replaced,
      // and only after the move. The bytes were already prepared in place by the condition above.
      font.data = std::move(*file);
      font.handle = font.data.data();
      font.inUse = describeChoice(choice) + " (" + face->file + ")";
      return std::nullopt;
    }
    // An error still empty here means that a font was returned but prepareBitmapFont refused it.
    // The full stop is dropped because the text goes inside parentheses in the middle of a
    // sentence.
    if (error.empty()) error = "it does not load as a font";
    if (error.back() == '.') error.pop_back();
    notice = "The font \"" + describeChoice(choice) + "\" chosen for the " + font.label +
             " cannot be used (" + error + "); the shipped font is used, and the choice is kept.";
    font.notice = notice;
  }
  // Reached for the shipped choice and after each failure above; in the latter case the notice is
  // already set and stays.
  if (Message m = font.loadShipped()) return m;
  font.inUse = "the shipped font";
  return std::nullopt;
}

std::vector<std::string> fontWarnings() {
  std::vector<std::string> warnings;
  // A notice stays until the next applyFontChoice for the same text clears it, so this gives two
  // warnings at most.
  for (const std::string* notice : {&IntroNotice, &CrawlNotice})
    if (!notice->empty()) warnings.push_back(*notice);
  return warnings;
}

std::vector<std::string> faceLines() {
  return {"intro: " + IntroInUse, "crawl: " + CrawlInUse};
}

}  // namespace fonts
