/*
 * Checks the fight rules against scripted rolls instead of chance, so each expected number can be
 * worked out by hand. A script lists pairs: the range a rule asks random for, and the roll it gets
 * back. The table test feeds exchange_fire one exchange per case and compares both shots, the
 * shields and the result. The other tests cover the turn on whole records, the choice of enemies,
 * rewards, ejection and the taunt text. A change to the order of draws in the rules means
 * rewriting the scripts here.
 */
#include "game/fight_rules.h"

#include <gtest/gtest.h>

#include "game/scripted_draws.h"

namespace {

// Takes plain ints so that the cases need no casts; a braced Fighter would refuse to narrow an int
// variable. The values must fit 16 bits, since the casts do not check.
Fighter fighter(int shields, int accuracy, int evasiveness, int strength, int integrity,
                int weapons) {
  return {static_cast<int16_t>(shields),     static_cast<int16_t>(accuracy),
          static_cast<int16_t>(evasiveness), static_cast<int16_t>(strength),
          static_cast<int16_t>(integrity),   weapons};
}

TEST(FightRules, LaserCountByShipType) {
  EXPECT_EQ(laser_count(kDualGun), 2);
  EXPECT_EQ(laser_count(kTriGun), 3);
  EXPECT_EQ(laser_count(kQuadGun), 4);
  EXPECT_EQ(laser_count(kPentaGun), 5);
}

TEST(FightRules, FighterOfARecordTakesItsOwnFields) {
  PlayerRecord pilot;
  pilot.shields_left = 31;
  // Differs from shields_left so that a fighter built from the maximum would show.
  pilot.shields_max = 99;
  pilot.accuracy = 41;
  pilot.evasiveness = 17;
  pilot.weapon_strength = 23;
  pilot.shield_integrity = 11;
  pilot.ship_type = kQuadGun;
  EXPECT_EQ(fighter_of(pilot), fighter(31, 41, 17, 23, 11, 4));
  EnemyRecord enemy;
  enemy.shields = 250;
  enemy.accuracy = 60;
  enemy.evasiveness = 12;
  enemy.weapon_strength = 45;
  enemy.shield_integrity = 9;
  enemy.weapon_count = 3;
  EXPECT_EQ(fighter_of(enemy), fighter(250, 60, 12, 45, 9, 3));
}

// Each case scripts one exchange: the draws in the order the rules make
// them, and what they must do.
struct ExchangeCase {
  const char* name;
  Fighter pilot;
  Fighter opponent;
  Fire fire;
  int taunts;
  // An initializer_list does not own its pairs. They live as long as the cases array they are
  // written in, so a case must not be copied out of the test and used later.
  std::initializer_list<ScriptedDraws::Draw> draws;
  bool pilot_first;
  // In the order fired, torpedo, hits, damage, taunt. A ship that had no turn, or recharged, is
  // all false and 0.
  Shot pilot_shot;
  Shot opponent_shot;
  int pilot_shields_after;
  int opponent_shields_after;
  ExchangeResult result;
};

TEST(FightRules, ExchangeOfFire) {
  // The first case in full: the initiative ranges are 60 + 20 = 80 and 30 + 40 = 70. Strength 100
  // gives a base of 90 and a spread of 20, so rolls 0 and 19 make 90 and 109. Together 199, less
  // integrity 50 once, is 149, and 500 falls to 351. In the last case the volley is 6 * 30000 +
  // 29999 + 1 = 210000, and integrity -30000 raises it to 240000, held at 32767. Shields of -100
  // less that are held at -32768.
  const ExchangeCase cases[] = {
      {"both Dual-Gun lasers hit at strength 100, integrity 50: 90-109 a hit, less 50 once",
       fighter(50, 60, 20, 100, 5, 2),
       fighter(500, 30, 40, 10, 50, 1),
       Fire::lasers,
       kNoTaunts,
       {{80, 44},
        {70, 12},  // initiative: 44 against 12
        {60, 30},
        {40, 30},
        {20, 0},  // laser 1 hits (equal rolls): 90
        {60, 59},
        {40, 2},
        {20, 19},  // laser 2 hits: 109
        {30, 0},
        {20, 1}},  // the enemy's one weapon misses
       true,
       {true, false, 2, 90 + 109 - 50, 0},
       {true, false, 0, 0, 0},
       50,
       500 - 149,
       ExchangeResult::both_flying},
      {"one hit of two against integrity 150 does 0 points",
       fighter(50, 60, 20, 100, 5, 2),
       fighter(500, 30, 40, 10, 150, 0),
       Fire::lasers,
       kNoTaunts,
       {{80, 10}, {70, 10}, {60, 0}, {40, 1}, {60, 5}, {40, 5}, {20, 19}},
       true,
       {true, false, 1, 0, 0},
       {true, false, 0, 0, 0},
       50,
       500,
       ExchangeResult::both_flying},
      {"strength 5 does exactly 5 a hit (random(0) is still drawn); the opponent fires first",
       fighter(30, 10, 10, 5, 0, 3),
       fighter(40, 10, 10, 5, 2, 1),
       Fire::lasers,
       kNoTaunts,
       {{20, 3},
        {20, 4},  // the opponent's roll is higher
        {10, 9},
        {10, 0},
        {0, 0},  // its weapon hits: 5 - 0 + 0 + 1 = 6, less 0
        {10, 1},
        {10, 0},
        {0, 0},  // then the pilot's three lasers
        {10, 0},
        {10, 1},  // a miss
        {10, 5},
        {10, 5},
        {0, 0}},
       false,
       {true, false, 2, 10 - 2, 0},
       {true, false, 1, 6, 0},
       24,
       32,
       ExchangeResult::both_flying},
      {"a Tri-Gun torpedo volley at strength 5: 4*5 + random(5) + 1 = 21-25",
       fighter(30, 10, 10, 5, 0, 3),
       fighter(40, 0, 10, 5, 0, 0),
       Fire::torpedo,
       kNoTaunts,
       {{20, 0}, {10, 0}, {5, 4}},
       true,
       {true, true, 1, 25, 0},
       {true, false, 0, 0, 0},
       30,
       15,
       ExchangeResult::both_flying},
      {"an enemy with accuracy 0 hits whenever the pilot's evasion roll is 0",
       fighter(30, 10, 7, 5, 0, 2),
       fighter(1000, 0, 0, 20, 0, 2),
       Fire::recharge,
       4,
       {{17, 0},
        {0, 0},  // equal: the pilot first, but a recharge fires nothing
        {4, 3},  // taunt 4 of 4
        {0, 0},
        {7, 0},
        {4, 3},  // hits: 20 - 2 + 3 + 1 = 22
        {0, 0},
        {7, 1}},  // misses
       true,
       {false, false, 0, 0, 0},
       {true, false, 1, 22, 4},
       8,
       1000,
       ExchangeResult::both_flying},
      {"shields at exactly 0 fly on and fire back",
       fighter(10, 10, 10, 10, 0, 2),
       fighter(20, 10, 10, 10, 0, 1),
       Fire::lasers,
       kNoTaunts,
       {{20, 19},
        {20, 0},
        {10, 5},
        {10, 0},
        {2, 1},
        {10, 5},
        {10, 0},
        {2, 1},
        {10, 5},
        {10, 0},
        {2, 1}},
       true,
       {true, false, 2, 20, 0},
       {true, false, 1, 11, 0},
       -1,
       0,
       ExchangeResult::pilot_destroyed},
      {"the opponent destroyed first does not fire back",
       fighter(10, 10, 10, 10, 0, 2),
       fighter(5, 10, 10, 10, 0, 1),
       Fire::lasers,
       3,
       {{20, 5}, {20, 5}, {10, 5}, {10, 0}, {2, 0}, {10, 0}, {10, 5}},
       true,
       {true, false, 1, 9, 0},
       {false, false, 0, 0, 0},
       10,
       -4,
       ExchangeResult::opponent_destroyed},
      {"the pilot destroyed first does not fire",
       fighter(3, 10, 10, 10, 0, 2),
       fighter(50, 10, 10, 10, 0, 1),
       Fire::torpedo,
       kNoTaunts,
       {{20, 0}, {20, 1}, {10, 5}, {10, 0}, {2, 0}},
       false,
       {false, false, 0, 0, 0},
       {true, false, 1, 10, 0},
       -7,
       50,
       ExchangeResult::pilot_destroyed},
      {"values past 16 bits are held: initiative sum, volley damage and shields",
       fighter(100, 30000, 30000, 30000, 0, 5),
       fighter(-100, 0, 0, 0, -30000, 0),
       Fire::torpedo,
       kNoTaunts,
       {{32767, 0}, {0, 0}, {30000, 29999}},
       true,
       {true, true, 1, 32767, 0},
       {false, false, 0, 0, 0},
       100,
       -32768,
       ExchangeResult::opponent_destroyed},
  };
  for (const ExchangeCase& c : cases) {
    // Puts the case's name into the message of any check that fails below.
    SCOPED_TRACE(c.name);
    ScriptedDraws draws(c.draws);
    // exchange_fire lowers the shields of what it is given, so it gets copies and the case stays
    // as written.
    Fighter pilot = c.pilot;
    Fighter opponent = c.opponent;
    Exchange exchange = exchange_fire(pilot, opponent, c.fire, c.taunts, draws.source());
    // Catches an exchange that rolls too seldom, for instance one that skips random(0) at low
    // strength, even if the damage comes out right.
    EXPECT_TRUE(draws.used_up()) << draws.used() << " draws used";
    EXPECT_EQ(exchange.pilot_first, c.pilot_first);
    EXPECT_EQ(exchange.pilot, c.pilot_shot);
    EXPECT_EQ(exchange.opponent, c.opponent_shot);
    EXPECT_EQ(pilot.shields, c.pilot_shields_after);
    EXPECT_EQ(opponent.shields, c.opponent_shields_after);
    EXPECT_EQ(exchange.result, c.result);
  }
}

PlayerRecord fighting_pilot() {
  PlayerRecord pilot;
  pilot.ship_type = kDualGun;
  pilot.shields_max = 80;
  // Far below the maximum of 80, so that a recharge is plain to see.
  pilot.shields_left = 12;
  pilot.accuracy = 10;
  pilot.evasiveness = 10;
  pilot.weapon_strength = 10;
  pilot.torpedo_max = 3;
  // A single torpedo: the first order uses it and the next must be refused.
  pilot.torpedos_left = 1;
  return pilot;
}

// With one weapon, the enemy's attack takes two draws on a miss and three on a hit, which keeps
// the scripts short.
EnemyRecord fighting_enemy() {
  EnemyRecord enemy;
  enemy.shields = 100;
  enemy.accuracy = 10;
  enemy.evasiveness = 10;
  enemy.weapon_strength = 10;
  enemy.weapon_count = 1;
  return enemy;
}

TEST(FightRules, TorpedoOrderUsesOneTorpedoAndIsRefusedWithoutAny) {
  PlayerRecord pilot = fighting_pilot();
  EnemyRecord enemy = fighting_enemy();
  // 9 against 0 lets the pilot fire first. The volley rolls 0 of 10, and then the enemy aims 0
  // against a dodge of 9 and misses.
  ScriptedDraws volley({{20, 9}, {20, 0}, {10, 0}, {10, 0}, {10, 9}});
  auto exchange = space_fight_turn(pilot, enemy, Order::torpedo, kNoTaunts, volley.source());
  ASSERT_TRUE(exchange.has_value());
  EXPECT_TRUE(volley.used_up());
  EXPECT_EQ(exchange->pilot.damage, 3 * 10 + 0 + 1);
  EXPECT_EQ(enemy.shields, 100 - 31);
  EXPECT_EQ(pilot.torpedos_left, 0);

  // The script is empty because a refused order makes no draws, not even for initiative.
  ScriptedDraws none({});
  EXPECT_FALSE(space_fight_turn(pilot, enemy, Order::torpedo, kNoTaunts, none.source()));
  EXPECT_EQ(pilot.torpedos_left, 0);
  EXPECT_EQ(enemy.shields, 69);
}

TEST(FightRules, RechargeFillsTheShieldsAndTheEnemyStillFires) {
  PlayerRecord pilot = fighting_pilot();
  EnemyRecord enemy = fighting_enemy();
  // The enemy wins the initiative, 1 against 0, and hits for 10 - 1 + 1 + 1 = 11. The shields end
  // at 69, which shows they were filled before the shot and not after it. The pilot's own turn
  // draws nothing.
  ScriptedDraws draws({{20, 0}, {20, 1}, {10, 9}, {10, 0}, {2, 1}});
  auto exchange = space_fight_turn(pilot, enemy, Order::recharge, kNoTaunts, draws.source());
  ASSERT_TRUE(exchange.has_value());
  EXPECT_TRUE(draws.used_up());
  EXPECT_FALSE(exchange->pilot.fired);
  EXPECT_EQ(pilot.shields_left, 80 - (9 + 1 + 1));
  EXPECT_EQ(pilot.torpedos_left, 1);
  EXPECT_EQ(enemy.shields, 100);
}

TEST(FightRules, EnemyAndBossRecords) {
  // The lowest and highest roll, then one between: 0 + 10 - 9 = 1, 9 + 30 - 9 = 30 and 4 + 100 - 9
  // = 95.
  ScriptedDraws draws({{10, 0}, {10, 9}, {10, 4}});
  EXPECT_EQ(choose_enemy_record(1, draws.source()), 1);
  EXPECT_EQ(choose_enemy_record(3, draws.source()), 30);
  EXPECT_EQ(choose_enemy_record(10, draws.source()), 95);
  EXPECT_EQ(boss_record(3), 103);
  EXPECT_EQ(boss_record(11), kDeathStationRecord);
}

TEST(FightRules, VictoryPaysExperienceAndCreditsOnHandAndSometimesACrystal) {
  PlayerRecord pilot;
  pilot.experience = 1000;
  pilot.credits_on_hand = 50;
  // Set so that a reward paid into the bank by mistake would show.
  pilot.credits_in_bank = 7000;
  pilot.fuel_crystals = 2;
  EnemyRecord enemy;
  enemy.experience = 321;
  enemy.credits = 654321;

  ScriptedDraws lucky({{10, 0}});
  VictoryReward reward = victory_reward(enemy, lucky.source());
  EXPECT_EQ(reward, (VictoryReward{321, 654321, true}));
  collect_reward(pilot, reward);
  EXPECT_EQ(pilot.experience, 1321);
  EXPECT_EQ(pilot.credits_on_hand, 654371);
  EXPECT_EQ(pilot.credits_in_bank, 7000);
  EXPECT_EQ(pilot.fuel_crystals, 3);

  // A roll of 1 is the nearest miss: only 0 brings a crystal.
  ScriptedDraws plain({{10, 1}});
  EXPECT_FALSE(victory_reward(enemy, plain.source()).fuel_crystal);

  // Sums are held at the limits of the fields.
  pilot.credits_on_hand = 1999999999;
  pilot.fuel_crystals = 127;
  pilot.experience = 2147483600;
  collect_reward(pilot, {100, 5, true});
  EXPECT_EQ(pilot.credits_on_hand, 2000000000);
  EXPECT_EQ(pilot.fuel_crystals, 127);
  EXPECT_EQ(pilot.experience, 2147483647);
}

TEST(FightRules, EjectionCostsATenthOfTheExperienceAndTheCreditsOnHand) {
  PlayerRecord pilot;
  pilot.experience = 12345;
  pilot.credits_on_hand = 800;
  pilot.credits_in_bank = 9000;
  pilot.ejections = 2;
  // The expected record starts as a full copy, so the comparison at the end also proves that the
  // bank, the ejections and every other field stayed as they were.
  PlayerRecord expected = pilot;
  expected.experience = 11111;
  expected.credits_on_hand = 0;
  expected.status = kStatusEjected;
  EXPECT_EQ(eject(pilot), 1234);
  EXPECT_EQ(pilot, expected);
}

TEST(FightRules, TauntFile) {
  // The count ends at the space, so words may follow it on the first line. The ^M stays in the
  // text as two ordinary characters, and a line comes back with its newline.
  const std::string taunts = "3 taunts\nFirst ^Mtaunt\nSecond\nThird\n";
  EXPECT_EQ(taunt_count(taunts), 3);
  EXPECT_EQ(taunt_count("  12\n"), 12);
  EXPECT_EQ(taunt_count("4567\n"), 456);  // a word of at most three digits
  EXPECT_EQ(taunt_count("none\n"), 0);
  EXPECT_EQ(taunt_count(""), 0);
  EXPECT_EQ(taunt_line(taunts, 1), "First ^Mtaunt\n");
  EXPECT_EQ(taunt_line(taunts, 3), "Third\n");
  // A count beyond the lines shows the last line read.
  EXPECT_EQ(taunt_line(taunts, 7), "Third\n");
  // A taunt longer than 119 characters comes in two reads.
  const std::string long_taunt = "1\n" + std::string(130, 'x') + "\n";
  // No newline here, as the read stopped at its limit. The remaining 11 characters count as read
  // 2, so an overlong taunt shifts the numbers of the taunts after it.
  EXPECT_EQ(taunt_line(long_taunt, 1), std::string(119, 'x'));
}

}  // namespace
