#include "records/random_number.h"

#include <gtest/gtest.h>

namespace {

// next = next * 1103515245 + 12345 (mod 2^32), r = (next / 65536) % 32768,
// worked through from next = 1: 1103527590 gives 16838, and so on.
TEST(RandomNumber, SeedOneGivesTheReferenceSequence) {
  seed_random(1);
  const int expected[] = {16838, 5758, 10113, 17515, 31051, 5627};
  for (int value : expected) {
    EXPECT_EQ(random_raw(), value);
  }
}

TEST(RandomNumber, ScalesTheRawValueByNOver32768) {
  struct Case {
    int n;
    int expected;  // from the raw value 16838 of seed 1
  };
  const Case cases[] = {
      {100, 51},  // 1683800 / 32768
      {25, 12},   // 420950 / 32768
      {2, 1},     // 33676 / 32768
      {1, 0},
      {0, 0},
      {65536, 33676},     // the largest n whose product fits 32 bits
      {1000000, 513854},  // 16838000000 / 32768, wider than 32 bits
  };
  for (const Case& c : cases) {
    seed_random(1);
    EXPECT_EQ(random_number(c.n), c.expected) << "n = " << c.n;
  }
}

TEST(RandomNumber, StaysBelowN) {
  seed_random(12345);
  for (int i = 0; i < 10000; ++i) {
    const int value = random_number(10);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 10);
  }
}

}  // namespace
