// The .orvt project file: the seven texts and the settings of the control
// window, written in one fixed layout and read back by a forgiving matcher.
//
// Layout (UTF-8, no byte-order mark, every line ended by CR alone):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Orvanta>
//     <Distributor>...</Distributor>        and so on for the 16 elements
//   </Orvanta>
// Elements, in writing order: Distributor, DistributorInfo, FilmCompany,
// FilmCompanyInc, Intro, Title, Crawl, Screen (preset row 0..7, 7 custom),
// StarfieldAuto (0 or 1), ScreenWidth, ScreenHeight, ScreenHeightUsed,
// FrameRate (preset row 0..3, 3 custom), FrameRateFps, Destination,
// Starfield, then the extra elements: the music's, Music (the file),
// MusicOffset, MusicFadeIn, MusicFadeOut (seconds) and MusicVolume (a gain),
// and the faces chosen for the intro and the crawl, IntroFont and CrawlFont
// ("Family|Style", "DejaVu Serif|Book"), each written only when its value is
// not empty, so that a project that uses none of them keeps the
// sixteen-element layout. Values are written as the fields show them, with '<', '>' and
// '&' as &lt; &gt; &amp;. The reader finds the tags anywhere, in any order
// (the last repeat wins), skips comments, decodes those three entities only,
// reads a file without the UTF-8 declaration as Mac OS Roman, and keeps
// defaults for what is missing.
//
// Main thread only, while the workers are stopped.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/message.h"
#include "text/long_string.h"

namespace project {

constexpr int ElementCount = 16;
constexpr int ExtraElementCount = 7;
constexpr int AllElementCount = ElementCount + ExtraElementCount;

// Tag names and read capacities (code points), in writing order.
extern const char* const ElementNames[ElementCount];
extern const int32_t ElementCapacities[ElementCount];
extern const char* const ExtraElementNames[ExtraElementCount];
extern const int32_t ExtraElementCapacities[ExtraElementCount];

// Where parseOrvtFile stores one element's value.
struct OrvtDestination {
  int32_t* text;
  int32_t capacity;
};

// The 16 values and the 7 extra ones as long strings, in writing order.
// Screen, StarfieldAuto and FrameRate hold the decimal row or switch state;
// an extra value is empty when it is not in the file.
struct ProjectValues {
  int32_t distributor[text::DistributorCapacity + 1] = {};
  int32_t distributorInfo[text::DistInfoCapacity + 1] = {};
  int32_t filmCompany[text::FilmCoCapacity + 1] = {};
  int32_t filmCompanyInc[text::FilmCoIncCapacity + 1] = {};
  int32_t intro[text::IntroCapacity + 1] = {};
  int32_t title[text::TitleCapacity + 1] = {};
  int32_t crawl[text::CrawlCapacity + 1] = {};
  int32_t screen[10 + 1] = {};
  int32_t starfieldAuto[1 + 1] = {};
  int32_t screenWidth[10 + 1] = {};
  int32_t screenHeight[10 + 1] = {};
  int32_t screenHeightUsed[10 + 1] = {};
  int32_t frameRate[10 + 1] = {};
  int32_t frameRateFps[50 + 1] = {};
  int32_t destination[1000 + 1] = {};
  int32_t starfield[1000 + 1] = {};
  int32_t music[1000 + 1] = {};
  int32_t musicOffset[50 + 1] = {};
  int32_t musicFadeIn[50 + 1] = {};
  int32_t musicFadeOut[50 + 1] = {};
  int32_t musicVolume[50 + 1] = {};
  int32_t introFont[500 + 1] = {};
  int32_t crawlFont[500 + 1] = {};
};

// The values' buffers in writing order, with their read capacities.
void projectDestinations(ProjectValues& values, OrvtDestination (&destinations)[ElementCount]);
// The same followed by the extra values' buffers.
void projectDestinations(ProjectValues& values,
                         OrvtDestination (&destinations)[AllElementCount]);

// The next byte of the file, or 0 at its end; a 0 byte in the file reads
// like the end.
int getByte(FILE* file);

// True when the bytes before the first '>' hold "<?xml encoding=UTF-8?" as
// a subsequence. A document that ends first (or reaches a 0 byte) fails.
bool documentHasXmlHeader(std::string_view bytes);

// Fills the destinations from a whole document, defaults first (all empty,
// Title "Quorvian", StarfieldAuto "1"). Given the sixteen destinations
// only, the extra elements are passed over. Returns a message when the document
// leaves the root or an element open; one without the root (a 0 byte before
// it, say, or UTF-16) gives the defaults and no message, and foundRoot, when
// given, tells the two apart.
Message parseOrvtDocument(std::string_view bytes,
                          const OrvtDestination (&destinations)[ElementCount],
                          bool* foundRoot = nullptr);
Message parseOrvtDocument(std::string_view bytes,
                          const OrvtDestination (&destinations)[AllElementCount],
                          bool* foundRoot = nullptr);

// parseOrvtDocument on a file, read once from start to end, so that a pipe
// can be read and the header test and the parse see the same bytes. A file
// that cannot be opened or read, or a folder, gives "Unable to open file for
// reading." with the defaults, and the system's reason in reason when given;
// a document left open gives where it ends there.
Message parseOrvtFile(const std::string& path,
                      const OrvtDestination (&destinations)[ElementCount],
                      bool* foundRoot = nullptr, std::string* reason = nullptr);
Message parseOrvtFile(const std::string& path,
                      const OrvtDestination (&destinations)[AllElementCount],
                      bool* foundRoot = nullptr, std::string* reason = nullptr);

// parseOrvtFile with the music's elements, then the three choices normalised: Screen one of "0".."7"
// or else "7", FrameRate "0".."3" or else "3", StarfieldAuto "0" or "1" or
// else "0". On a message the values are unspecified; apply nothing.
Message readProjectValues(const std::string& path, ProjectValues& values,
                          bool* foundRoot = nullptr, std::string* reason = nullptr);

// '<', '>' and '&' escaped, as UTF-8; at most the first 5000 code points.
std::string xmlSafe(const int32_t* value);

// The CR-terminated lines of a project file holding the values: 19, and
// one more for each music value that is not empty.
std::string buildProjectDocument(const ProjectValues& values);

// Writes the document through a temporary file in the same folder that then
// replaces the old file, so a failed save leaves the old file as it was.
// On success the file is marked as UTF-8 text; failing to mark it is
// ignored. A failure's message names the file and the system's reason.
Message writeProjectFile(const std::string& path, const std::string& document);

}  // namespace project
