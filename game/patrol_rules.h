// The rules of a space patrol, without a screen: what a search of the sector
// meets, the trip's own turn counter, and what the encounters do to the
// pilot's record.
#pragma once

#include <cstdint>

#include "game/random_source.h"
#include "records/records.h"

// What lives only while the pilot is in space. turns_this_trip starts at the
// configured fights per day, falls with every fight and grows with the fuel
// barge and a fuel crystal, like space_fights_left; a laser recharge lowers
// only space_fights_left. So both reach 0 together only on a trip that began
// with a full day's fights and had no recharge: that is when the Eternal
// Being comes.
struct Trip {
  int16_t turns_this_trip = 0;
};
// A fresh trip: at the start of the patrol and after a visit to Scotty's.
Trip start_trip(const GameConfig& config);

enum class Encounter {
  space_event,  // a program of space.dat; no turn
  fuel_barge,   // no turn
  dweebli,      // then an enemy fight
  enemy_fight,
};
// One draw of random(25): 0-4 a space event, 5 the fuel barge, 6 the Dweebli
// (an enemy fight alone once the pilot has met it today), 7-24 an enemy.
Encounter draw_encounter(const PlayerRecord& pilot, const RandomSource& random);

// The turn a fight costs, a hyper jump included.
void take_fight_turn(PlayerRecord& pilot, Trip& trip);
// After a fight: both counters at 0 and the Being not met today.
bool eternal_being_comes(const PlayerRecord& pilot, const Trip& trip);

// The fuel barge's gift: random(3) + 1 fights, on the record and the trip.
int fuel_barge(PlayerRecord& pilot, Trip& trip, const RandomSource& random);
// Burns one fuel crystal (the caller checked there is one) for random(3) + 1
// fights, on the record and the trip.
int use_fuel_crystal(PlayerRecord& pilot, Trip& trip, const RandomSource& random);

// C: nothing to do at full shields; otherwise a recharge costs one turn of
// the day, not of the trip.
bool shields_need_recharge(const PlayerRecord& pilot);
enum class LaserRecharge { no_turns_left, recharged };
LaserRecharge recharge_with_lasers(PlayerRecord& pilot);

// The Dweebli's repair: (random(2) + 1) * level points to the stat the pilot
// picks (W, S, A or E; false for any other key, nothing changed). A repair
// marks the Dweebli met for the day.
int dweebli_points(const PlayerRecord& pilot, const RandomSource& random);
bool dweebli_repair(PlayerRecord& pilot, int key, int points);

// Accepting the Eternal Being's offer: the shields go, the shield maximum
// grows by twice the level (returned), and the Being is met for the day.
int accept_eternal_being(PlayerRecord& pilot);
