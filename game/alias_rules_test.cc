/*
 * Checks that aliases are compared by a key without colour codes or case, first on plain strings
 * and then against a roster written to a test directory. The fixture resets the shared visit
 * before each roster test, so no state carries over between them.
 */
#include "game/alias_rules.h"

#include <gtest/gtest.h>

#include "game/roster_test_files.h"
#include "game/visit.h"

namespace {

TEST(AliasRules, AliasKeyDropsCodesAndCase) {
  struct Case {
    const char* alias;
    const char* stripped;
    const char* key;
  } cases[] = {
      {"^KViper", "Viper", "VIPER"},  {"^Kbo^Pb", "bob", "BOB"},
      {"Ace^", "Ace", "ACE"},         {"^^x", "x", "X"},
      {"Red 5!", "Red 5!", "RED 5!"}, {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strip_codes(c.alias), c.stripped) << c.alias;
    EXPECT_EQ(alias_key(c.alias), c.key) << c.alias;
  }
}

class AliasRulesFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.ready());
    visit = Visit{};
    visit.config = default_config();
  }
  TestDirectory directory_;
};

TEST_F(AliasRulesFiles, AliasInUseIgnoresCodesCaseAndTheCallersOwnSlot) {
  write_roster({pilot_named("Ann", "^KViper"), pilot_named(kFreeSlotName, "Gh^Eost"),
                pilot_named("NPC", "Old Timer"), pilot_named("Jo", "Nova")});
  // Slots count from 1, so the caller is Jo and her own "Nova" gives 0. "ghost" still matches slot
  // 2, though that record bears the free-slot name.
  visit.current_slot = 4;
  struct Case {
    const char* alias;
    int expected;
  } cases[] = {
      {"viper", 1}, {"^PVIP^Ker", 1}, {"ghost", 2}, {"old timer", 3}, {"Nova", 0}, {"Vipe", 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that a search without a match really writes 0.
    int slot = -1;
    ASSERT_EQ(alias_in_use(c.alias, slot), RecordStatus::ok);
    EXPECT_EQ(slot, c.expected) << c.alias;
  }
}

}  // namespace
