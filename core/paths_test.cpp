/*
 * Points HOME at a known folder, so the expected expansions do not depend on the account running
 * the test.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(Paths, LeadingTildeIsTheHomeFolder) {
  const char* oldHome = std::getenv("HOME");
  // Copied, because the setenv below may invalidate the pointer getenv returned.
  const std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(paths::expandTilde("~/frames"), "/home/someone/frames");
  EXPECT_EQ(paths::expandTilde("~"), "/home/someone");
  EXPECT_EQ(paths::expandTilde("~other/a.orvt"), "~other/a.orvt");
  EXPECT_EQ(paths::expandTilde("/abs/~x"), "/abs/~x");
  EXPECT_EQ(paths::expandTilde(""), "");
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
