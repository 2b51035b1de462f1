/*
 * Works out a patrol's encounters and their effects on the pilot's record and the Trip, with
 * chance coming in through the RandomSource. start_trip sets the trip's counter, and fights and
 * fuel then move it together with the record's space_fights_left. Only recharge_with_lasers moves
 * one without the other, and eternal_being_comes depends on that difference.
 */
#include "game/patrol_rules.h"

#include "records/held_sums.h"

Trip start_trip(const GameConfig& config) {
  return Trip{config.space_fights};
}

Encounter draw_encounter(const PlayerRecord& pilot, const RandomSource& random) {
  const int draw = random(25);
  if (draw <= 4) {
    return Encounter::space_event;
  }
  if (draw == 5) {
    return Encounter::fuel_barge;
  }
  // Once the Dweebli is met, a 6 falls through, so fights rise from 18 to 19 draws in 25.
  if (draw == 6 && !pilot.seen_dweebli) {
    return Encounter::dweebli;
  }
  return Encounter::enemy_fight;
}

void take_fight_turn(PlayerRecord& pilot, Trip& trip) {
  trip.turns_this_trip = held_sum16(trip.turns_this_trip, -1);
  pilot.space_fights_left = held_sum16(pilot.space_fights_left, -1);
}

bool eternal_being_comes(const PlayerRecord& pilot, const Trip& trip) {
  // Ten fights on both counters and one recharge leave 10 and 9; nine fights later they stand at 1
  // and 0, and the Being stays away.
  return trip.turns_this_trip == 0 && pilot.space_fights_left == 0 && !pilot.met_eternal_being;
}

namespace {

int add_fights(PlayerRecord& pilot, Trip& trip, int fights) {
  pilot.space_fights_left = held_sum16(pilot.space_fights_left, fights);
  trip.turns_this_trip = held_sum16(trip.turns_this_trip, fights);
  return fights;
}

}  // namespace

int fuel_barge(PlayerRecord& pilot, Trip& trip, const RandomSource& random) {
  return add_fights(pilot, trip, random(3) + 1);
}

int use_fuel_crystal(PlayerRecord& pilot, Trip& trip, const RandomSource& random) {
  const int fights = add_fights(pilot, trip, random(3) + 1);
  pilot.fuel_crystals = held_sum8(pilot.fuel_crystals, -1);
  return fights;
}

bool shields_need_recharge(const PlayerRecord& pilot) {
  return pilot.shields_left < pilot.shields_max;
}

LaserRecharge recharge_with_lasers(PlayerRecord& pilot) {
  if (pilot.space_fights_left < 1) {
    return LaserRecharge::no_turns_left;
  }
  pilot.shields_left = pilot.shields_max;
  pilot.space_fights_left = held_sum16(pilot.space_fights_left, -1);
  return LaserRecharge::recharged;
}

int dweebli_points(const PlayerRecord& pilot, const RandomSource& random) {
  // At level 5 this gives 5 or 10 points.
  return (random(2) + 1) * pilot.level;
}

bool dweebli_repair(PlayerRecord& pilot, int key, int points) {
  int16_t* stat = nullptr;
  switch (key) {
    case 'W':
      stat = &pilot.weapon_strength;
      break;
    case 'S':
      stat = &pilot.shield_integrity;
      break;
    case 'A':
      stat = &pilot.accuracy;
      break;
    case 'E':
      stat = &pilot.evasiveness;
      break;
    default:
      return false;
  }
  *stat = held_sum16(*stat, points);
  // Reached only with a valid key, so a wrong one leaves the visit open.
  pilot.seen_dweebli = true;
  return true;
}

int accept_eternal_being(PlayerRecord& pilot) {
  const int gain = pilot.level * 2;
  // Emptied while the maximum grows by, say, 12 at level 6, so the pilot needs a recharge
  // afterwards.
  pilot.shields_left = 0;
  pilot.shields_max = held_sum16(pilot.shields_max, gain);
  pilot.met_eternal_being = true;
  return gain;
}
