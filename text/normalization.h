// Canonical composition (Unicode NFC) of the texts the stages draw: a letter
// typed with a combining accent (E, U+0301) becomes the precomposed letter
// (U+00C9) that the fonts hold. The standard algorithm over the generated
// tables of composition_table.h: decompose canonically, put each run of
// marks in the order of their combining classes, then compose, Hangul
// syllables included. Plain functions on the main thread; they allocate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace text {

// The canonical combining class of a code point; 0 for a starter.
int32_t combiningClass(int32_t c);

// The text's canonical composition. The result can be longer than the
// text: a character excluded from composition stays decomposed.
std::vector<int32_t> composeCanonically(const std::vector<int32_t>& text);

// Decodes the whole UTF-8 source as copyTextUtf8ToLongStr does, composes
// it, and copies at most bound code points of the result into destination,
// terminated: how a text typed into a control enters its stage copy.
void copyComposedUtf8ToLongStr(int32_t* destination, const std::string& source, int32_t bound);

}  // namespace text
