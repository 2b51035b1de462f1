/*
 * Runs store_config_number over a table of typed numbers and the values they must leave, then
 * checks that items outside 3 to 8 leave the whole record unchanged.
 */
#include "editor/config_editor.h"

#include "gtest/gtest.h"

namespace {

struct ConfigCase {
  int item;
  // As wide as the function's parameter, so that 99999, which no int16_t can hold, reaches the
  // range check intact and gives 500.
  int64_t typed;
  int16_t GameConfig::*field;
  int16_t stored;
};

TEST(ConfigEditorTest, NumbersOutsideTheirRangeTakeTheFixedValue) {
  const ConfigCase cases[] = {
      {3, 0, &GameConfig::player_fights, 3},       {3, 1, &GameConfig::player_fights, 1},
      {3, 99, &GameConfig::player_fights, 99},     {4, 0, &GameConfig::space_fights, 25},
      {4, 999, &GameConfig::space_fights, 999},    {5, 365, &GameConfig::deletion_days, 365},
      {5, 366, &GameConfig::deletion_days, 15},    {5, 0, &GameConfig::deletion_days, 15},
      {6, 0, &GameConfig::start_credits, 0},       {6, 30000, &GameConfig::start_credits, 30000},
      {6, 30001, &GameConfig::start_credits, 500}, {6, 99999, &GameConfig::start_credits, 500},
      {7, 0, &GameConfig::resurrection_days, 3},   {7, 366, &GameConfig::resurrection_days, 3},
      {8, 100, &GameConfig::interest_rate, 100},   {8, 101, &GameConfig::interest_rate, 10},
  };
  for (const ConfigCase& c : cases) {
    GameConfig config;
    // No row expects -7, so a number that is never stored, or goes to another field, fails the
    // comparison.
    config.*c.field = -7;
    store_config_number(config, c.item, c.typed);
    EXPECT_EQ(config.*c.field, c.stored) << "item " << c.item << " typed " << c.typed;
  }
}

TEST(ConfigEditorTest, OtherItemsAreNotNumbers) {
  GameConfig config = default_config();
  const GameConfig before = config;
  for (const int item : {0, 1, 2, 9, 10, 11}) {
    store_config_number(config, item, 5);
  }
  EXPECT_EQ(config, before);
}

}  // namespace
