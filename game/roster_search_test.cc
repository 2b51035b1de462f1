/*
 * Checks the exact search by BBS name against a roster file written for the test.
 */
#include "game/roster_search.h"

#include <gtest/gtest.h>

#include "game/roster_test_files.h"
#include "game/visit.h"

namespace {

class RosterSearchFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.ready());
    // visit is global, so it is reset to keep one test's pilot_count out of the next.
    visit = Visit{};
    visit.config = default_config();
  }
  TestDirectory directory_;
};

TEST_F(RosterSearchFiles, FindByBbsNameIsExact) {
  write_roster({pilot_named(kFreeSlotName, ""), pilot_named("Bob Smith", "B"),
                pilot_named("bob smith", "b"), pilot_named(kFreeSlotName, "")});
  struct Case {
    const char* name;
    int expected;
  } cases[] = {
      {"Bob Smith", 2}, {"bob smith", 3}, {"Bob", 0}, {kFreeSlotName, 1}, {"NPC", 0},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that a search that leaves slot unset cannot pass for "not found", which is
    // 0.
    int slot = -1;
    ASSERT_EQ(find_pilot_by_bbs_name(c.name, slot), RecordStatus::ok);
    EXPECT_EQ(slot, c.expected) << c.name;
    EXPECT_EQ(visit.pilot_count, 4);
  }
}

}  // namespace
