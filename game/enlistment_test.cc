/*
 * Exercises the start of a pilot's career at two levels: the starting values computed in memory,
 * and init_new_pilot storing them in real files. The in-memory tests hand goods records straight
 * to apply_starting_values. The file tests build a roster, set the global visit to what this node
 * believes, call init_new_pilot, then compare the result with both visit and the bytes or records
 * on disk. A difference between visit and the roster stands for another node having acted in
 * between, so no second process is needed.
 */
#include "game/enlistment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/roster_test_files.h"
#include "game/visit.h"
#include "records/record_files.h"
#include "records/test_directory.h"

namespace {

// weapons.dat and shields.dat whose first goods are the Laser and the first
// shield of a new game.
void write_goods() {
  std::vector<uint8_t> weapons;
  std::vector<uint8_t> shields;
  for (int i = 0; i < kGoodsRecordCount; ++i) {
    // Records 0 and 1 differ in name alone, so the name checks are what catch a read that lands
    // one record too low.
    WeaponRecord weapon{i == 1 ? "Laser" : "Other", 1, 0, 100};
    ShieldRecord shield{i == 1 ? "Shield Level 1" : "Other", 0, 1, 100};
    // Later records carry large values, so a read past record 1 would push the pilot's numbers far
    // from the expected ones.
    if (i > 1) {
      weapon = {"Big Gun", 50, 50, 9999};
      shield = {"Big Shield", 50, 50, 9999};
    }
    WeaponBytes w = encode_weapon(weapon);
    ShieldBytes s = encode_shield(shield);
    weapons.insert(weapons.end(), w.begin(), w.end());
    shields.insert(shields.end(), s.begin(), s.end());
  }
  write_bytes(kWeaponsFile, weapons);
  write_bytes(kShieldsFile, shields);
}

// Reads a slot back from the file, independent of what visit holds in memory. EXPECT_EQ is used
// because gtest's ASSERT macros need a function returning void; after a failed read the test is
// marked failed but goes on.
PlayerRecord slot_on_disk(int slot) {
  PlayerRecord pilot;
  EXPECT_EQ(read_pilot(slot, pilot), RecordStatus::ok);
  return pilot;
}

TEST(Enlistment, NewDualGunPilotStartsAtLevelOneWithLaserAndShield) {
  GameConfig config = default_config();
  // Three different numbers, so two config fields swapped in the copy would show.
  config.start_credits = 750;
  config.player_fights = 3;
  config.space_fights = 25;
  PlayerRecord pilot = pilot_named("Jo Caller", "^KJo");
  pilot.gender = 1;
  pilot.ship_type = kDualGun;
  pilot.experience = 12345;  // left over from a finished class: all of it goes
  pilot.wins = 4;
  pilot.status = kStatusBeaten;
  pilot.on_line = true;
  pilot.dual_gun_complete = true;
  apply_starting_values(pilot, config, {"Laser", 1, 0, 100}, {"Shield Level 1", 0, 1, 100});

  EXPECT_EQ(pilot.level, 1);
  // The values are zeroed, raised once by raise_level and then raised by the goods, so these
  // totals cover all three steps. Leftovers from the finished class would make them too high.
  EXPECT_EQ(pilot.shields_max, 9);
  EXPECT_EQ(pilot.shields_left, 9);
  EXPECT_EQ(pilot.weapon_strength, 6);
  EXPECT_EQ(pilot.accuracy, 10);
  EXPECT_EQ(pilot.evasiveness, 5);
  EXPECT_EQ(pilot.shield_integrity, 7);
  // The maximum is ship_type + 1, here 1 + 1 = 2.
  EXPECT_EQ(pilot.torpedo_max, 2);
  EXPECT_EQ(pilot.torpedos_left, 2);
  EXPECT_EQ(pilot.weapon, 1);
  EXPECT_EQ(pilot.weapon_name, "Laser");
  EXPECT_EQ(pilot.shield, 1);
  EXPECT_EQ(pilot.shield_name, "Shield Level 1");
  EXPECT_EQ(pilot.credits_on_hand, 750);
  EXPECT_EQ(pilot.credits_in_bank, 0);
  EXPECT_EQ(pilot.experience, 0);
  EXPECT_EQ(pilot.wins, 0);
  EXPECT_EQ(pilot.player_fights_left, 3);
  EXPECT_EQ(pilot.space_fights_left, 25);
  EXPECT_EQ(pilot.days_absent, 1);
  EXPECT_EQ(pilot.status, kStatusReady);
  EXPECT_FALSE(pilot.on_line);
  // What the caller chose, and the finished classes, stay.
  EXPECT_EQ(pilot.bbs_name, "Jo Caller");
  EXPECT_EQ(pilot.alias, "^KJo");
  EXPECT_EQ(pilot.gender, 1);
  EXPECT_TRUE(pilot.dual_gun_complete);
}

// The other end of the same formula: ship_type 3 gives 3 + 1 = 4. The remaining checks show that
// the first level's gains depend on the ship: against the Dual-Gun, shields are 11 instead of 9
// and weapon strength 8 instead of 6, but accuracy is 6 instead of 10.
TEST(Enlistment, QuadGunPilotGetsThreePlusOneTorpedoes) {
  PlayerRecord pilot;
  pilot.ship_type = kQuadGun;
  apply_starting_values(pilot, default_config(), {"Laser", 1, 0, 100},
                        {"Shield Level 1", 0, 1, 100});
  EXPECT_EQ(pilot.torpedo_max, 4);
  EXPECT_EQ(pilot.shields_max, 11);
  EXPECT_EQ(pilot.weapon_strength, 8);
  EXPECT_EQ(pilot.accuracy, 6);
}

// Gives each file test its own directory with goods files in it; the roster is left to the test,
// since its contents are what varies.
class EnlistmentFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT leaves SetUp at once and gtest then skips the test body, so no files are
    // written without a directory.
    ASSERT_TRUE(directory_.ready());
    // visit is global and outlives a test, so slot, count and pilot must be cleared or they would
    // leak into the next one.
    visit = Visit{};
    visit.config = default_config();
    write_goods();
  }
  TestDirectory directory_;
};

TEST_F(EnlistmentFiles, EnlistingClaimsAnotherSlotWhenTheFirstChoiceWasTaken) {
  // This node chose slot 2, the free one; another node enlisted into it meanwhile.
  write_roster({pilot_named("Ann", "Ann"), pilot_named("Quick", "Quick")});
  // The node's view from before the questions. Slot 2 is no longer free and there is no other free
  // one, so the claim has to add slot 3.
  visit.pilot_count = 2;
  visit.current_slot = 2;
  visit.current_pilot = pilot_named("Jo Caller", "Jo");
  ASSERT_EQ(init_new_pilot(SlotUse::claim_new), NewPilotResult::stored);

  EXPECT_EQ(visit.current_slot, 3);
  // The count was 2 in memory; init_new_pilot reads it again from the file after the claim, which
  // is how it becomes 3.
  EXPECT_EQ(visit.pilot_count, 3);
  EXPECT_EQ(slot_on_disk(2).bbs_name, "Quick");
  PlayerRecord stored = slot_on_disk(3);
  EXPECT_EQ(stored, visit.current_pilot);
  EXPECT_EQ(stored.bbs_name, "Jo Caller");
  EXPECT_EQ(stored.shields_max, 9);
  EXPECT_EQ(stored.weapon_name, "Laser");
  EXPECT_EQ(stored.shield_name, "Shield Level 1");
  EXPECT_EQ(stored.days_absent, 1);
}

TEST_F(EnlistmentFiles, EnlistingFindsTheAliasTakenMeanwhileAndStoresNothing) {
  // Jo's alias was free when asked; another node's pilot took it, in another
  // case and colour, before Jo's record was stored. Slot 2's old alias does
  // not count: that slot is the one Jo takes.
  write_roster({pilot_named("Ann", "^KJ^Po"), pilot_named(kFreeSlotName, "Jo")});
  // The whole file is compared byte for byte, so a write to any slot or to the header would be
  // noticed.
  const std::vector<uint8_t> before = file_bytes(kPlayersFile);
  visit.pilot_count = 2;
  visit.current_slot = 2;
  visit.current_pilot = pilot_named("Jo Caller", "jo");
  // init_new_pilot works on a copy of current_pilot, so a refusal must leave the answers given so
  // far intact for the next alias question.
  const PlayerRecord asked = visit.current_pilot;
  // Jo Caller has no pilot on this roster, so the refusal is put down to the alias and the call
  // returns; finding one would end the visit instead.
  EXPECT_EQ(init_new_pilot(SlotUse::claim_new), NewPilotResult::alias_taken);
  EXPECT_EQ(visit.current_pilot, asked);
  EXPECT_EQ(file_bytes(kPlayersFile), before);

  // Only Ann's alias changes, and visit is reused as the refusal left it. The same claim now
  // succeeds, which also shows that the refused attempt did no harm.
  write_roster({pilot_named("Ann", "Ann"), pilot_named(kFreeSlotName, "Jo")});
  ASSERT_EQ(init_new_pilot(SlotUse::claim_new), NewPilotResult::stored);
  EXPECT_EQ(visit.current_slot, 2);
}

// Slots 2 and 3 are both free, so a claim that simply took the lowest free slot would end up in 2
// and fail here.
TEST_F(EnlistmentFiles, EnlistingKeepsTheFirstChoiceWhenStillFree) {
  write_roster(
      {pilot_named("Ann", "Ann"), pilot_named(kFreeSlotName, ""), pilot_named(kFreeSlotName, "")});
  visit.pilot_count = 3;
  visit.current_slot = 3;
  visit.current_pilot = pilot_named("Jo Caller", "Jo");
  ASSERT_EQ(init_new_pilot(SlotUse::claim_new), NewPilotResult::stored);
  EXPECT_EQ(visit.current_slot, 3);
  EXPECT_EQ(slot_on_disk(3).bbs_name, "Jo Caller");
  EXPECT_EQ(slot_on_disk(2).bbs_name, kFreeSlotName);
}

TEST_F(EnlistmentFiles, RestartOnAnOwnedSlotRewritesThatSlot) {
  PlayerRecord veteran = pilot_named("Vet", "Vet");
  veteran.level = 10;
  veteran.ship_type = kTriGun;
  veteran.dual_gun_complete = true;
  veteran.on_line = true;  // he plays on in the new ship
  write_roster({pilot_named("Ann", "Ann"), veteran});
  visit.pilot_count = 2;
  visit.current_slot = 2;
  visit.current_pilot = veteran;
  ASSERT_EQ(init_new_pilot(SlotUse::owned), NewPilotResult::stored);
  PlayerRecord stored = slot_on_disk(2);
  // apply_starting_values clears on_line, so this holds only because the owned path copies the
  // flag back before saving.
  EXPECT_TRUE(stored.on_line);
  EXPECT_TRUE(visit.current_pilot.on_line);
  EXPECT_EQ(stored.level, 1);
  EXPECT_EQ(stored.ship_type, kTriGun);
  EXPECT_EQ(stored.shields_max, 13);
  EXPECT_TRUE(stored.dual_gun_complete);
  EXPECT_EQ(visit.current_slot, 2);
}

TEST_F(EnlistmentFiles, MissingShieldsRefuseAndChangeNothing) {
  write_roster({pilot_named("Ann", "Ann")});
  // The weapon is still readable, so the failure comes at the second read, before current_pilot is
  // copied or changed.
  std::remove(kShieldsFile);
  visit.current_slot = 1;
  visit.current_pilot = pilot_named("Ann", "Ann");
  PlayerRecord before = visit.current_pilot;
  EXPECT_EQ(init_new_pilot(SlotUse::owned), NewPilotResult::failed);
  EXPECT_EQ(visit.current_pilot, before);
  EXPECT_EQ(slot_on_disk(1), before);
}

}  // namespace
