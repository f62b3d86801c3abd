// For tests: a built-in outline font (title, distributor, film company) can
// be processed only once per program, so the tests that need one share the
// first processing.
#pragma once
#include <gtest/gtest.h>

#include "core/message.h"

namespace geometry::testing {

// Processes the font unless its glyph records are built already; fails the
// test with the font's message when processing fails.
template <class Records>
void processFontOnce(const Records& glyphs, Message (*process)()) {
  if (!glyphs.empty()) return;
  const Message failure = process();
  ASSERT_FALSE(failure.has_value()) << *failure;
}

}  // namespace geometry::testing
