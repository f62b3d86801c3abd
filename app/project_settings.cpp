// Project files as the session's UTF-8 settings.
#include <charconv>
#include <cmath>
#include <memory>

#include "app/project_file.h"
#include "app/render_session.h"
#include "text/long_string.h"
#include "text/utf8.h"

namespace session {

namespace {

// The value goes through a local buffer one element longer than TransitCapacity, so the copy is
// bounded before the conversion reads it.
std::string utf8(const int32_t* value) {
  int32_t copy[text::TransitCapacity + 1];
  text::copyTextLong(copy, value, text::TransitCapacity);
  return text::convertLongStrToUtf8(copy);
}

void setText(int32_t* destination, const std::string& value, int32_t capacity) {
  text::copyTextUtf8ToLongStr(destination, value.c_str(), capacity);
}

// A music number as the file keeps it: the shortest decimal that reads back
// as the same value, whatever the locale.
std::string musicNumber(double value) {
  char digits[32];
  // The shortest form of a double needs at most 24 characters, so 32 are enough. to_chars writes
  // no terminating zero, which is why the string is built from the two pointers.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

// Reads a music number: an empty text (the element is not in the file)
// keeps the default. Spaces around the number are allowed.
bool readMusicNumber(const std::string& text, double& value) {
  size_t first = text.find_first_not_of(" \t");
  // No first character is found for "" and for "  " alike, but only the empty text succeeds. A
  // text of blanks is refused, and in both cases the value stays as it was.
  if (first == std::string::npos) return text.empty();
  const size_t last = text.find_last_not_of(" \t") + 1;
  double read = 0;
  const auto [end, error] = std::from_chars(text.data() + first, text.data() + last, read);
  // from_chars stops at the first character it cannot use, so "1.5x" reads 1.5 but ends before the
  // last character and is refused. It also accepts "inf" and "nan", which isfinite turns away. The
  // caller's value changes only after these tests.
  if (error != std::errc() || end != text.data() + last || !std::isfinite(read)) return false;
  value = read;
  return true;
}

Message readMusic(const project::ProjectValues& values, video::MusicSettings& music) {
  // The reset comes first, because a number whose text is empty keeps what stands here.
  music = {};
  music.path = utf8(values.music);
  const struct {
    const int32_t* text;
    double* value;
    const char* tag;
  } numbers[] = {
      {values.musicOffset, &music.offset, "MusicOffset"},
      {values.musicFadeIn, &music.fadeIn, "MusicFadeIn"},
      {values.musicFadeOut, &music.fadeOut, "MusicFadeOut"},
      {values.musicVolume, &music.volume, "MusicVolume"},
  };
  for (const auto& n : numbers) {
    const std::string text = utf8(n.text);
    if (!readMusicNumber(text, *n.value))
      return "The project's " + std::string(n.tag) + " is not a number: \"" + text + "\".";
  }
  // The check takes the settings as a whole, so it waits until the path and the four numbers are
  // in place.
  if (Message m = video::checkMusicSettings(music)) return "The project's music: " + *m;
  return std::nullopt;
}

}  // namespace

// A failed read returns before p is touched. A failure in the music is found last, when the texts
// in p have already been replaced, so the caller must not go on using p after a message.
Message readProject(const std::string& path, ProjectSettings& p, ProjectReadOutcome* outcome) {
  auto values = std::make_unique<project::ProjectValues>();
  bool foundRoot = false;
  std::string reason;
  const Message m = project::readProjectValues(path, *values, &foundRoot, &reason);
  // Filled before the error return, so that the caller learns of a failed read too whether a root
  // was found and for what reason.
  if (outcome != nullptr) *outcome = {foundRoot, reason};
  if (m) return m;
  p.distributor = utf8(values->distributor);
  p.distributorInfo = utf8(values->distributorInfo);
  p.filmCompany = utf8(values->filmCompany);
  p.filmCompanyInc = utf8(values->filmCompanyInc);
  p.intro = utf8(values->intro);
  p.title = utf8(values->title);
  p.crawl = utf8(values->crawl);
  p.screen = utf8(values->screen);
  p.starfieldAuto = utf8(values->starfieldAuto);
  p.width = utf8(values->screenWidth);
  p.height = utf8(values->screenHeight);
  p.heightUsed = utf8(values->screenHeightUsed);
  p.frameRate = utf8(values->frameRate);
  p.frameRateFps = utf8(values->frameRateFps);
  p.destination = utf8(values->destination);
  p.starfield = utf8(values->starfield);
  p.introFont = utf8(values->introFont);
  p.crawlFont = utf8(values->crawlFont);
  return readMusic(*values, p.music);
}

// The reverse of readProject: d points at the text buffers inside values, setText fills them
// through d, and the document is then built from values.
std::string projectDocument(const ProjectSettings& p) {
  auto values = std::make_unique<project::ProjectValues>();
  project::OrvtDestination d[project::AllElementCount];
  project::projectDestinations(*values, d);
  // Texts and destinations are paired by position alone, so this order must be that of
  // projectDestinations. An element added there without a pointer here would leave a null pointer
  // for the loop below to dereference.
  const std::string* texts[project::ElementCount] = {
      &p.distributor, &p.distributorInfo, &p.filmCompany, &p.filmCompanyInc, &p.intro,
      &p.title,       &p.crawl,           &p.screen,      &p.starfieldAuto,  &p.width,
      &p.height,      &p.heightUsed,      &p.frameRate,   &p.frameRateFps,   &p.destination,
      &p.starfield,
  };
  for (int i = 0; i < project::ElementCount; ++i) setText(d[i].text, *texts[i], d[i].capacity);

  const video::MusicSettings defaults;
  const video::MusicSettings& m = p.music;
  // Counts from the first element after the basic ones: extra(0) writes to d[ElementCount],
  // extra(6) to the seventh place after them.
  auto extra = [&](int element, const std::string& text) {
    const project::OrvtDestination& to = d[project::ElementCount + element];
    setText(to.text, text, to.capacity);
  };
  // Only what differs from the defaults, so that a project without music is
  // written in the sixteen-element layout.
  if (m.path != defaults.path) extra(0, m.path);
  if (m.offset != defaults.offset) extra(1, musicNumber(m.offset));
  if (m.fadeIn != defaults.fadeIn) extra(2, musicNumber(m.fadeIn));
  if (m.fadeOut != defaults.fadeOut) extra(3, musicNumber(m.fadeOut));
  if (m.volume != defaults.volume) extra(4, musicNumber(m.volume));
  extra(5, p.introFont);  // empty for the shipped fonts, and then not written
  extra(6, p.crawlFont);
  return project::buildProjectDocument(*values);
}

Message writeProject(const std::string& path, const ProjectSettings& project) {
  // The whole document is built in memory before writeProjectFile is called.
  return project::writeProjectFile(path, projectDocument(project));
}

}  // namespace session
