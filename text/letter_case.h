// Letter classes and upper-casing as the stages need them: ASCII letters
// plus the accented letters of the case tables (character_tables.h), which
// must have been converted at start-up. Other scripts count as neither case.
#pragma once
#include <cstdint>

namespace text {

bool isLowerCase(int32_t c);
bool isUpperCase(int32_t c);
// Digits and every letter that isLowerCase or isUpperCase accepts.
bool isAlphaNumeric(int32_t c);

// 'a'..'z' and the lower forms of the case tables become upper case;
// anything else (ß, for one) stays.
void uniCharToUpperCase(int32_t& c);
void forceUpperCase(int32_t* text);
// ASCII letters only.
void charToUpperCaseAlphaOnly(char& c);

}  // namespace text
