// Clean-up of the two film-company texts.
#include "stages/filmco/film_co_text.h"

#include "text/letter_case.h"
#include "text/long_string.h"
#include "text/typographic_quotes.h"

namespace filmco {

void prepFilmCoText(int32_t* text) {
  prepFilmCoIncText(text);
  text::forceUpperCase(text);
}

void prepFilmCoIncText(int32_t* text) {
  text::straightQuotesToDirectional(text);
  text::stripExtraSpaces(text);
  // Comes after the stripping, which can empty a text: three spaces become none, and then the
  // single placeholder.
  text::forceAtLeastOneChar(text);
}

}  // namespace filmco
