#include "sidegame/odds_seed.h"

#include <cstdlib>
#include <set>

#include "gtest/gtest.h"

namespace {

TEST(OddsSeed, TestSeedTakesDigitsUpTo32Bits) {
  EXPECT_EQ(test_seed("0"), 0u);
  EXPECT_EQ(test_seed("20261222"), 20261222u);
  EXPECT_EQ(test_seed("4294967295"), 4294967295u);
  for (const char* refused : {"", "4294967296", "-1", " 7", "7 ", "0x10", "12a"}) {
    EXPECT_EQ(test_seed(refused), std::nullopt) << '"' << refused << '"';
  }
  EXPECT_EQ(test_seed(nullptr), std::nullopt);
}

TEST(OddsSeed, EveryVisitDrawsItsOwnSeedUnlessATestFixesIt) {
  unsetenv(kOddsTestSeedVariable);
  // From the system's random source: eight seeds in one second, and no two
  // alike (the chance of a repeat by luck is about one in 150 million).
  std::set<uint32_t> seeds;
  for (int i = 0; i < 8; ++i) {
    seeds.insert(odds_visit_seed());
  }
  EXPECT_EQ(seeds.size(), 8u);

  setenv(kOddsTestSeedVariable, "4711", 1);
  EXPECT_EQ(odds_visit_seed(), 4711u);
  EXPECT_EQ(odds_visit_seed(), 4711u);
  // A setting that is no seed is ignored rather than taken as 0.
  setenv(kOddsTestSeedVariable, "soon", 1);
  EXPECT_NE(odds_visit_seed(), odds_visit_seed());
  unsetenv(kOddsTestSeedVariable);
}

}  // namespace
