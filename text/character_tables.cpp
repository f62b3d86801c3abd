/*
 * Converts the case pairs in place, with a plain flag set on the first call so that later calls
 * return at once.
 */
#include "text/character_tables.h"

#include "text/mac_roman.h"

namespace text {

namespace {
bool SpecialCaseTablesConverted = false;
}

void convertSpecialCaseTables() {
  if (SpecialCaseTablesConverted) return;
  SpecialCaseTablesConverted = true;
  // The lower table's first 0 ends the loop for both tables.
  for (int32_t k = 0; k < SpecialCaseTableSize && SpecialCaseCharsLower[k] != 0; ++k) {
    convertMacCharToUnicode(SpecialCaseCharsLower[k]);
    convertMacCharToUnicode(SpecialCaseCharsUpper[k]);
  }
}

}  // namespace text
