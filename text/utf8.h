// Conversions between long strings and the UTF-8 that the toolkit and the
// project file speak. Decoding is all or nothing: a source that is not valid
// UTF-8 anywhere gives an empty text, never a shortened one.
#pragma once
#include <cstdint>

namespace text {

// Validates the whole source first, then decodes at most bound code points.
// Overlong forms, surrogates and values up to 0x1FFFFF are accepted (an
// overlong 0 ends the text there); leads F8 to FF are not. Code points that
// UTF-8 cannot carry (surrogates, values above 0x10FFFF) become the
// placeholder character 1. An absent source gives an empty text.
void copyTextUtf8ToLongStr(int32_t* destination, const char* source, int32_t bound);

// Rewrites the buffer in place as a zero-terminated UTF-8 byte string and
// returns it. No code point needs more than 4 bytes, so the writing never
// overtakes the reading. A surrogate, a value above 0x10FFFF or below 0
// becomes byte 0x01 (the placeholder), so the result is always valid UTF-8.
const char* convertLongStrToUtf8(int32_t* text);

}  // namespace text
