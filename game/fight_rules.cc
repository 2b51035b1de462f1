/*
 * Plays out a space fight in numbers and settles its end on the pilot's record. space_fight_turn
 * copies both records into Fighters, exchange_fire rolls for the first shot and runs the volleys
 * on them, and the shields are then written back. A victory goes through victory_reward and
 * collect_reward, a defeat through eject. Chance comes only from the random argument, so the
 * number and order of draws are part of the rules: one added, dropped or moved shifts the rolls
 * that follow.
 */
#include "game/fight_rules.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "records/held_sums.h"
#include "records/text_files.h"

namespace {

// Takes 64 bits so that a sum is complete before it is limited: 30000 + 30000 becomes 32767
// instead of wrapping.
int16_t held16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// Damage after the target's integrity: never below 0, never past 16 bits.
int held_damage(int64_t total, int16_t integrity) {
  // 199 against integrity 50 gives 149; 109 against 150 gives 0 rather than healing the target.
  return held16(std::max<int64_t>(0, total - integrity));
}

int initiative(const Fighter& fighter, const RandomSource& random) {
  return random(held16(int64_t{fighter.accuracy} + fighter.evasiveness));
}

// `bonus` is the one point more that the opponent's lasers do per hit.
Shot laser_volley(const Fighter& shooter, Fighter& target, int lasers, int bonus,
                  const RandomSource& random) {
  Shot shot;
  shot.fired = true;
  const int16_t strength = shooter.weapon_strength;
  // The division comes first, so strength 35 gives 2 * 3 = 6, not 7. Below strength 10 the spread
  // is 0, and random(0) is still drawn for each hit.
  const int spread = held16(2 * (strength / 10));
  int64_t total = 0;
  for (int laser = 0; laser < lasers; ++laser) {
    // Both rolls are made in statements of their own, because C++ does not fix which side of a
    // comparison is evaluated first.
    const int aim = random(shooter.accuracy);
    const int dodge = random(target.evasiveness);
    if (aim >= dodge) {
      ++shot.hits;
      total += strength - strength / 10 + random(spread) + bonus;
    }
  }
  // Without this check a complete miss would still do damage to a target with negative integrity:
  // 0 - (-5) is 5.
  if (shot.hits > 0) {
    shot.damage = held_damage(total, target.shield_integrity);
    target.shields = held_sum16(target.shields, -int64_t{shot.damage});
  }
  return shot;
}

Shot torpedo_volley(const Fighter& shooter, Fighter& target, int multiplier,
                    const RandomSource& random) {
  Shot shot;
  shot.fired = true;
  shot.torpedo = true;
  shot.hits = 1;
  const int64_t strength = shooter.weapon_strength;
  // A Tri-Gun at strength 5 does 4 * 5 + random(5) + 1, before the integrity comes off.
  const int64_t total = (multiplier + 1) * strength + random(shooter.weapon_strength) + 1;
  shot.damage = held_damage(total, target.shield_integrity);
  target.shields = held_sum16(target.shields, -int64_t{shot.damage});
  return shot;
}

Shot pilot_attack(Fighter& pilot, Fighter& opponent, Fire fire, const RandomSource& random) {
  switch (fire) {
    case Fire::lasers:
      return laser_volley(pilot, opponent, pilot.weapons, 0, random);
    case Fire::torpedo:
      return torpedo_volley(pilot, opponent, pilot.weapons, random);
    case Fire::recharge:
      break;
  }
  return Shot{};
}

Shot opponent_attack(Fighter& opponent, Fighter& pilot, int taunts, const RandomSource& random) {
  int taunt = 0;
  // Drawn before the lasers, hit or miss. A count of 0 is not kNoTaunts and still costs a draw.
  if (taunts != kNoTaunts) {
    taunt = random(taunts) + 1;
  }
  Shot shot = laser_volley(opponent, pilot, opponent.weapons, 1, random);
  shot.taunt = taunt;
  return shot;
}

}  // namespace

int laser_count(int ship_type) {
  switch (ship_type) {
    case kTriGun:
      return 3;
    case kQuadGun:
      return 4;
    case kPentaGun:
      return 5;
    // Dual-Gun, and also any ship type not listed above.
    default:
      return 2;
  }
}

Fighter fighter_of(const PlayerRecord& pilot) {
  // Filled by position: most of these fields share one type, so two swapped values would compile
  // without an error.
  return {pilot.shields_left,    pilot.accuracy,         pilot.evasiveness,
          pilot.weapon_strength, pilot.shield_integrity, laser_count(pilot.ship_type)};
}

Fighter fighter_of(const EnemyRecord& enemy) {
  return {enemy.shields,         enemy.accuracy,         enemy.evasiveness,
          enemy.weapon_strength, enemy.shield_integrity, enemy.weapon_count};
}

Exchange exchange_fire(Fighter& pilot, Fighter& opponent, Fire fire, int taunts,
                       const RandomSource& random) {
  Exchange exchange;
  const int pilot_roll = initiative(pilot, random);
  const int opponent_roll = initiative(opponent, random);
  exchange.pilot_first = pilot_roll >= opponent_roll;
  if (exchange.pilot_first) {
    exchange.pilot = pilot_attack(pilot, opponent, fire, random);
    // Exactly 0 still flies and fires back.
    if (opponent.shields >= 0) {
      exchange.opponent = opponent_attack(opponent, pilot, taunts, random);
    }
  } else {
    exchange.opponent = opponent_attack(opponent, pilot, taunts, random);
    if (pilot.shields >= 0) {
      exchange.pilot = pilot_attack(pilot, opponent, fire, random);
    }
  }
  // The second ship fires only if it survived, so when both began at 0 or more, at most one is
  // below 0 here.
  if (opponent.shields < 0) {
    exchange.result = ExchangeResult::opponent_destroyed;
  } else if (pilot.shields < 0) {
    exchange.result = ExchangeResult::pilot_destroyed;
  }
  return exchange;
}

std::optional<Exchange> space_fight_turn(PlayerRecord& pilot, EnemyRecord& enemy, Order order,
                                         int taunts, const RandomSource& random) {
  Fire fire = Fire::lasers;
  if (order == Order::torpedo) {
    if (pilot.torpedos_left < 1) {
      // Refused before anything is drawn or changed, so the caller can ask for another order.
      return std::nullopt;
    }
    fire = Fire::torpedo;
  } else if (order == Order::recharge) {
    // Must come before fighter_of copies the shields, or the enemy would fire at the old value and
    // the recharge would be lost when the shields are written back.
    pilot.shields_left = pilot.shields_max;
    fire = Fire::recharge;
  }
  Fighter us = fighter_of(pilot);
  Fighter them = fighter_of(enemy);
  Exchange exchange = exchange_fire(us, them, fire, taunts, random);
  pilot.shields_left = us.shields;
  enemy.shields = them.shields;
  if (fire == Fire::torpedo) {
    pilot.torpedos_left = held_sum16(pilot.torpedos_left, -1);
  }
  return exchange;
}

int choose_enemy_record(int level, const RandomSource& random) {
  // Level 3 gives 0 to 9 plus 30 - 9, which is records 21 to 30.
  return random(10) + 10 * level - 9;
}

int boss_record(int level) {
  return 100 + level;
}

VictoryReward victory_reward(const EnemyRecord& enemy, const RandomSource& random) {
  return {enemy.experience, enemy.credits, random(10) == 0};
}

void collect_reward(PlayerRecord& pilot, const VictoryReward& reward) {
  pilot.credits_on_hand = held_credits(pilot.credits_on_hand, reward.credits);
  pilot.experience = held_sum32(pilot.experience, reward.experience);
  if (reward.fuel_crystal) {
    pilot.fuel_crystals = held_sum8(pilot.fuel_crystals, 1);
  }
}

int32_t eject(PlayerRecord& pilot) {
  // Taken from the experience before it is lowered: 12345 loses 1234 and keeps 11111. Below 10
  // nothing is lost.
  const int32_t loss = pilot.experience / 10;
  pilot.experience -= loss;
  pilot.credits_on_hand = 0;
  pilot.status = kStatusEjected;
  return loss;
}

int taunt_count(std::string_view contents) {
  size_t at = 0;
  // The cast matters: isspace and isdigit are undefined for a negative char, which a byte above
  // 127 can be.
  while (at < contents.size() && std::isspace(static_cast<unsigned char>(contents[at]))) {
    ++at;
  }
  int count = 0;
  for (int digits = 0;
       digits < 3 && at < contents.size() && std::isdigit(static_cast<unsigned char>(contents[at]));
       ++digits, ++at) {
    count = count * 10 + (contents[at] - '0');
  }
  return count;
}

std::string taunt_line(std::string contents, int k) {
  TextLineReader reader(std::move(contents));
  std::string line;
  std::string last;
  // Read 0 is the count line, so k + 1 reads are needed to reach taunt k. When the text ends
  // early, last still holds the line before the end.
  for (int read = 0; read <= k && reader.read_line(120, line); ++read) {
    last = line;
  }
  return last;
}
