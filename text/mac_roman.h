// Mac OS Roman, the encoding of older project files and of the character
// codes in the built-in tables (see character_tables.h for the case-table
// notation).
#pragma once
#include <cstdint>

namespace text {

// Case-table notation to Unicode, in place: 128..255 through
// MacRomanToUnicode, a negative value to its negation, anything else kept.
void convertMacCharToUnicode(int32_t& code);

// Copies at most bound bytes of a Mac OS Roman byte string as code points
// and terminates the text. An absent source gives an empty text.
void convertMacStrToUnicodeLongStr(int32_t* destination, const char* source, int32_t bound);

}  // namespace text
