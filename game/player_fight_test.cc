/*
 * Checks the rules of a challenge on records built in memory: who may be challenged, one turn of
 * the fight, and what the winner takes. Two helpers build the pilots with small, round values, so
 * each expected number can be worked out by hand. The turns get their chances from a script of
 * draws in place of the random source, which makes the outcome depend on the rule and on the order
 * in which it draws. A change to that order therefore means a change to the scripts here.
 */
#include "game/player_fight.h"

#include "game/scripted_draws.h"
#include "gtest/gtest.h"
#include "records/held_sums.h"

namespace {

// The 9 shields fall to a single laser hit, and the one torpedo allows one volley and then a
// refusal.
PlayerRecord challenger() {
  PlayerRecord p;
  p.alias = "Ace";
  p.level = 3;
  p.ship_type = kDualGun;
  p.shields_left = 9;
  p.shields_max = 9;
  p.accuracy = 10;
  p.evasiveness = 5;
  p.weapon_strength = 25;
  p.shield_integrity = 7;
  p.torpedos_left = 1;
  p.torpedo_max = 2;
  return p;
}

// The level is the caller's choice because torpedos depend on it: 3 equals the challenger's, 4 is
// above it.
PlayerRecord opponent(int level) {
  PlayerRecord p;
  p.alias = "Bolt";
  p.level = static_cast<uint8_t>(level);
  p.ship_type = kDualGun;
  p.shields_left = 30;
  p.accuracy = 10;
  p.evasiveness = 5;
  p.weapon_strength = 20;
  p.shield_integrity = 3;
  return p;
}

TEST(PlayerFightRules, OpponentChecksInTheirOrder) {
  // Presence decides, not the stored flag: a flag left by a killed node
  // protects nobody, and one cleared by another node's maintenance exposes
  // nobody who plays.
  struct Case {
    bool at_play;
    bool on_line_flag;
    uint8_t status;
    OpponentCheck expected;
  };
  // The fourth row is both at play and beaten, and expects on_line: presence is asked before the
  // status.
  const Case cases[] = {
      {false, false, kStatusReady, OpponentCheck::can_fight},
      {false, true, kStatusReady, OpponentCheck::can_fight},
      {true, false, kStatusReady, OpponentCheck::on_line},
      {true, true, kStatusBeaten, OpponentCheck::on_line},
      {false, false, kStatusBeaten, OpponentCheck::beaten},
      {false, true, kStatusEjected, OpponentCheck::ejected},
  };
  for (const Case& c : cases) {
    PlayerRecord p = opponent(3);
    p.on_line = c.on_line_flag;
    p.status = c.status;
    EXPECT_EQ(check_opponent(p, c.at_play), c.expected)
        << c.at_play << " " << c.on_line_flag << " " << int{c.status};
  }
}

TEST(PlayerFightRules, LasersBothWaysTheOpponentFiringHisOwnLasersOnePointHarder) {
  PlayerRecord me = challenger();
  PlayerRecord him = opponent(3);
  // Each pair is the range asked for and the number handed back. A shot draws from 10 and from 5,
  // and only a hit goes on to draw from 4 for its damage.
  const ScriptedDraws draws({
      {15, 8},
      {15, 3},  // initiative: the challenger first
      {10, 4},
      {5, 2},
      {4, 1},  // laser 1 hits: 25 - 2 + 1 = 24
      {10, 0},
      {5, 3},  // laser 2 misses
      {10, 7},
      {5, 1},
      {4, 3},  // his laser 1 hits: 20 - 2 + 3 + 1 = 22
      {10, 2},
      {5, 4},  // his laser 2 misses; no taunt is drawn
  });
  const PlayerTurn turn = player_fight_turn(me, him, Attack::lasers, draws.source());
  EXPECT_EQ(turn.refusal, TurnRefusal::none);
  EXPECT_TRUE(turn.exchange.pilot_first);
  EXPECT_EQ(turn.exchange.pilot.hits, 1);
  // The shield integrity of the pilot hit comes off the damage: 24 less his 3 is 21.
  EXPECT_EQ(turn.exchange.pilot.damage, 24 - 3);
  EXPECT_EQ(turn.exchange.opponent.hits, 1);
  EXPECT_EQ(turn.exchange.opponent.damage, 22 - 7);
  EXPECT_EQ(him.shields_left, 30 - 21);
  // Shields are not held at zero: 9 less 15 leaves -6.
  EXPECT_EQ(me.shields_left, 9 - 15);
  EXPECT_EQ(turn.exchange.result, ExchangeResult::pilot_destroyed);
  EXPECT_EQ(me.torpedos_left, 1);
}

TEST(PlayerFightRules, TorpedosOnlyAgainstAStrongerOpponent) {
  // An empty script, since a refusal comes before any draw.
  const ScriptedDraws none({});
  PlayerRecord me = challenger();
  PlayerRecord same_level = opponent(3);
  EXPECT_EQ(player_fight_turn(me, same_level, Attack::torpedo, none.source()).refusal,
            TurnRefusal::not_stronger);

  PlayerRecord stronger = opponent(4);
  // The volley has no draws for hitting, and none follow for a reply.
  const ScriptedDraws draws({{15, 8}, {15, 3}, {25, 5}});  // volley: 3 * 25 + 5 + 1 - 3 = 78
  const PlayerTurn turn = player_fight_turn(me, stronger, Attack::torpedo, draws.source());
  EXPECT_EQ(turn.refusal, TurnRefusal::none);
  EXPECT_TRUE(turn.exchange.pilot.torpedo);
  EXPECT_EQ(turn.exchange.pilot.damage, 78);
  EXPECT_FALSE(turn.exchange.opponent.fired);  // destroyed before his turn
  EXPECT_EQ(turn.exchange.result, ExchangeResult::opponent_destroyed);
  EXPECT_EQ(stronger.shields_left, 30 - 78);
  EXPECT_EQ(me.torpedos_left, 0);

  // The volley above used the only torpedo, so a fresh opponent of a higher level is refused for
  // that reason alone, his shields untouched.
  PlayerRecord fresh = opponent(4);
  EXPECT_EQ(player_fight_turn(me, fresh, Attack::torpedo, none.source()).refusal,
            TurnRefusal::no_torpedos);
  EXPECT_EQ(fresh.shields_left, 30);
}

TEST(PlayerFightRules, TheWinnerTakesATenthOfTheExperienceAndAllCreditsOnHand) {
  // The challenger loses here: the spoils go by the order of the arguments, not by who challenged.
  PlayerRecord loser = challenger();
  loser.experience = 12345;
  loser.credits_on_hand = 800;
  loser.credits_in_bank = 999;
  loser.losses = 4;
  PlayerRecord winner = opponent(3);
  winner.experience = 100;
  winner.credits_on_hand = 50;
  winner.wins = 2;

  // A tenth of 12345 is 1234 with the fraction dropped, which leaves the loser 11111.
  EXPECT_EQ(beat(winner, loser), (Spoils{1234, 800}));
  EXPECT_EQ(winner.experience, 1334);
  EXPECT_EQ(winner.credits_on_hand, 850);
  EXPECT_EQ(winner.wins, 3);
  EXPECT_EQ(winner.status, kStatusReady);
  EXPECT_EQ(loser.experience, 11111);
  EXPECT_EQ(loser.credits_on_hand, 0);
  EXPECT_EQ(loser.credits_in_bank, 999);
  EXPECT_EQ(loser.losses, 5);
  EXPECT_EQ(loser.status, kStatusBeaten);

  // Held at the record limits, never wrapped.
  PlayerRecord rich = opponent(3);
  rich.credits_on_hand = kMaxCredits - 100;
  // A tenth of 20000 would bring this to 2147485000, beyond what an int32_t holds.
  rich.experience = 2147483000;
  PlayerRecord poor = challenger();
  poor.credits_on_hand = 500;
  poor.experience = 20000;
  beat(rich, poor);
  EXPECT_EQ(rich.credits_on_hand, kMaxCredits);
  EXPECT_EQ(rich.experience, 2147483647);
}

}  // namespace
