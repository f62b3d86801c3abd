// Letter classes and upper-casing as the stages need them: ASCII letters,
// the accented letters of the case tables (character_tables.h), which must
// have been converted at start-up, and the Greek and Cyrillic letters. Other
// scripts count as neither case.
#pragma once
#include <cstdint>

namespace text {

bool isLowerCase(int32_t c);
bool isUpperCase(int32_t c);
// Digits and every letter that isLowerCase or isUpperCase accepts.
bool isAlphaNumeric(int32_t c);

// 'a'..'z' and the lower forms of the case tables become upper case;
// anything else (ß, for one) stays. Greek small letters with tonos become
// the bare capitals, as all-capital Greek is set (ά: Α, ΐ: Ϊ); ς becomes Σ.
void uniCharToUpperCase(int32_t& c);
// The whole text in capitals, set as all-capital Greek is: no tonos on any
// capital, and a dialytika where dropping the tonos would join two vowels
// into a diphthong (Μάιος: ΜΑΪΟΣ).
void forceUpperCase(int32_t* text);
// What forceUpperCase makes of the character at p, for callers with rules of
// their own for some characters; it may put a dialytika on p[1].
int32_t capitalInAllCapitals(int32_t* p);
// ASCII letters only.
void charToUpperCaseAlphaOnly(char& c);

}  // namespace text
