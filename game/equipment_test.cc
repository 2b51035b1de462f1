/*
 * Runs the trades, and the equip steps under them, on a hand-made pilot and checks the exact
 * numbers left on the record. Small helpers build the weapon, the shield and the pilot afresh for
 * each use, so no test sees another's changes. The shield test carries one pilot through purchase,
 * damage, sale and repair, so each of its steps starts from the numbers the step before left.
 */
#include "game/equipment.h"

#include <gtest/gtest.h>

#include "game/repair_rules.h"

namespace {

// Values that tell every field apart, so one added to the wrong field shows.
WeaponRecord blaster() {
  // Strength 13, accuracy 7, cost 1001. The cost is odd so that a refund rounded up to 501 would
  // show.
  return {"Blaster", 13, 7, 1001};
}

ShieldRecord deflector() {
  // Integrity 11, 25 shield points, cost 600. The 25 count toward both shields_max and
  // shields_left.
  return {"Deflector", 11, 25, 600};
}

// Owns shield 3 but no weapon, so a weapon can be bought at once, while a test that buys a shield
// has to clear the shield number first.
PlayerRecord pilot_with_laser() {
  PlayerRecord pilot;
  pilot.level = 2;
  pilot.credits_on_hand = 1001;
  pilot.weapon_strength = 40;
  pilot.accuracy = 30;
  pilot.shield_integrity = 20;
  pilot.shields_max = 50;
  pilot.shields_left = 45;
  pilot.weapon = 0;
  pilot.weapon_name = "none";
  pilot.shield = 3;
  pilot.shield_name = "Old Shield";
  return pilot;
}

TEST(Equipment, BuyingWithExactlyTheCostLeavesNothing) {
  PlayerRecord pilot = pilot_with_laser();
  EXPECT_EQ(buy_weapon(pilot, 5, blaster()), TradeOutcome::done);
  EXPECT_EQ(pilot.credits_on_hand, 0);
  EXPECT_EQ(pilot.weapon_strength, 53);
  EXPECT_EQ(pilot.accuracy, 37);
  EXPECT_EQ(pilot.weapon, 5);
  EXPECT_EQ(pilot.weapon_name, "Blaster");
  // Nothing of the shield side moved.
  EXPECT_EQ(pilot.shield_integrity, 20);
  EXPECT_EQ(pilot.shields_max, 50);
}

TEST(Equipment, RefusedTradesChangeNothing) {
  struct Case {
    const char* what;
    PlayerRecord pilot;
    // Read by purchases only; the sales in the table leave it 0.
    int number;
    bool shield;
    bool sell;
    TradeOutcome expected;
  };
  PlayerRecord poor = pilot_with_laser();
  poor.credits_on_hand = 1000;
  PlayerRecord unarmed_unshielded = pilot_with_laser();
  unarmed_unshielded.shield = 0;
  const Case cases[] = {
      {"one credit short", poor, 5, false, false, TradeOutcome::not_enough_credits},
      {"number 0", pilot_with_laser(), 0, false, false, TradeOutcome::not_for_sale},
      {"number 15", pilot_with_laser(), 15, false, false, TradeOutcome::not_for_sale},
      {"second shield", pilot_with_laser(), 2, true, false, TradeOutcome::already_owns},
      {"no weapon to sell", pilot_with_laser(), 0, false, true, TradeOutcome::owns_none},
      {"no shield to sell", unarmed_unshielded, 0, true, true, TradeOutcome::owns_none},
  };
  for (const Case& c : cases) {
    // The trade runs on a copy, so c.pilot stays as the record to compare every field with
    // afterwards.
    PlayerRecord pilot = c.pilot;
    TradeOutcome outcome;
    if (c.shield) {
      outcome = c.sell ? sell_shield(pilot, deflector()) : buy_shield(pilot, c.number, deflector());
    } else {
      outcome = c.sell ? sell_weapon(pilot, blaster()) : buy_weapon(pilot, c.number, blaster());
    }
    EXPECT_EQ(outcome, c.expected) << c.what;
    EXPECT_EQ(pilot, c.pilot) << c.what;
  }
}

TEST(Equipment, SellingRefundsHalfAndTakesTheValuesOff) {
  PlayerRecord pilot = pilot_with_laser();
  // Starting from nothing, the balance after the sale is the refund alone.
  pilot.credits_on_hand = 0;
  equip_weapon(pilot, 5, blaster());
  EXPECT_EQ(sell_weapon(pilot, blaster()), TradeOutcome::done);
  EXPECT_EQ(pilot.credits_on_hand, 500);  // 1 001 / 2, truncated
  EXPECT_EQ(pilot.weapon_strength, 40);
  EXPECT_EQ(pilot.accuracy, 30);
  EXPECT_EQ(pilot.weapon, 0);
  EXPECT_EQ(pilot.weapon_name, "none");
}

TEST(Equipment, ASaleTakesOffWhatTheStockRecordHoldsNow) {
  PlayerRecord pilot = pilot_with_laser();
  equip_weapon(pilot, 5, blaster());
  WeaponRecord edited = blaster();
  // The purchase made the strength 40 + 13 = 53; taking off 10 leaves 43. Accuracy was not edited,
  // so its 7 points come off in full.
  edited.strength = 10;  // the sysop weakened it after the purchase
  unequip_weapon(pilot, edited);
  EXPECT_EQ(pilot.weapon_strength, 43);
  EXPECT_EQ(pilot.accuracy, 30);
}

TEST(Equipment, AShieldSoldBelowItsPointsLeavesShieldsNegative) {
  PlayerRecord pilot = pilot_with_laser();
  pilot.shield = 0;
  pilot.credits_on_hand = 600;
  EXPECT_EQ(buy_shield(pilot, 4, deflector()), TradeOutcome::done);
  EXPECT_EQ(pilot.credits_on_hand, 0);
  EXPECT_EQ(pilot.shield_integrity, 31);
  EXPECT_EQ(pilot.shields_max, 75);
  EXPECT_EQ(pilot.shields_left, 70);
  EXPECT_EQ(pilot.shield, 4);
  EXPECT_EQ(pilot.shield_name, "Deflector");

  // The sale takes off the full 25 points whatever is left of them: 10 - 25 = -15.
  pilot.shields_left = 10;  // after a hard fight
  EXPECT_EQ(sell_shield(pilot, deflector()), TradeOutcome::done);
  EXPECT_EQ(pilot.credits_on_hand, 300);
  EXPECT_EQ(pilot.shields_max, 50);
  EXPECT_EQ(pilot.shields_left, -15);
  EXPECT_EQ(pilot.shield_integrity, 20);
  EXPECT_EQ(pilot.shield_name, "none");

  // The next repair starts from there: 65 points at level 2's 10 credits.
  EXPECT_EQ(repair_all(pilot, repair_price(pilot)), RepairOutcome::not_enough_credits);
  // The 300 credits from the sale did not cover 65 x 10 = 650. Exactly 650 does, and the shields
  // rise from -15 to the maximum of 50.
  pilot.credits_on_hand = 650;
  EXPECT_EQ(repair_all(pilot, repair_price(pilot)), RepairOutcome::repaired);
  EXPECT_EQ(pilot.credits_on_hand, 0);
  EXPECT_EQ(pilot.shields_left, 50);
}

}  // namespace
