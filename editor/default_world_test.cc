#include "editor/default_world.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "records/record_tables.h"

TEST(DefaultWorld, RecordCounts) {
  EXPECT_EQ(default_enemies().size(), 112u);
  EXPECT_EQ(default_weapons().size(), 15u);
  EXPECT_EQ(default_shields().size(), 15u);
  EXPECT_EQ(default_players().size(), 2u);
}

// The record codec cuts a text that is too long for its field; a table text
// that does not fit would reach the file silently shortened.
TEST(DefaultWorld, EveryTextFitsItsField) {
  for (const EnemyRecord& enemy : default_enemies()) {
    EXPECT_LE(enemy.name.size(), 20u) << enemy.name;
    EXPECT_LE(enemy.ship_name.size(), 20u) << enemy.ship_name;
    EXPECT_LE(enemy.species.size(), 10u) << enemy.species;
  }
  for (const WeaponRecord& weapon : default_weapons()) {
    EXPECT_LE(weapon.name.size(), 20u) << weapon.name;
  }
  for (const ShieldRecord& shield : default_shields()) {
    EXPECT_LE(shield.name.size(), 20u) << shield.name;
  }
}

TEST(DefaultWorld, BlankFirstRecords) {
  EXPECT_EQ(default_enemies()[0], EnemyRecord{});
  EXPECT_EQ(default_weapons()[0], (WeaponRecord{" ", 0, 0, 0}));
  EXPECT_EQ(default_shields()[0], (ShieldRecord{" ", 0, 0, 0}));
}

// Shield k has weapon k's accuracy as integrity, its strength as shield
// points and its price, and is named "Shield Level k".
TEST(DefaultWorld, ShieldsMirrorWeapons) {
  const auto weapons = default_weapons();
  const auto shields = default_shields();
  for (int k = 1; k <= 14; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(shields[k].name, "Shield Level " + std::to_string(k));
    EXPECT_EQ(shields[k].integrity, weapons[k].accuracy);
    EXPECT_EQ(shields[k].shields, weapons[k].strength);
    EXPECT_EQ(shields[k].cost, weapons[k].cost);
    if (k > 1) {
      EXPECT_GT(weapons[k].cost, weapons[k - 1].cost);  // the dealer lists them in rising price
    }
  }
}

TEST(DefaultWorld, SelectedEnemies) {
  const auto enemies = default_enemies();
  struct Case {
    int number;
    EnemyRecord expected;
  };
  const Case cases[] = {
      {1, {"Cadet Rorl", "Raptoran Scout Ship", "Raptoran", 0, 2, 8, 10, 5, 2, 2, 13, 22}},
      {28, {"A Pilot Droid", "Battle Probe", "", 2, 3, 66, 42, 18, 15, 19, 76, 92}},
      {71, {"Beelzebub", "Pits OF Hell", "Develin", 0, 5, 223, 139, 81, 60, 112, 531, 1000}},
      {103,
       {"Bounty Hunter T'kta", "Take No Prisoners", "", 1, 4, 150, 25, 12, 26, 38, 24790, 191243}},
      {111,
       {"Emperor Rockgrurl", "The Death Station", "Raptoran", 0, 25, 10000, 200, 0, 40, 500, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(enemies[c.number], c.expected);
  }
}

TEST(DefaultWorld, PlayersHeaderCountsOneFreeSlot) {
  const auto players = default_players();
  EXPECT_EQ(players[0].bbs_name, "*****");
  EXPECT_EQ(players[0].accuracy, 1);  // pilot_count
  EXPECT_EQ(players[1], blank_pilot());
}

// The game refuses goods and enemies outside the editor's ranges; the world
// the reset writes must never be refused.
TEST(DefaultWorld, EveryRecordLiesWithinTheRangesTheGameHoldsItTo) {
  const std::vector<EnemyRecord> enemies = default_enemies();
  for (size_t number = 0; number < enemies.size(); ++number) {
    const std::optional<FieldFault> fault = enemy_fault(enemies[number]);
    EXPECT_FALSE(fault.has_value()) << "enemy " << number << ": " << fault->label;
  }
  const std::vector<WeaponRecord> weapons = default_weapons();
  for (size_t number = 0; number < weapons.size(); ++number) {
    const std::optional<FieldFault> fault = weapon_fault(weapons[number]);
    EXPECT_FALSE(fault.has_value()) << "weapon " << number << ": " << fault->label;
  }
  const std::vector<ShieldRecord> shields = default_shields();
  for (size_t number = 0; number < shields.size(); ++number) {
    const std::optional<FieldFault> fault = shield_fault(shields[number]);
    EXPECT_FALSE(fault.has_value()) << "shield " << number << ": " << fault->label;
  }
}
