// The crawl operations that report through the alerts; everything they do
// is in the files they call, which the tests exercise without any panel.
#include "stages/crawl/crawl_stage.h"

#include "core/alerts.h"
#include "stages/crawl/starfield.h"

namespace crawl {

void setCrawlState(int32_t stage, double frac) {
  alerts::canFailApp(applyCrawlState(stage, frac));
}

}  // namespace crawl

namespace starfield {

bool loadCustomStarfield() {
  if (Message message = readCustomStarfield(StarfieldPath)) {
    alerts::alert(*message);
    return false;
  }
  return true;
}

}  // namespace starfield
