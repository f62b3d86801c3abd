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

// The Greek or Cyrillic run that holds the small letter c, or none.
const CaseRun* scriptCaseRun(int32_t c) {
  for (const CaseRun& run : ScriptCaseRuns)
    if (c >= run.firstLower && c <= run.lastLower) return &run;
  return nullptr;
}

bool isScriptCapital(int32_t c) {
  for (const auto& run : ScriptCapitalRuns)
    if (c >= run[0] && c <= run[1]) return true;
  return false;
}

// The Greek capitals with tonos as they stand in all-capital text.
int32_t withoutTonos(int32_t c) {
  switch (c) {
    case 0x0386: return 0x0391;  // Ά Α
    case 0x0388: return 0x0395;  // Έ Ε
    case 0x0389: return 0x0397;  // Ή Η
    case 0x038A: return 0x0399;  // Ί Ι
    case 0x038C: return 0x039F;  // Ό Ο
    case 0x038E: return 0x03A5;  // Ύ Υ
    case 0x038F: return 0x03A9;  // Ώ Ω
    default: return c;
  }
}

// Whether a vowel with tonos and a plain ι or υ after it would read as one
// diphthong once the tonos is gone: αι ει οι υι αυ ευ ηυ ου. All-capital
// Greek then gives the second letter a dialytika (Μάιος: ΜΑΪΟΣ).
bool splitsDiphthong(int32_t accented, int32_t next) {
  switch (accented) {
    case 0x03AC: case 0x0386:  // ά Ά
    case 0x03AD: case 0x0388:  // έ Έ
    case 0x03CC: case 0x038C:  // ό Ό
      return next == 0x03B9 || next == 0x03C5;
    case 0x03CD: case 0x038E:  // ύ Ύ
      return next == 0x03B9;
    case 0x03AE: case 0x0389:  // ή Ή
      return next == 0x03C5;
    default:
      return false;
  }
}

}  // namespace

bool isLowerCase(int32_t c) {
  return (c >= 'a' && c <= 'z') || specialCaseIndex(SpecialCaseCharsLower, c) >= 0 ||
         scriptCaseRun(c) != nullptr;
}

bool isUpperCase(int32_t c) {
  return (c >= 'A' && c <= 'Z') || specialCaseIndex(SpecialCaseCharsUpper, c) >= 0 ||
         isScriptCapital(c);
}

bool isAlphaNumeric(int32_t c) {
  return (c >= '0' && c <= '9') || isLowerCase(c) || isUpperCase(c);
}

void uniCharToUpperCase(int32_t& c) {
  if (c >= 'a' && c <= 'z') {
    c -= 32;
    return;
  }
  if (const int32_t k = specialCaseIndex(SpecialCaseCharsLower, c); k >= 0) {
    c = SpecialCaseCharsUpper[k];
    return;
  }
  if (const CaseRun* run = scriptCaseRun(c)) c = run->firstUpper + (c - run->firstLower);
}

int32_t capitalInAllCapitals(int32_t* p) {
  if (splitsDiphthong(p[0], p[1])) p[1] = p[1] == 0x03B9 ? 0x03CA : 0x03CB;  // ϊ ϋ
  int32_t c = p[0];
  uniCharToUpperCase(c);
  return withoutTonos(c);
}

void forceUpperCase(int32_t* text) {
  for (int32_t* p = text; *p != 0; ++p) *p = capitalInAllCapitals(p);
}

void charToUpperCaseAlphaOnly(char& c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

}  // namespace text
