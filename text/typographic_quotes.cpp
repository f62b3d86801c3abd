/*
 * Replaces straight quotes in place, from left to right, so the neighbour before a quote is
 * already converted while the one after it is not.
 */
#include "text/typographic_quotes.h"

#include "text/character_tables.h"
#include "text/letter_case.h"
#include "text/long_string.h"

namespace text {

namespace {

int32_t macRoman(int32_t byte) { return MacRomanToUnicode[byte - 128]; }

bool opensQuote(const int32_t* text, int32_t i) {
  const int32_t next = text[i + 1];
  if (next == 0) return false;
  if (i == 0) return true;
  const int32_t previous = text[i - 1];
  if (isAlphaNumeric(previous)) return false;
  if (isAlphaNumeric(next)) return true;
  // Neither neighbour is a letter or digit here: the quote in (" opens no phrase by this test, nor
  // does one between two spaces.
  return previous == Space && next != Space;
}

}  // namespace

void straightQuotesToDirectional(int32_t* text) {
  const int32_t singleOpen = macRoman(0xD4), singleClose = macRoman(0xD5);
  const int32_t doubleOpen = macRoman(0xD2), doubleClose = macRoman(0xD3);
  for (int32_t i = 0; text[i] != 0; ++i) {
    if (text[i] == '\'') {
      text[i] = opensQuote(text, i) ? singleOpen : singleClose;
    } else if (text[i] == '"') {
      text[i] = opensQuote(text, i) ? doubleOpen : doubleClose;
    }
  }
}

}  // namespace text
