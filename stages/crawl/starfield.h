// The star background of the crawl: 300 generated stars, or an image the
// user chose. Its row ranges follow the frame height.
#pragma once
#include <cstdint>

namespace starfield {

// Automatic starfield (true) or the custom image named in the settings.
inline bool AutoStarfield = true;

void generateStarfield();
void createSubStarRanges();
// Loads the custom image for a render; on failure it has shown an alert.
bool loadCustomStarfield();

}  // namespace starfield
