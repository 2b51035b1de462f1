/*
 * Checks take_free_drink without a screen, by comparing whole pilot records before and after a
 * key. That way a drink that touched a second field would fail as surely as one that raised the
 * wrong one.
 */
#include "game/larrys_bar.h"

#include "gtest/gtest.h"

namespace {

// The four values differ, so a mix-up between two fields cannot go unnoticed.
PlayerRecord sober_pilot() {
  PlayerRecord pilot;
  pilot.weapon_strength = 11;
  pilot.shield_integrity = 22;
  pilot.accuracy = 33;
  pilot.evasiveness = 44;
  return pilot;
}

TEST(FreeDrink, EachDrinkRaisesItsOwnValueAndUsesTheDay) {
  struct Case {
    int key;
    // A pointer to member lets one loop raise a different field of the expected record for each
    // key.
    int16_t PlayerRecord::*raised;
  };
  const Case cases[] = {
      {'S', &PlayerRecord::weapon_strength},
      {'L', &PlayerRecord::shield_integrity},
      {'T', &PlayerRecord::accuracy},
      {'R', &PlayerRecord::evasiveness},
  };
  for (const Case& c : cases) {
    PlayerRecord pilot = sober_pilot();
    PlayerRecord expected = sober_pilot();
    expected.*c.raised += 1;
    expected.had_free_drink = true;
    EXPECT_TRUE(take_free_drink(pilot, c.key)) << static_cast<char>(c.key);
    EXPECT_EQ(pilot, expected) << static_cast<char>(c.key);
  }
}

TEST(FreeDrink, NevermindAndOtherKeysChangeNothing) {
  PlayerRecord pilot = sober_pilot();
  EXPECT_TRUE(take_free_drink(pilot, 'N'));  // a choice, but the drink stays available
  EXPECT_EQ(pilot, sober_pilot());
  // The lower-case 's' is refused because the upper-casing is done by free_drink, not by the rule.
  for (int key : {'X', 's', '\r', ' ', 'G'}) {
    EXPECT_FALSE(take_free_drink(pilot, key)) << key;
  }
  EXPECT_EQ(pilot, sober_pilot());

  pilot.accuracy = 32767;  // held at the field's limit
  EXPECT_TRUE(take_free_drink(pilot, 'T'));
  EXPECT_EQ(pilot.accuracy, 32767);
}

}  // namespace
