/*
 * Checks config_fault against a table of single and combined changes to the default configuration,
 * comparing the named setting, its value and its limits.
 */
#include "records/config_ranges.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Values on a limit must pass, such as 99 player fights or 0 start credits, and values just past
// one must be refused, such as 0 player fights or 1000 space fights.
TEST(ConfigRanges, NamesTheFirstSettingTheEditorCouldNotHaveStored) {
  struct Case {
    void (*change)(GameConfig&);
    const char* name;  // nullptr: every setting is in range
    int value;
    int lowest;
    int highest;
  } cases[] = {
      {[](GameConfig&) {}, nullptr, 0, 0, 0},
      {[](GameConfig& c) { c.player_fights = 99, c.space_fights = 1, c.start_credits = 0; },
       nullptr, 0, 0, 0},
      {[](GameConfig& c) { c.deletion_days = 365, c.interest_rate = 100; }, nullptr, 0, 0, 0},
      {[](GameConfig& c) { c.player_fights = 0; }, "Player Fights", 0, 1, 99},
      {[](GameConfig& c) { c.space_fights = 1000; }, "Space Fights", 1000, 1, 999},
      {[](GameConfig& c) { c.deletion_days = -5; }, "Deletion Days", -5, 1, 365},
      {[](GameConfig& c) { c.start_credits = -1; }, "Start Money", -1, 0, 30000},
      {[](GameConfig& c) { c.resurrection_days = 366; }, "Resurrection Days", 366, 1, 365},
      {[](GameConfig& c) { c.interest_rate = 0; }, "Interest Rate", 0, 1, 100},
      {[](GameConfig& c) { c.delete_expired = 2; }, "Turn expired players into NPCs", 2, 0, 1},
      {[](GameConfig& c) { c.tournament_mode = -1; }, "Tournament Mode", -1, 0, 1},
      // Several at once: the first in the editor's order is named.
      {[](GameConfig& c) { c.tournament_mode = 7, c.deletion_days = 0; }, "Deletion Days", 0, 1,
       365},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh defaults, so no change carries over to the next. The case that
    // changes nothing thereby shows that the defaults are in range themselves.
    GameConfig config = default_config();
    c.change(config);
    const std::optional<ConfigFault> fault = config_fault(config);
    if (c.name == nullptr) {
      // The message is evaluated only when the expectation fails, and then there is a fault to
      // take the name from.
      EXPECT_FALSE(fault.has_value()) << fault->name;
      continue;
    }
    // ASSERT ends the test here, because the lines below would otherwise read an empty optional.
    ASSERT_TRUE(fault.has_value()) << c.name;
    EXPECT_EQ(std::string(fault->name), c.name);
    EXPECT_EQ(fault->value, c.value) << c.name;
    EXPECT_EQ(fault->lowest, c.lowest) << c.name;
    EXPECT_EQ(fault->highest, c.highest) << c.name;
  }
}

}  // namespace
