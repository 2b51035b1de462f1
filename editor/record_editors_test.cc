/*
 * Checks the range rules of the enemy, weapon and shield items by storing typed numbers in records
 * held in memory and reading the members back, without opening a browser page or a data file.
 */
#include "editor/record_editors.h"

#include "gtest/gtest.h"

namespace {

// The fallback belongs to the item, not to the limit: 30001 is too high for both items 4 and 6,
// yet it gives 0 experience but 1 shield point.
TEST(RecordEditorsTest, EnemyRangeRules) {
  const struct {
    int item;
    int64_t typed;
    int64_t stored;
  } cases[] = {
      {4, 30000, 30000},  {4, 30001, 0},        {4, 99999, 0}, {5, 2000000000, 2000000000},
      {5, 2000000001, 0}, {5, 9999999999LL, 0}, {6, 0, 1},     {6, 30000, 30000},
      {6, 30001, 1},      {11, 25, 25},         {11, 26, 1},   {11, 0, 1},
      {12, 2, 2},         {12, 3, 0},           {7, 999, 999},
  };
  for (const auto& c : cases) {
    EnemyRecord enemy;
    store_enemy_number(enemy, c.item, c.typed);
    // Any item not named here is read as weapon_strength, which is right only for item 7; a row
    // for another item needs its own branch.
    const int64_t stored = c.item == 4    ? enemy.experience
                           : c.item == 5  ? enemy.credits
                           : c.item == 6  ? enemy.shields
                           : c.item == 11 ? enemy.weapon_count
                           : c.item == 12 ? enemy.gender
                                          : enemy.weapon_strength;
    EXPECT_EQ(stored, c.stored) << "item " << c.item << " typed " << c.typed;
  }
}

TEST(RecordEditorsTest, WeaponAndShieldRangeRules) {
  WeaponRecord weapon;
  store_weapon_number(weapon, 3, 2001);
  EXPECT_EQ(weapon.strength, 0);
  store_weapon_number(weapon, 3, 2000);
  EXPECT_EQ(weapon.strength, 2000);
  store_weapon_number(weapon, 4, 9999);
  EXPECT_EQ(weapon.accuracy, 9999);
  store_weapon_number(weapon, 2, 2000000001);
  EXPECT_EQ(weapon.cost, 0);

  ShieldRecord shield;
  // Items 3 and 4 get clearly different values, so points and integrity stored in each other's
  // place would fail the checks below.
  store_shield_number(shield, 3, 1234);
  store_shield_number(shield, 4, 77);
  store_shield_number(shield, 2, 2000000000);
  EXPECT_EQ(shield.shields, 1234);
  EXPECT_EQ(shield.integrity, 77);
  EXPECT_EQ(shield.cost, 2000000000);
}

}  // namespace
