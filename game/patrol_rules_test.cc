/*
 * Pins the rules of a space patrol: what a search meets, how fights are counted, and what each
 * meeting does to the pilot. The rule functions change the PlayerRecord and the Trip in place, and
 * the tests read the fields back. Chance is scripted through ScriptedDraws, each pair giving a
 * range and the value drawn from it, so a case reaches its outcome by choice. The day's fights and
 * the trip's turns are separate counts, and several tests turn on which of the two a rule moves.
 */
#include "game/patrol_rules.h"

#include <gtest/gtest.h>

#include "game/scripted_draws.h"

namespace {

// Draws 0 and 4 are the ends of the space events, 7 and 24 those of the enemy fights. Draw 6 is
// the dweebli only while seen_dweebli is false; afterwards it becomes one more enemy fight.
TEST(PatrolRules, EncounterOfOneSearch) {
  struct Case {
    int draw;
    bool seen_dweebli;
    Encounter expected;
  } cases[] = {
      {0, false, Encounter::space_event}, {4, false, Encounter::space_event},
      {5, false, Encounter::fuel_barge},  {6, false, Encounter::dweebli},
      {6, true, Encounter::enemy_fight},  {7, false, Encounter::enemy_fight},
      {24, true, Encounter::enemy_fight},
  };
  for (const Case& c : cases) {
    PlayerRecord pilot;
    pilot.seen_dweebli = c.seen_dweebli;
    ScriptedDraws draws({{25, c.draw}});
    EXPECT_EQ(draw_encounter(pilot, draws.source()), c.expected) << c.draw;
  }
}

GameConfig config_with_fights(int fights) {
  GameConfig config;
  config.space_fights = static_cast<int16_t>(fights);
  return config;
}

// Fights until the day's fights are gone; true when the Eternal Being came
// after the last of them (and after no earlier one).
bool being_comes_after_last_fight(PlayerRecord& pilot, Trip& trip) {
  bool came = false;
  while (pilot.space_fights_left > 0) {
    // Looks at the result of the round before. The last fight's result is never checked here but
    // returned, and with no fights at the start the answer is false.
    EXPECT_FALSE(came) << "the Being came before the last fight";
    take_fight_turn(pilot, trip);
    came = eternal_being_comes(pilot, trip);
  }
  return came;
}

TEST(PatrolRules, EternalBeingComesAfterTheLastFightOfAFullTrip) {
  struct Case {
    const char* name;
    int fights_left_at_start;
    bool met_today;
    bool recharge;
    int barge_fights;
    bool comes;
  } cases[] = {
      {"a full trip fought to the end", 25, false, false, 0, true},
      {"already met today", 25, true, false, 0, false},
      {"one laser recharge on the trip", 25, false, true, 0, false},
      {"the fuel barge's fights count on both", 25, false, false, 2, true},
      {"a trip begun with fights already used", 24, false, false, 0, false},
  };
  // The Being comes where both counts agree: 25 and 25, or 27 and 27 after a barge of two. A
  // recharge leaves 24 fights against 25 turns, and so does a start with 24, so neither brings it.
  // Having met it today rules it out even with equal counts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRecord pilot;
    pilot.space_fights_left = static_cast<int16_t>(c.fights_left_at_start);
    pilot.shields_max = 50;
    pilot.shields_left = 10;
    pilot.met_eternal_being = c.met_today;
    Trip trip = start_trip(config_with_fights(25));
    EXPECT_EQ(trip.turns_this_trip, 25);
    if (c.recharge) {
      EXPECT_EQ(recharge_with_lasers(pilot), LaserRecharge::recharged);
    }
    if (c.barge_fights > 0) {
      // The draw counts from 0 and the fights from 1, so two fights are scripted as a draw of 1.
      ScriptedDraws draws({{3, c.barge_fights - 1}});
      EXPECT_EQ(fuel_barge(pilot, trip, draws.source()), c.barge_fights);
    }
    EXPECT_EQ(being_comes_after_last_fight(pilot, trip), c.comes);
  }
}

TEST(PatrolRules, FuelBargeAndCrystalAddFightsToTheDayAndTheTrip) {
  PlayerRecord pilot;
  pilot.space_fights_left = 1;
  pilot.fuel_crystals = 2;
  Trip trip{4};
  // A draw of 1 gives two fights: the day goes from 1 to 3, the trip from 4 to 6, and the crystals
  // stay as they are.
  ScriptedDraws barge({{3, 1}});
  EXPECT_EQ(fuel_barge(pilot, trip, barge.source()), 2);
  EXPECT_EQ(pilot.space_fights_left, 3);
  EXPECT_EQ(trip.turns_this_trip, 6);
  EXPECT_EQ(pilot.fuel_crystals, 2);

  // A draw of 2 gives three fights, again on both counts, and uses up one crystal.
  ScriptedDraws crystal({{3, 2}});
  EXPECT_EQ(use_fuel_crystal(pilot, trip, crystal.source()), 3);
  EXPECT_EQ(pilot.space_fights_left, 6);
  EXPECT_EQ(trip.turns_this_trip, 9);
  EXPECT_EQ(pilot.fuel_crystals, 1);
}

TEST(PatrolRules, LaserRechargeCostsADayTurnOnly) {
  PlayerRecord pilot;
  pilot.shields_max = 60;
  pilot.shields_left = 60;
  EXPECT_FALSE(shields_need_recharge(pilot));
  // A single missing point is enough to need a recharge.
  pilot.shields_left = 59;
  EXPECT_TRUE(shields_need_recharge(pilot));

  // With no fights left the recharge is refused and must leave both shields and fights untouched.
  pilot.space_fights_left = 0;
  EXPECT_EQ(recharge_with_lasers(pilot), LaserRecharge::no_turns_left);
  EXPECT_EQ(pilot.shields_left, 59);
  EXPECT_EQ(pilot.space_fights_left, 0);

  pilot.space_fights_left = 3;
  EXPECT_EQ(recharge_with_lasers(pilot), LaserRecharge::recharged);
  EXPECT_EQ(pilot.shields_left, 60);
  EXPECT_EQ(pilot.space_fights_left, 2);
}

TEST(PatrolRules, DweebliRaisesThePickedStatByOnceOrTwiceTheLevel) {
  PlayerRecord base;
  base.level = 4;
  base.weapon_strength = 10;
  base.shield_integrity = 20;
  base.accuracy = 30;
  base.evasiveness = 40;
  // At level 4 a draw of 0 gives 4 points and a draw of 1 gives 8.
  ScriptedDraws draws({{2, 0}, {2, 1}});
  EXPECT_EQ(dweebli_points(base, draws.source()), 4);
  EXPECT_EQ(dweebli_points(base, draws.source()), 8);

  struct Case {
    int key;
    int16_t PlayerRecord::*stat;
  } cases[] = {{'W', &PlayerRecord::weapon_strength},
               {'S', &PlayerRecord::shield_integrity},
               {'A', &PlayerRecord::accuracy},
               {'E', &PlayerRecord::evasiveness}};
  for (const Case& c : cases) {
    PlayerRecord pilot = base;
    ASSERT_TRUE(dweebli_repair(pilot, c.key, 8));
    // The whole record is compared, so a change to any stat other than the picked one fails too.
    PlayerRecord expected = base;
    expected.*c.stat = static_cast<int16_t>(base.*c.stat + 8);
    expected.seen_dweebli = true;
    EXPECT_EQ(pilot, expected) << static_cast<char>(c.key);
  }
  // An unknown key must not use up the meeting: seen_dweebli stays false with the rest of the
  // record.
  PlayerRecord pilot = base;
  EXPECT_FALSE(dweebli_repair(pilot, 'X', 8));
  EXPECT_EQ(pilot, base);
  // 32760 and 20 would make 32780, more than an int16_t holds, so the stat stops at 32767.
  pilot.accuracy = 32760;
  dweebli_repair(pilot, 'A', 20);
  EXPECT_EQ(pilot.accuracy, 32767);
}

TEST(PatrolRules, EternalBeingTakesTheShieldsForTwiceTheLevel) {
  PlayerRecord pilot;
  pilot.level = 7;
  pilot.shields_max = 300;
  pilot.shields_left = 250;
  // Twice level 7 is 14, which lifts the maximum from 300 to 314, while all 250 shields left are
  // lost.
  EXPECT_EQ(accept_eternal_being(pilot), 14);
  EXPECT_EQ(pilot.shields_left, 0);
  EXPECT_EQ(pilot.shields_max, 314);
  EXPECT_TRUE(pilot.met_eternal_being);
}

}  // namespace
