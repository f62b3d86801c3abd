// The preparations of the two distributor texts and the monument's case rule.
#include "stages/distributor/distributor_text.h"

#include "stages/distributor/distributor_font.h"
#include "text/letter_case.h"
#include "text/typographic_quotes.h"

namespace distributor {

namespace {

bool isDigit(int32_t c) { return c >= '0' && c <= '9'; }

// The capitals that a preceding digit turns into suffix letters.
bool isSuffixLetter(int32_t c) {
  return c == 'D' || c == 'E' || c == 'H' || c == 'N' || c == 'R' || c == 'S' || c == 'T';
}

}  // namespace

void prepDistributorText(int32_t* text) {
  text::straightQuotesToDirectional(text);
  text::stripExtraSpaces(text);
  text::forceAtLeastOneChar(text);
}

void fixDistributorCase(int32_t* text) {
  bool afterDigit = false;
  int32_t typedBefore = 0;  // the character before, as it was typed
  for (int32_t i = 0; text[i] != 0; ++i) {
    const int32_t typed = text[i];
    // Greek in capitals as the other stages set it: no tonos, a dialytika
    // where dropping it would make a diphthong.
    int32_t c = text::capitalInAllCapitals(text + i);
    if (typed == 'c' && typedBefore == 'M') {
      c = 'c';
      afterDigit = false;
    } else if (isDigit(c)) {
      afterDigit = true;
    } else if (isSuffixLetter(c) && afterDigit) {
      c += 'a' - 'A';
    } else {
      afterDigit = false;
    }
    text[i] = c;
    typedBefore = typed;
  }
}

void makeDistributorLayoutText(const int32_t* text, int32_t* layout) {
  text::copyTextLong(layout, text, text::DistributorCapacity);
  fixDistributorCase(layout);
  for (int32_t i = 0; layout[i] != 0; ++i)
    if (layout[i] < 0 || layout[i] >= DistributorGlyphs) layout[i] = text::PlaceholderChar;
}

void prepDistInfoText(int32_t* text) {
  text::straightQuotesToDirectional(text);
  text::stripExtraSpaces(text);
}

}  // namespace distributor
