/*
 * Checks the repair and bribe rules on PlayerRecord values built in memory, and the reading of
 * typed numbers that feeds a repair. pilot_at_level makes pilots for the repair tests,
 * distinct_pilot for the bribe tests. Refusals and single bribes are checked by comparing whole
 * records, so a write to a field that should stay put fails the test as well.
 */
#include "game/repair_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "game/typed_number.h"

namespace {

// The casts narrow to the field types, so arguments have to fit them; fields not set here keep the
// defaults of PlayerRecord.
PlayerRecord pilot_at_level(int level, int shields_left, int shields_max, int32_t credits) {
  PlayerRecord pilot;
  pilot.level = static_cast<uint8_t>(level);
  pilot.shields_left = static_cast<int16_t>(shields_left);
  pilot.shields_max = static_cast<int16_t>(shields_max);
  pilot.credits_on_hand = credits;
  return pilot;
}

// One pilot goes through all the steps, so each expectation builds on the last: 2000 - 10 x 30 =
// 1700, then 1700 - 1500 = 200, then nothing is left to repair.
TEST(RepairRules, LevelSixPilotRepairsSomeThenAll) {
  PlayerRecord pilot = pilot_at_level(6, 40, 100, 2000);
  const int32_t price = repair_price(pilot);
  EXPECT_EQ(price, 30);
  EXPECT_EQ(missing_shields(pilot), 60);

  EXPECT_EQ(repair_some(pilot, price, 10), RepairOutcome::repaired);
  EXPECT_EQ(pilot.credits_on_hand, 1700);
  EXPECT_EQ(pilot.shields_left, 50);
  EXPECT_EQ(pilot.shields_max, 100);

  EXPECT_EQ(repair_all(pilot, price), RepairOutcome::repaired);
  EXPECT_EQ(pilot.credits_on_hand, 200);  // 50 x 30 = 1 500
  EXPECT_EQ(pilot.shields_left, 100);

  EXPECT_EQ(repair_some(pilot, price, 1), RepairOutcome::not_needed);
  EXPECT_EQ(repair_all(pilot, price), RepairOutcome::not_needed);
}

TEST(RepairRules, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    PlayerRecord pilot;
    bool all;
    const char* typed;  // R only: what the caller typed
    RepairOutcome expected;
  };
  // The numbers sit right at the limits. With 60 points missing, 61 is one too many; 60 x 30 =
  // 1800, so 1799 credits are one short; 700 x 50 = 35000, so 34999 are one short. "ten" is read
  // as 0 and so refused like a typed 0.
  const Case cases[] = {
      {"R with 0", pilot_at_level(6, 40, 100, 5000), false, "0", RepairOutcome::stupid_amount},
      {"R negative", pilot_at_level(6, 40, 100, 5000), false, "-5", RepairOutcome::stupid_amount},
      {"R text", pilot_at_level(6, 40, 100, 5000), false, "ten", RepairOutcome::stupid_amount},
      {"R above missing", pilot_at_level(6, 40, 100, 5000), false, "61",
       RepairOutcome::stupid_amount},
      {"R full shields", pilot_at_level(6, 100, 100, 5000), false, "1", RepairOutcome::not_needed},
      {"R 10 with 299", pilot_at_level(6, 40, 100, 299), false, "10",
       RepairOutcome::not_enough_credits},
      {"Q one credit short", pilot_at_level(6, 40, 100, 1799), true, "",
       RepairOutcome::not_enough_credits},
      {"Q 700 x 50 one short", pilot_at_level(10, 100, 800, 34999), true, "",
       RepairOutcome::not_enough_credits},
      // More shields than the maximum is nothing to repair; repairing down
      // to the maximum would cost a negative sum and pay the pilot.
      {"Q above the maximum", pilot_at_level(6, 120, 100, 0), true, "", RepairOutcome::not_needed},
  };
  for (const Case& c : cases) {
    PlayerRecord pilot = c.pilot;
    const int32_t price = repair_price(pilot);
    const RepairOutcome outcome =
        c.all ? repair_all(pilot, price) : repair_some(pilot, price, typed_number(c.typed));
    EXPECT_EQ(outcome, c.expected) << c.what;
    // c.pilot was never handed to the rules, so it still holds the state before the refusal.
    EXPECT_EQ(pilot, c.pilot) << c.what;
  }
}

// Cut to a signed 16-bit value, the cost of 35000 would become -30536, and the repair would add
// credits instead of using up all of them.
TEST(RepairRules, CostsArePaidInFullPast16Bits) {
  PlayerRecord pilot = pilot_at_level(10, 100, 800, 35000);
  EXPECT_EQ(repair_price(pilot), 50);
  EXPECT_EQ(repair_all(pilot, 50), RepairOutcome::repaired);
  EXPECT_EQ(pilot.credits_on_hand, 0);
  EXPECT_EQ(pilot.shields_left, 800);
}

// Points below zero are missing too: 20 - (-5) = 25, at 2 x 5 = 10 credits each, makes 250.
TEST(RepairRules, RepairStartsFromNegativeShields) {
  // A shield sold while the pilot had fewer points than it gave.
  PlayerRecord pilot = pilot_at_level(2, -5, 20, 1000);
  EXPECT_EQ(missing_shields(pilot), 25);
  EXPECT_EQ(repair_all(pilot, repair_price(pilot)), RepairOutcome::repaired);
  EXPECT_EQ(pilot.credits_on_hand, 750);  // 25 x 10
  EXPECT_EQ(pilot.shields_left, 20);
}

// The raised fields all start from different values, so a rise that lands in the wrong field
// cannot pass unnoticed.
PlayerRecord distinct_pilot(int crystals) {
  PlayerRecord pilot;
  pilot.fuel_crystals = static_cast<int8_t>(crystals);
  pilot.shields_max = 100;
  pilot.shields_left = 90;
  pilot.weapon_strength = 30;
  pilot.evasiveness = 40;
  pilot.accuracy = 50;
  pilot.torpedo_max = 3;
  pilot.torpedos_left = 2;
  pilot.shield_integrity = 60;
  return pilot;
}

TEST(RepairRules, EachBribeCostsItsCrystalsAndRaisesItsFields) {
  struct Case {
    int key;
    int crystals;
    // Members that the bribe raises by one; nullptr fills the second place when there is only one.
    int16_t PlayerRecord::*raised[2];
  };
  const Case cases[] = {
      {'S', 2, {&PlayerRecord::shields_max, &PlayerRecord::shields_left}},
      {'W', 3, {&PlayerRecord::weapon_strength, nullptr}},
      {'E', 4, {&PlayerRecord::evasiveness, nullptr}},
      {'A', 2, {&PlayerRecord::accuracy, nullptr}},
      {'T', 10, {&PlayerRecord::torpedo_max, &PlayerRecord::torpedos_left}},
      {'I', 3, {&PlayerRecord::shield_integrity, nullptr}},
  };
  for (const Case& c : cases) {
    // A one-letter string makes a failure message show the key as a letter, not as a number.
    const std::string key(1, static_cast<char>(c.key));
    // Twelve crystals cover the dearest offer in the table, T at 10.
    PlayerRecord pilot = distinct_pilot(12);
    const BribeOffer* offer = bribe_offer(c.key, pilot);
    ASSERT_NE(offer, nullptr) << key;
    EXPECT_EQ(offer->crystals, c.crystals) << key;
    EXPECT_EQ(pay_bribe(pilot, *offer), BribeOutcome::done) << key;

    // Built anew from what should be left, for instance 12 - 4 = 8 crystals for E, then raised
    // only in the listed fields.
    PlayerRecord expected = distinct_pilot(12 - c.crystals);
    for (int16_t PlayerRecord::*field : c.raised) {
      if (field != nullptr) {
        expected.*field = static_cast<int16_t>(expected.*field + 1);
      }
    }
    EXPECT_EQ(pilot, expected) << key;

    // One crystal short: the offer is already in hand, so it is pay_bribe itself that has to
    // refuse.
    PlayerRecord poor = distinct_pilot(c.crystals - 1);
    EXPECT_EQ(pay_bribe(poor, *offer), BribeOutcome::too_few_crystals) << key;
    EXPECT_EQ(poor, distinct_pilot(c.crystals - 1)) << key;
  }
  // With 50 crystals the null can only come from the key, not from a lack of crystals.
  EXPECT_EQ(bribe_offer('N', distinct_pilot(50)), nullptr);
  EXPECT_EQ(bribe_offer('X', distinct_pilot(50)), nullptr);
}

// Tests both sides of the limit: 19 crystals get no offer, while 20 get one and are spent down to
// 0.
TEST(RepairRules, BlackmailNeedsTwentyCrystalsAndRaisesEverything) {
  EXPECT_EQ(bribe_offer('B', distinct_pilot(19)), nullptr);

  PlayerRecord pilot = distinct_pilot(20);
  const BribeOffer* offer = bribe_offer('B', pilot);
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(pay_bribe(pilot, *offer), BribeOutcome::done);
  EXPECT_EQ(pilot.fuel_crystals, 0);
  EXPECT_EQ(pilot.shields_max, 101);
  EXPECT_EQ(pilot.shields_left, 91);
  EXPECT_EQ(pilot.weapon_strength, 31);
  EXPECT_EQ(pilot.evasiveness, 41);
  EXPECT_EQ(pilot.accuracy, 51);
  EXPECT_EQ(pilot.torpedo_max, 4);
  EXPECT_EQ(pilot.torpedos_left, 3);
  EXPECT_EQ(pilot.shield_integrity, 61);
}

// Leading blanks and a sign are accepted, and reading stops at the first character that is not a
// digit, so "12ab" gives 12 and "1 2" gives 1. A line without a leading number gives 0. Values too
// large for 32 bits stop at the nearest limit instead of wrapping.
TEST(TypedNumber, ReadsLikeTheGameAlwaysDid) {
  struct Case {
    const char* line;
    int32_t expected;
  };
  const Case cases[] = {
      {"10", 10},
      {"007", 7},
      {"  42", 42},
      {"-5", -5},
      {"+3", 3},
      {"12ab", 12},
      {"ten", 0},
      {"", 0},
      {"-", 0},
      {"1 2", 1},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483648},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typed_number(c.line), c.expected) << '"' << c.line << '"';
  }
}

}  // namespace
