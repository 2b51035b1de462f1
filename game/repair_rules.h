// Scotty's trade, without the screen: shield repairs for credits and bribes in
// fuel crystals for small permanent improvements of the ship.
#pragma once

#include <cstdint>

#include "records/records.h"

// Credits per shield point: level x 5, fixed when the pilot walks in, so a
// promotion in between (there is none inside the garage) cannot change it.
int32_t repair_price(const PlayerRecord& pilot);
// shields_max - shields_left; negative when the pilot holds more than the
// maximum (a record edited by hand).
int missing_shields(const PlayerRecord& pilot);

enum class RepairOutcome {
  not_needed,          // shields already full
  stupid_amount,       // R: fewer than 1 or more than the missing points
  not_enough_credits,  // the whole cost is more than the credits on hand
  repaired,
};

// R: repairs `amount` points at `price` each. Only `repaired` changes the
// pilot. The cost is the full product, far past 16 bits (700 x 50 = 35 000).
RepairOutcome repair_some(PlayerRecord& pilot, int32_t price, int64_t amount);
// Q: repairs every missing point.
RepairOutcome repair_all(PlayerRecord& pilot, int32_t price);

// One offer of the bribe menu: the key, Scotty's words and the crystals asked.
enum class Bribe { shielding, weapon, maneuverability, accuracy, torpedo, integrity, blackmail };
struct BribeOffer {
  Bribe bribe;
  int key;
  const char* offer_text;
  int crystals;
};
// The offer behind a key of the bribe menu, or null for a key without one.
// B (blackmail) is only there for a pilot holding at least 20 crystals.
const BribeOffer* bribe_offer(int key, const PlayerRecord& pilot);

enum class BribeOutcome { too_few_crystals, done };
// A yes to an offer: takes the crystals and improves the ship, or changes
// nothing when the pilot cannot pay.
BribeOutcome pay_bribe(PlayerRecord& pilot, const BribeOffer& offer);
