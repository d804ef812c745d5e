#include <gtest/gtest.h>

#include "engine/invariant.h"

#if defined(SIXTYFEET_ASSERTIONS)

TEST(InvariantDeathTest, ABrokenInvariantAbortsNamingFileLineAndCondition) {
  const int pins = 10;
  EXPECT_DEATH(SIXTYFEET_ASSERT(pins < 10), "invariant_test\\.cpp:[0-9]+: invariant broken: pins < 10");
}

TEST(Invariant, AKeptInvariantIsCheckedOnceAndGoesOn) {
  int checks = 0;
  SIXTYFEET_ASSERT(++checks == 1);
  EXPECT_EQ(checks, 1);
}

#else

// Outside the sanitizer build a check costs nothing: its condition is not even evaluated.
TEST(Invariant, TheConditionIsNotEvaluated) {
  int checks = 0;
  SIXTYFEET_ASSERT(++checks == 1);
  SIXTYFEET_ASSERT(false);
  EXPECT_EQ(checks, 0);
}

#endif
