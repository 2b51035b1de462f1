/*
 * Applies shield repairs and bribes to a PlayerRecord supplied by the caller, without printing or
 * reading input. A repair checks what is missing, then the amount, then the cost, and only after
 * that writes credits and shields. A bribe takes two calls: bribe_offer turns a key into an entry
 * of a fixed table, and pay_bribe takes the crystals and raises the fields. Each refusal returns
 * before the first write, so a refused pilot is left as he was.
 */
#include "game/repair_rules.h"

#include <array>

#include "records/held_sums.h"

namespace {

// Serves both as the price of B and as the holding bribe_offer asks for; the offer text spells out
// 20 separately and must be changed with it.
constexpr int kBlackmailCrystals = 20;

// Prices stand in the text and again as the last value, and only the latter is charged.
// bribe_offer returns pointers into this array, which lives as long as the program.
constexpr std::array<BribeOffer, 7> kOffers = {{
    {Bribe::shielding, 'S',
     "\n^LSo, ya would like some extra shielding?\nIt'll cost ya 2 fuel crystals.", 2},
    {Bribe::weapon, 'W',
     "\n^LSo, ya would like for me to strengthen your weapon?\nIt'll cost ya 3 fuel crystals.", 3},
    {Bribe::maneuverability, 'E',
     "\n^LSo, ya would like for me to make your ship more maneuverable?\nIt'll cost ya 4 fuel "
     "crystals.",
     4},
    {Bribe::accuracy, 'A',
     "\n^LSo, ya would like for me to increase your weapon's accuracy?\nIt'll cost ya 2 fuel "
     "crystals.",
     2},
    {Bribe::torpedo, 'T',
     "\n^LSo, ya would like to use more torpedos?\nIt'll cost ya 10 fuel crystals.", 10},
    {Bribe::integrity, 'I',
     "\n^LSo, ya would like for me to strengthen your shields?\nIt'll cost ya 3 fuel crystals.", 3},
    {Bribe::blackmail, 'B',
     "\n^EBLACKMAIL!!! Why you little &*$%! ^LLook @d. I'll cut ya a deal.\nIf ya don't turn me in "
     "for takin' bribes, I'll give ya one of each for 20\ncrystals. Deal?",
     kBlackmailCrystals},
}};

void raise(int16_t& field) {
  field = held_sum16(field, 1);
}

// Blackmail passes every test below, so one call raises all eight fields by one.
void improve(PlayerRecord& pilot, Bribe bribe) {
  const bool all = bribe == Bribe::blackmail;
  if (all || bribe == Bribe::shielding) {
    // Both rise together, so the missing points stay the same: 90 of 100 becomes 91 of 101, still
    // 10 short.
    raise(pilot.shields_max);
    raise(pilot.shields_left);
  }
  if (all || bribe == Bribe::weapon) {
    raise(pilot.weapon_strength);
  }
  if (all || bribe == Bribe::maneuverability) {
    raise(pilot.evasiveness);
  }
  if (all || bribe == Bribe::accuracy) {
    raise(pilot.accuracy);
  }
  if (all || bribe == Bribe::torpedo) {
    raise(pilot.torpedo_max);
    raise(pilot.torpedos_left);
  }
  if (all || bribe == Bribe::integrity) {
    raise(pilot.shield_integrity);
  }
}

}  // namespace

int32_t repair_price(const PlayerRecord& pilot) {
  return int32_t{pilot.level} * 5;
}

int missing_shields(const PlayerRecord& pilot) {
  return int{pilot.shields_max} - int{pilot.shields_left};
}

RepairOutcome repair_some(PlayerRecord& pilot, int32_t price, int64_t amount) {
  const int missing = missing_shields(pilot);
  if (missing <= 0) {
    return RepairOutcome::not_needed;
  }
  // Must precede the cost: -5 points at 30 would cost -150, pass the credit test and pay the
  // pilot.
  if (amount < 1 || amount > missing) {
    return RepairOutcome::stupid_amount;
  }
  const int64_t cost = amount * price;
  // Credits equal to the cost are enough and leave 0.
  if (cost > pilot.credits_on_hand) {
    return RepairOutcome::not_enough_credits;
  }
  pilot.credits_on_hand = held_credits(pilot.credits_on_hand, -cost);
  pilot.shields_left = held_sum16(pilot.shields_left, amount);
  return RepairOutcome::repaired;
}

RepairOutcome repair_all(PlayerRecord& pilot, int32_t price) {
  // Shields above the maximum are "full" too: repairing them down to the
  // maximum would cost a negative sum and hand the pilot credits.
  const int missing = missing_shields(pilot);
  if (missing <= 0) {
    return RepairOutcome::not_needed;
  }
  // All or nothing: a pilot who can pay for only some of the points is refused.
  return repair_some(pilot, price, missing);
}

const BribeOffer* bribe_offer(int key, const PlayerRecord& pilot) {
  for (const BribeOffer& offer : kOffers) {
    if (offer.key != key) {
      continue;
    }
    // Only blackmail is hidden from a poor pilot; the other offers are returned whatever he holds,
    // and pay_bribe does the refusing.
    if (offer.bribe == Bribe::blackmail && pilot.fuel_crystals < kBlackmailCrystals) {
      return nullptr;
    }
    return &offer;
  }
  return nullptr;
}

BribeOutcome pay_bribe(PlayerRecord& pilot, const BribeOffer& offer) {
  if (pilot.fuel_crystals < offer.crystals) {
    return BribeOutcome::too_few_crystals;
  }
  pilot.fuel_crystals = held_sum8(pilot.fuel_crystals, -offer.crystals);
  improve(pilot, offer.bribe);
  return BribeOutcome::done;
}
