// The star background of the crawl stages: 300 generated soft white stars
// (the automatic starfield) or a picture the user chose (the custom
// starfield). Stars are kept sorted by height so that each image row needs
// only a contiguous range of them.
//
// All state here is written by the main thread while no worker runs and read
// by the workers without locks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/message.h"

namespace starfield {

constexpr int StarCount = 300;
constexpr int MaxRows = 2160;

// One star: position in screen coordinates and variance v = s * s, s being
// the spot's spread (standard deviation) in screen units.
struct StarEntry {
  double x, y, v;
};
// Stars [first, end) can light a row; {StarCount, 0} means none.
struct StarRange {
  int32_t first, end;
};

// Automatic starfield (true) or the custom image named in StarfieldPath.
// Written by the controller (settings, project file, undo).
inline bool AutoStarfield = true;
// Text of the starfield field; written by the controller.
inline std::string StarfieldPath;

inline StarEntry Star[StarCount];
inline StarRange SubStar[MaxRows];

// The custom starfield: planar RGB, 8 bits per sample, row stride
// CustomStarfieldRowBytes (the width rounded up to 16), row 0 on top.
// Replaced at each successful load, kept otherwise.
inline std::vector<unsigned char> CustomStarfieldBitmap;
inline unsigned char* CustomStarfieldBitmapPlanes[3] = {nullptr, nullptr, nullptr};
inline int32_t CustomStarfieldWid = 0;
inline int32_t CustomStarfieldHei = 0;
inline int32_t CustomStarfieldRowBytes = 0;
inline bool customStarfieldLoaded() { return CustomStarfieldBitmapPlanes[0] && CustomStarfieldWid > 0; }

// Draws the 300 stars with numeric::rnd0to1 and builds the row ranges. The
// caller seeds the generator first (entropy, or a fixed seed on request).
void generateStarfield();
// Rebuilds the row ranges for the current frame size.
void createSubStarRanges();
// Whether star k's spot reaches the band between screen heights y2 < y1,
// widened by one band height on its lower side.
bool starRelevant(int k, double y2, double y1);
// Brightness 0..1 of the automatic starfield at screen point (x, y), from
// the stars of image row `row`'s range.
double starLev(int32_t row, double x, double y);

// Replaces the custom bitmap by a cleared one of the given size; false (the
// old one kept) when there is no room for it.
bool createStarfieldBitmap(int32_t width, int32_t height);
// Reads the picture at path (a leading ~ is the home folder) into the
// custom bitmap through the installed image decoder; a message (and the old
// bitmap kept) on failure.
Message readCustomStarfield(const std::string& path);
// Loads the custom image named in StarfieldPath for a render; on failure it
// has shown an alert and returns false. Main thread.
bool loadCustomStarfield();

}  // namespace starfield
