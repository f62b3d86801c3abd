#include "app/view_line_breaks.h"

#include <gtest/gtest.h>

namespace views {
namespace {

struct BreakCase {
  const char* name;
  std::string put;    // what the project held
  std::string shown;  // what the view shows
  std::string typed;  // what the view shows after an edit
  std::string taken;  // what the edit hands on
};

class BreakCases : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakCases, KeepTheProjectsLineBreaks) {
  const BreakCase& c = GetParam();
  ViewLineBreaks view;
  EXPECT_EQ(view.put(c.put), c.shown);
  EXPECT_EQ(view.take(c.shown), c.put);  // unedited: byte for byte
  EXPECT_EQ(view.take(c.typed), c.taken);
}

const BreakCase Cases[] = {
    {"CarriageReturns", "one\rtwo", "one\ntwo", "one\ntwo\nthree", "one\rtwo\rthree"},
    {"CrLf", "one\r\ntwo", "one\ntwo", "one!\ntwo", "one!\r\ntwo"},
    {"LineFeeds", "one\ntwo", "one\ntwo", "one\n\ntwo", "one\n\ntwo"},
    {"NoBreakTypesLf", "one", "one", "one\ntwo", "one\ntwo"},
    // Mixed forms come back whole while unedited; an edit takes the first.
    {"MixedForms", "a\r\nb\rc\nd", "a\nb\nc\nd", "a\nb\nc\nd!", "a\r\nb\r\nc\r\nd!"},
};

INSTANTIATE_TEST_SUITE_P(ViewLineBreaks, BreakCases, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace views
