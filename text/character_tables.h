// The built-in character tables: Mac OS Roman to Unicode, and the pairs of
// lower- and upper-case letters beyond ASCII that the stages upper-case:
// the Latin ones pair by pair, Greek and Cyrillic by runs.
//
// Case-table notation (the case pairs here and the outline fonts' character
// codes): 128 to 255 is a Mac OS Roman byte, a negative value is the negated
// Unicode code point, anything else is Unicode. convertSpecialCaseTables
// turns the case pairs into Unicode once at start-up; read-only afterwards,
// so workers may read them freely.
#pragma once
#include <cstdint>

namespace text {

constexpr int32_t MacRomanTableSize = 128;
constexpr int32_t SpecialCaseTableSize = 64;

// Entry k: the Unicode code point of Mac OS Roman byte 0x80 + k.
extern const int32_t MacRomanToUnicode[MacRomanTableSize];

// Entry k of each table is one letter's lower and upper form; the first 0
// ends both.
extern int32_t SpecialCaseCharsLower[SpecialCaseTableSize];
extern int32_t SpecialCaseCharsUpper[SpecialCaseTableSize];

// Greek and Cyrillic, whose letters come in runs: a small letter c from
// firstLower to lastLower has the capital firstUpper + (c - firstLower).
// Unicode throughout. All-capital Greek is set without the tonos, so the
// small letters with tonos map to the bare capitals and ΐ ΰ keep only their
// dialytika.
struct CaseRun {
  int32_t firstLower, lastLower, firstUpper;
};
constexpr int32_t ScriptCaseRunCount = 15;
extern const CaseRun ScriptCaseRuns[ScriptCaseRunCount];

// The capitals of those scripts, the ones with tonos included, as runs of
// code points (first, last).
constexpr int32_t ScriptCapitalRunCount = 8;
extern const int32_t ScriptCapitalRuns[ScriptCapitalRunCount][2];

// Converts both case tables in place; later calls do nothing, since a
// converted entry from 128 to 255 would be taken for a Mac OS Roman byte.
// Main thread, before any worker starts.
void convertSpecialCaseTables();

}  // namespace text
