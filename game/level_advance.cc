/*
 * Works out how much experience a pilot still needs at a level and applies a promotion. promote
 * calls raise_level on visit.current_pilot, which takes its gains from promotion_gains, and then
 * shows those same gains to the caller. Sums go through the held_sum functions, so a value stops
 * at its field's limit instead of wrapping.
 */
#include "game/level_advance.h"

#include "door/door.h"
#include "game/printer.h"
#include "game/visit.h"
#include "records/held_sums.h"

int32_t experience_threshold(int level) {
  switch (level) {
    case 1:
      return 500;
    case 2:
      return 1000;
    case 3:
      return 5000;
    case 4:
      return 10000;
    case 5:
      return 50000;
    case 6:
      return 100000;
    case 7:
      return 500000;
    case 8:
      return 1000000;
    case 9:
      return 5000000;
    case 10:
    case 11:  // the Death Station, for Penta-Gun pilots
      return 10000000;
    default:
      return 0;
  }
}

int32_t experience_needed(const PlayerRecord& pilot) {
  // Widened to 64 bits before the sign changes, so even the lowest 32-bit value can be negated. At
  // level 3 with 4000 experience the result is 5000 - 4000 = 1000.
  return held_sum32(experience_threshold(pilot.level), -int64_t{pilot.experience});
}

PromotionGains promotion_gains(int ship_type, int level) {
  PromotionGains gains;
  switch (ship_type) {
    case kDualGun:
      // The order is that of the fields in PromotionGains: shields, weapon strength, accuracy,
      // evasiveness, shield integrity.
      gains = {8 * level, 5 * level, 10 * level, 5 * level, 7 * level};
      break;
    case kTriGun:
      gains = {12 * level, 6 * level, 8 * level, 4 * level, 6 * level};
      break;
    case kQuadGun:
      gains = {10 * level, 7 * level, 6 * level, 3 * level, 5 * level};
      break;
    default:  // the Penta-Gun
      gains = {12 * level, 7 * level, 10 * level, 5 * level, 7 * level};
      break;
  }
  return gains;
}

PromotionGains raise_level(PlayerRecord& pilot) {
  // The level goes up first because the gains belong to the level reached: a Tri-Gun pilot going
  // from 3 to 4 gains 12 * 4 = 48 shields. Level 15 wraps to 0, where the gains are all 0.
  pilot.level = static_cast<uint8_t>((pilot.level + 1) % 16);  // a four-bit field
  PromotionGains gains = promotion_gains(pilot.ship_type, pilot.level);
  pilot.torpedo_max = held_sum16(pilot.torpedo_max, 1);
  // Filled after the maximum has grown, so the new torpedo is included; the shields below follow
  // the same order.
  pilot.torpedos_left = pilot.torpedo_max;
  pilot.shields_max = held_sum16(pilot.shields_max, gains.shields);
  pilot.shields_left = pilot.shields_max;
  pilot.weapon_strength = held_sum16(pilot.weapon_strength, gains.weapon_strength);
  pilot.accuracy = held_sum16(pilot.accuracy, gains.accuracy);
  pilot.evasiveness = held_sum16(pilot.evasiveness, gains.evasiveness);
  pilot.shield_integrity = held_sum16(pilot.shield_integrity, gains.shield_integrity);
  return gains;
}

void promote(const std::string& boss_name) {
  PlayerRecord& pilot = visit.current_pilot;
  PromotionGains gains = raise_level(pilot);
  // Reaching level 1 is enlistment, with no boss beaten, so the gains are applied without a
  // message.
  if (pilot.level <= 1) {
    return;
  }
  door_clear_screen();
  print_coded_format("^OCongratulations, ^K%s^O, for defeating ^M%s^O!\n\n", pilot.alias.c_str(),
                     boss_name.c_str());
  print_coded_format(
      "^JYou have gained ^P%i ^Jweapon strength, ^P%i ^Jshield integrity, ^P%i ^Jaccuracy, ",
      gains.weapon_strength, gains.shield_integrity, gains.accuracy);
  print_coded_format("\n^P%i ^Jevasiveness, ^P%i ^Jshields and ^P1 ^Jtorpedo!", gains.evasiveness,
                     gains.shields);
  zap_key();
}
