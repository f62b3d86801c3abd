// Straight quotes to typographic ones, guessed from their neighbours: a
// quote that follows a letter or digit, or ends the text, closes; one at the
// start or before a letter or digit opens. Needs the converted case tables.
#pragma once
#include <cstdint>

namespace text {

void straightQuotesToDirectional(int32_t* text);

}  // namespace text
