// The rules of a space fight, without a screen: one exchange of fire at a
// time between the pilot and an opponent, and what the end of a fight does to
// the pilot's record. The space fight prints what these return; a fight
// between two pilots uses the same exchange with the other pilot's values in
// the opponent's place (fighter_of a PlayerRecord, no taunts).
//
// Fight values are 16-bit like the record fields they come from. A sum or a
// damage that would leave the 16-bit range (accuracy + evasiveness of a
// stat raised past 32767, a torpedo volley at a very high weapon strength) is
// held at the limit, never wrapped: the volley does 32767 points, and shields
// fall no lower than -32768.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/random_source.h"
#include "records/records.h"

// Lasers a ship fires per attack: Dual-Gun 2, Tri-Gun 3, Quad-Gun 4,
// Penta-Gun 5. The same number multiplies a torpedo volley.
int laser_count(int ship_type);

// One side of a fight as the exchange sees it.
struct Fighter {
  int16_t shields = 0;  // below 0 the ship is destroyed
  int16_t accuracy = 0;
  int16_t evasiveness = 0;
  int16_t weapon_strength = 0;
  int16_t shield_integrity = 0;
  int weapons = 0;  // lasers fired in one attack
  bool operator==(const Fighter&) const = default;
};
// A pilot: shields_left, and laser_count of the ship type.
Fighter fighter_of(const PlayerRecord& pilot);
// An enemy from enemies.dat: its shields and weapon_count.
Fighter fighter_of(const EnemyRecord& enemy);

// What the pilot does in an exchange. On a recharge the pilot fires nothing
// and the opponent still fires.
enum class Fire { lasers, torpedo, recharge };

// One side's half of an exchange.
struct Shot {
  bool fired = false;    // false on a recharge, or for a ship destroyed before its turn
  bool torpedo = false;  // a torpedo volley, which always hits
  int hits = 0;          // lasers that hit (1 for a torpedo volley); 0 is a complete miss
  int damage = 0;        // taken from the target's shields (none on a miss)
  int taunt = 0;         // the opponent's taunt, 1 ... taunts; 0 for none
  bool operator==(const Shot&) const = default;
};

enum class ExchangeResult { both_flying = 0, pilot_destroyed = 2, opponent_destroyed = 3 };

struct Exchange {
  bool pilot_first = true;
  Shot pilot;     // fired first when pilot_first
  Shot opponent;  // the opponent never fires torpedoes and never recharges
  ExchangeResult result = ExchangeResult::both_flying;
};

// The opponent of a fight that does not taunt: a pilot in the enemy's place,
// or a game without taunt.dat. Nothing is drawn for a taunt then.
constexpr int kNoTaunts = -1;

// One exchange of fire; lowers the fighters' shields. The draws, in order:
//   initiative: random(pilot accuracy + evasiveness), then the opponent's;
//     the pilot fires first on an equal roll;
//   the pilot's lasers, each: random(pilot accuracy), random(opponent
//     evasiveness), a hit when the first is not below the second, then for a
//     hit random(2 * (W / 10)); or the torpedo volley: random(W);
//   the opponent (if it still flies, or fires first): random(taunts) unless
//     kNoTaunts, then for each weapon random(its accuracy), random(pilot
//     evasiveness) and for a hit random(2 * (EW / 10)).
// A laser hit does W - W/10 + random(2 * (W / 10)), the opponent's one point
// more; a volley's hits together are lowered once by the target's shield
// integrity, and never below 0. A torpedo volley does (lasers + 1) * W +
// random(W) + 1 less the integrity. The second ship fires only while its
// shields are 0 or more.
Exchange exchange_fire(Fighter& pilot, Fighter& opponent, Fire fire, int taunts,
                       const RandomSource& random);

// The orders of the space fight's loop on the records: a torpedo volley uses
// one torpedo, or is refused (nothing) when none is left; a recharge fills
// the shields before the opponent fires. The enemy's in-memory shields fall;
// enemies.dat is never written.
enum class Order { attack, torpedo, recharge };
std::optional<Exchange> space_fight_turn(PlayerRecord& pilot, EnemyRecord& enemy, Order order,
                                         int taunts, const RandomSource& random);

// The ordinary enemy for a level: record 10 (level - 1) + 1 + random(10).
int choose_enemy_record(int level, const RandomSource& random);
// The boss of a level: record 100 + level (111, the Death Station, at 11).
int boss_record(int level);

struct VictoryReward {
  int experience = 0;
  int32_t credits = 0;
  bool fuel_crystal = false;  // random(10) came up 0
  bool operator==(const VictoryReward&) const = default;
};
// The rewards of a destroyed enemy; draws random(10) for the fuel crystal.
VictoryReward victory_reward(const EnemyRecord& enemy, const RandomSource& random);
// Credits go to the credits on hand, not the bank.
void collect_reward(PlayerRecord& pilot, const VictoryReward& reward);

// A destroyed pilot ejects: a tenth of the experience (truncated) and all
// credits on hand are lost, status EJECTED. Nothing else changes, the bank
// included. Returns the experience lost.
int32_t eject(PlayerRecord& pilot);

// taunt.dat already read: the count of its first line (a decimal word of at
// most 3 digits; 0 when there is none), and taunt k, the (k + 1)-th read of
// at most 119 characters, or the last read when the file is shorter.
int taunt_count(std::string_view contents);
std::string taunt_line(std::string contents, int k);
