/*
 * Tests the ASCII ranges first and then searches the case tables linearly, where a shared index
 * ties a lower form to its upper form.
 */
#include "text/letter_case.h"

#include "text/character_tables.h"

namespace text {

namespace {

// Position of c in a case table, or -1.
int32_t specialCaseIndex(const int32_t* table, int32_t c) {
  // Stopping before the 0 entry means that c = 0 is never found.
  for (int32_t k = 0; k < SpecialCaseTableSize && table[k] != 0; ++k) {
    if (table[k] == c) return k;
  }
  return -1;
}

}  // namespace

bool isLowerCase(int32_t c) {
  return (c >= 'a' && c <= 'z') || specialCaseIndex(SpecialCaseCharsLower, c) >= 0;
}

bool isUpperCase(int32_t c) {
  return (c >= 'A' && c <= 'Z') || specialCaseIndex(SpecialCaseCharsUpper, c) >= 0;
}

bool isAlphaNumeric(int32_t c) {
  return (c >= '0' && c <= '9') || isLowerCase(c) || isUpperCase(c);
}

void uniCharToUpperCase(int32_t& c) {
  if (c >= 'a' && c <= 'z') {
    c -= 32;
    return;
  }
  const int32_t k = specialCaseIndex(SpecialCaseCharsLower, c);
  if (k >= 0) c = SpecialCaseCharsUpper[k];
}

// Works in place on a 0-terminated text; one code point replaces one, so the length stays the
// same.
void forceUpperCase(int32_t* text) {
  for (int32_t* p = text; *p != 0; ++p) uniCharToUpperCase(*p);
}

void charToUpperCaseAlphaOnly(char& c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

}  // namespace text
