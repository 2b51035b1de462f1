/*
 * Fits and removes a pilot's weapon and shield, and trades them for credits. Goods are not looked
 * up when a ship's strength is needed: fitting adds their values to the pilot's running totals and
 * removal subtracts them again, so removal needs the same record that was fitted. The trade
 * functions share two templates that check first, then move the credits, then change the ship; a
 * refusal leaves the pilot untouched. Everything happens in memory, and saving is up to the
 * caller.
 */
#include "game/equipment.h"

#include "records/held_sums.h"

namespace {

constexpr const char* kNothingOwned = "none";

// Both ends of the range count as for sale.
bool for_sale(int number) {
  return number >= kFirstGoodsForSale && number <= kLastGoodsForSale;
}

}  // namespace

// Adds to the totals without taking an earlier weapon off, so the pilot must have none fitted or
// both would count. buy ensures this through can_buy; apply_starting_values does it by zeroing the
// totals first.
void equip_weapon(PlayerRecord& pilot, int number, const WeaponRecord& weapon) {
  pilot.weapon_strength = held_sum16(pilot.weapon_strength, weapon.strength);
  pilot.accuracy = held_sum16(pilot.accuracy, weapon.accuracy);
  pilot.weapon = static_cast<int8_t>(number);
  pilot.weapon_name = weapon.name;
}

void unequip_weapon(PlayerRecord& pilot, const WeaponRecord& weapon) {
  pilot.weapon_strength = held_sum16(pilot.weapon_strength, -int64_t{weapon.strength});
  pilot.accuracy = held_sum16(pilot.accuracy, -int64_t{weapon.accuracy});
  pilot.weapon = 0;
  pilot.weapon_name = kNothingOwned;
}

// Current and maximum shields rise by the same amount, so earlier damage remains: 3 of 5 with a
// shield of 10 becomes 13 of 15.
void equip_shield(PlayerRecord& pilot, int number, const ShieldRecord& shield) {
  pilot.shield_integrity = held_sum16(pilot.shield_integrity, shield.integrity);
  pilot.shields_max = held_sum16(pilot.shields_max, shield.shields);
  pilot.shields_left = held_sum16(pilot.shields_left, shield.shields);
  pilot.shield = static_cast<int8_t>(number);
  pilot.shield_name = shield.name;
}

void unequip_shield(PlayerRecord& pilot, const ShieldRecord& shield) {
  pilot.shield_integrity = held_sum16(pilot.shield_integrity, -int64_t{shield.integrity});
  pilot.shields_max = held_sum16(pilot.shields_max, -int64_t{shield.shields});
  pilot.shields_left = held_sum16(pilot.shields_left, -int64_t{shield.shields});
  pilot.shield = 0;
  pilot.shield_name = kNothingOwned;
}

// Half the price, rounded toward zero: goods costing 101 bring 50.
int32_t refund(int32_t cost) {
  return cost / 2;
}

// Number 0 is what the unequip functions store, so goods are numbered from 1.
bool owns_item(int8_t owned) {
  return owned > 0;
}

// Ownership is tested before the number, so an owner who names goods outside the range is told
// already_owns. Credits are checked later, in buy.
TradeOutcome can_buy(int8_t owned, int number) {
  if (owns_item(owned)) {
    return TradeOutcome::already_owns;
  }
  return for_sale(number) ? TradeOutcome::done : TradeOutcome::not_for_sale;
}

TradeOutcome can_sell(int8_t owned) {
  return owns_item(owned) ? TradeOutcome::done : TradeOutcome::owns_none;
}

namespace {

// A purchase and a sale, whatever the goods: `fit` and `remove` change the
// ship's values.
template <typename Goods, typename Fit>
TradeOutcome buy(PlayerRecord& pilot, int8_t owned, int number, const Goods& goods, Fit fit) {
  const TradeOutcome check = can_buy(owned, number);
  if (check != TradeOutcome::done) {
    return check;
  }
  // Exactly enough is accepted: 100 credits buy goods costing 100 and leave 0.
  if (goods.cost > pilot.credits_on_hand) {
    return TradeOutcome::not_enough_credits;
  }
  // The cost is widened to 64 bits before the minus sign, because negating the lowest 32-bit value
  // would overflow.
  pilot.credits_on_hand = held_credits(pilot.credits_on_hand, -int64_t{goods.cost});
  fit(pilot, number, goods);
  return TradeOutcome::done;
}

template <typename Goods, typename Remove>
TradeOutcome sell(PlayerRecord& pilot, int8_t owned, const Goods& goods, Remove remove) {
  const TradeOutcome check = can_sell(owned);
  if (check != TradeOutcome::done) {
    return check;
  }
  pilot.credits_on_hand = held_credits(pilot.credits_on_hand, refund(goods.cost));
  remove(pilot, goods);
  return TradeOutcome::done;
}

}  // namespace

// The number and the record must describe the same weapon: the number decides whether it is for
// sale and is stored, while price and values come from the record.
TradeOutcome buy_weapon(PlayerRecord& pilot, int number, const WeaponRecord& weapon) {
  return buy(pilot, pilot.weapon, number, weapon, equip_weapon);
}

TradeOutcome sell_weapon(PlayerRecord& pilot, const WeaponRecord& weapon) {
  return sell(pilot, pilot.weapon, weapon, unequip_weapon);
}

// Looks at pilot.shield alone, so a fitted weapon does not stand in the way.
TradeOutcome buy_shield(PlayerRecord& pilot, int number, const ShieldRecord& shield) {
  return buy(pilot, pilot.shield, number, shield, equip_shield);
}

TradeOutcome sell_shield(PlayerRecord& pilot, const ShieldRecord& shield) {
  return sell(pilot, pilot.shield, shield, unequip_shield);
}
