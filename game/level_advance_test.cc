/*
 * Checks the gains table, the promotion built on it and the experience still needed, on pilot
 * records made up in each test. raise_level is called directly, so no screen or visit is involved.
 * Expected numbers are written out rather than computed, which means a changed factor in
 * promotion_gains has to be changed here as well.
 */
#include "game/level_advance.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelAdvance, GainsPerShipTypeAndLevel) {
  struct Case {
    int ship_type;
    int level;
    PromotionGains expected;  // shields, weapon strength, accuracy, evasiveness, integrity
  } cases[] = {
      {kDualGun, 1, {8, 5, 10, 5, 7}},
      {kTriGun, 4, {48, 24, 32, 16, 24}},
      {kQuadGun, 10, {100, 70, 60, 30, 50}},
      {kPentaGun, 11, {132, 77, 110, 55, 77}},
  };
  // The Penta-Gun row reaches the default branch of promotion_gains: 12 * 11 = 132 shields and 7 *
  // 11 = 77 weapon strength.
  for (const Case& c : cases) {
    EXPECT_EQ(promotion_gains(c.ship_type, c.level), c.expected) << c.ship_type << " " << c.level;
  }
}

TEST(LevelAdvance, NewDualGunPilotReachesLevelOne) {
  PlayerRecord pilot;
  pilot.ship_type = kDualGun;
  pilot.torpedo_max = 1;
  // From level 0 the gains are those of level 1, the plain factors 8, 5, 10, 5 and 7, added to
  // values that start at 0.
  raise_level(pilot);
  EXPECT_EQ(pilot.level, 1);
  EXPECT_EQ(pilot.shields_max, 8);
  EXPECT_EQ(pilot.shields_left, 8);
  EXPECT_EQ(pilot.weapon_strength, 5);
  EXPECT_EQ(pilot.accuracy, 10);
  EXPECT_EQ(pilot.evasiveness, 5);
  EXPECT_EQ(pilot.shield_integrity, 7);
  EXPECT_EQ(pilot.torpedo_max, 2);
  EXPECT_EQ(pilot.torpedos_left, 2);
}

TEST(LevelAdvance, PromotionAddsGainsAndFillsShieldsAndTorpedoes) {
  PlayerRecord pilot;
  pilot.ship_type = kTriGun;
  pilot.level = 3;
  pilot.shields_max = 100;
  // Below the maximum on purpose: the 20 left must not count, since the shields are filled to 100
  // + 48 = 148.
  pilot.shields_left = 20;
  pilot.weapon_strength = 30;
  pilot.accuracy = 40;
  pilot.evasiveness = 15;
  pilot.shield_integrity = 25;
  pilot.torpedo_max = 5;
  pilot.torpedos_left = 0;
  PromotionGains gains = raise_level(pilot);
  EXPECT_EQ(gains, (PromotionGains{48, 24, 32, 16, 24}));
  EXPECT_EQ(pilot.level, 4);
  EXPECT_EQ(pilot.shields_max, 148);
  EXPECT_EQ(pilot.shields_left, 148);
  EXPECT_EQ(pilot.weapon_strength, 54);
  EXPECT_EQ(pilot.accuracy, 72);
  EXPECT_EQ(pilot.evasiveness, 31);
  EXPECT_EQ(pilot.shield_integrity, 49);
  EXPECT_EQ(pilot.torpedo_max, 6);
  EXPECT_EQ(pilot.torpedos_left, 6);
}

TEST(LevelAdvance, ValuesAreHeldAtTheFieldLimit) {
  PlayerRecord pilot;
  pilot.ship_type = kPentaGun;
  pilot.level = 10;
  // Level 11 brings 132 shields, and 32700 + 132 = 32832 would pass the 16-bit limit of 32767.
  pilot.shields_max = 32700;
  // Already at the limit, so the one torpedo of a promotion adds nothing.
  pilot.torpedo_max = 32767;
  raise_level(pilot);
  EXPECT_EQ(pilot.level, 11);
  EXPECT_EQ(pilot.shields_max, 32767);
  EXPECT_EQ(pilot.shields_left, 32767);
  EXPECT_EQ(pilot.torpedo_max, 32767);
}

TEST(LevelAdvance, ExperienceNeeded) {
  struct Case {
    int level;
    int32_t experience;
    int32_t expected;
  } cases[] = {
      {1, 0, 500},       {1, 500, 0},   {2, 999, 1},     {3, 4000, 1000},
      {3, 6000, -1000},  {5, 0, 50000}, {8, 0, 1000000}, {10, 9000000, 1000000},
      {11, 0, 10000000}, {0, 20, -20},  // a level without a boss needs nothing
      {12, 0, 0},
  };
  // The cases cover both sides of a threshold: 500 at level 1 gives exactly 0, and 6000 at level 3
  // gives -1000, so a surplus is not cut off at 0.
  for (const Case& c : cases) {
    PlayerRecord pilot;
    pilot.level = static_cast<uint8_t>(c.level);
    pilot.experience = c.experience;
    EXPECT_EQ(experience_needed(pilot), c.expected) << c.level << " " << c.experience;
  }
}

}  // namespace
