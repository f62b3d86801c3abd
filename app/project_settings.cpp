// Project files as the session's UTF-8 settings.
#include <memory>

#include "app/project_file.h"
#include "app/render_session.h"
#include "text/long_string.h"
#include "text/utf8.h"

namespace session {

namespace {

std::string utf8(const int32_t* value) {
  int32_t copy[text::TransitCapacity + 1];
  text::copyTextLong(copy, value, text::TransitCapacity);
  return text::convertLongStrToUtf8(copy);
}

}  // namespace

Message readProject(const std::string& path, ProjectSettings& p, ProjectReadOutcome* outcome) {
  auto values = std::make_unique<project::ProjectValues>();
  bool foundRoot = false;
  std::string reason;
  const Message m = project::readProjectValues(path, *values, &foundRoot, &reason);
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
  const project::ExtraValues extras = project::readExtraValues(path);
  p.introFont = extras.introFont;
  p.crawlFont = extras.crawlFont;
  return std::nullopt;
}

}  // namespace session
