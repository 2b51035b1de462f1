/*
 * Checks the rules for the end of a ship class on records held in memory: which victory a ship
 * type and level bring, how the class flags add up to the Penta-Gun, and what retirement leaves
 * behind. Each test builds its own PlayerRecord, so none depends on another's result.
 */
#include "game/mission_completion.h"

#include <gtest/gtest.h>

namespace {

TEST(MissionCompletion, WhatABossVictoryBrings) {
  struct Case {
    int ship_type;
    int level;
    BossVictory expected;
  } cases[] = {
      {kDualGun, 9, BossVictory::promote},
      {kQuadGun, 10, BossVictory::complete_missions},
      {kTriGun, 10, BossVictory::complete_missions},
      {kPentaGun, 10, BossVictory::promote},  // to level 11 and the Death Station
      {kPentaGun, 11, BossVictory::final_victory},
  };
  for (const Case& c : cases) {
    PlayerRecord pilot;
    pilot.ship_type = static_cast<uint8_t>(c.ship_type);
    pilot.level = static_cast<uint8_t>(c.level);
    // The rows share this one expectation, so the streamed type and level tell which row failed.
    EXPECT_EQ(boss_victory_kind(pilot), c.expected) << c.ship_type << " " << c.level;
  }
}

TEST(MissionCompletion, TheThirdCompletedClassCommissionsThePentaGun) {
  PlayerRecord pilot;
  pilot.ship_type = kTriGun;
  EXPECT_FALSE(complete_ship_class(pilot));
  EXPECT_TRUE(pilot.tri_gun_complete);
  EXPECT_FALSE(pilot.dual_gun_complete);
  EXPECT_FALSE(pilot.quad_gun_complete);
  EXPECT_EQ(pilot.ship_type, kTriGun);  // the new type is the pilot's choice

  // The same record goes on, because the flags must add up over several calls.
  pilot.ship_type = kQuadGun;
  EXPECT_FALSE(complete_ship_class(pilot));
  pilot.ship_type = kDualGun;
  EXPECT_TRUE(complete_ship_class(pilot));
  EXPECT_TRUE(pilot.dual_gun_complete && pilot.tri_gun_complete && pilot.quad_gun_complete);
  EXPECT_EQ(pilot.ship_type, kPentaGun);
}

TEST(MissionCompletion, TheRetiredPilotLeavesATopGunLineAndAFreeSlot) {
  EXPECT_EQ(top_gun_entry("^KAce", RecordDate{2026, 12, 2}),
            "\n^K^KAce ^Jdestroyed the Death Station on ^P12/2/2026^J!");
  PlayerRecord pilot;
  pilot.bbs_name = "Jane Pilot";
  pilot.alias = "Ace";
  pilot.experience = 12000000;
  pilot.level = 11;
  // Copied before the call, so comparing whole records also proves that experience and level stay.
  PlayerRecord expected = pilot;
  expected.bbs_name = "*****";
  expected.alias = "*****";
  expected.status = kStatusEjected;
  resign_pilot(pilot);
  EXPECT_EQ(pilot, expected);
  EXPECT_TRUE(is_free_slot(pilot));
}

}  // namespace
