// Long strings: every text the sequence shows, and every settings text, is an
// array of signed 32-bit Unicode code points ended by an element 0. There is
// no length field; a text of capacity N holds at most N code points in N + 1
// elements, and every write below takes the capacity as its bound and always
// writes the terminator. Nothing here allocates.
#pragma once
#include <cstdint>

namespace text {

// Capacities in code points of the stage texts and of texts in transit
// (undo entries, edit-handler copies, the project writer's escaping).
constexpr int32_t DistributorCapacity = 80;
constexpr int32_t DistInfoCapacity = 130;
constexpr int32_t FilmCoCapacity = 45;
constexpr int32_t FilmCoIncCapacity = 15;
constexpr int32_t IntroCapacity = 240;
constexpr int32_t TitleCapacity = 45;
constexpr int32_t CrawlCapacity = 2530;
constexpr int32_t TransitCapacity = 5000;

// Stands for an empty text where a stage needs a character, for what UTF-8
// cannot carry, and for a character beyond a bitmap font's range.
constexpr int32_t PlaceholderChar = 1;

constexpr int32_t Space = ' ';
constexpr int32_t Bar = '|';
constexpr int32_t CarriageReturn = 13;
constexpr int32_t LineFeed = 10;

// Copies at most bound elements of source and terminates after them. An
// absent source gives an empty destination; an absent destination does
// nothing.
void copyText(char* destination, const char* source, int32_t bound);
void copyTextLong(int32_t* destination, const int32_t* source, int32_t bound);

// Both absent: equal. One absent: different. Otherwise equal up to and
// including the terminator.
bool strEqual(const char* a, const char* b);
bool int4StrEqual(const int32_t* a, const int32_t* b);

int32_t longStrLength(const int32_t* text);

// Removes leading and trailing spaces and reduces runs of spaces to one;
// only U+0020 counts.
void stripExtraSpaces(int32_t* text);
// An empty text becomes the placeholder character alone.
void forceAtLeastOneChar(int32_t* text);
// CR LF, LF CR, LF and CR each become one CR; CR CR and LF LF stay two.
void fixReturnAndNewlineChars(int32_t* text);

// The three size fields travel through the undo history as one text,
// "width|height|heightUsed". The joined text always holds exactly two '|'
// (for a bound of 2 or more); the parts lose any '|' of their own, and the
// first parts are cut when the bound is short.
void copy3stringsTo1(int32_t* destination, const int32_t* first, const int32_t* second,
                     const int32_t* third, int32_t bound);
// Splits at the first two '|'; each part is cut at bound code points. Check
// the source with is3strings first.
void copy1stringTo3(int32_t* first, int32_t* second, int32_t* third, const int32_t* source,
                    int32_t bound);
// True exactly when the text holds two '|'.
bool is3strings(const int32_t* text);

}  // namespace text
