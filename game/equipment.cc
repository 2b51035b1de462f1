#include "game/equipment.h"

#include "records/held_sums.h"

namespace {

constexpr const char* kNothingOwned = "none";

bool for_sale(int number) {
  return number >= kFirstGoodsForSale && number <= kLastGoodsForSale;
}

}  // namespace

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

int32_t refund(int32_t cost) {
  return cost / 2;
}

bool owns_item(int8_t owned) {
  return owned > 0;
}

TradeOutcome can_buy(int8_t owned, int number) {
  if (owns_item(owned)) {
    return TradeOutcome::already_owns;
  }
  return for_sale(number) ? TradeOutcome::done : TradeOutcome::not_for_sale;
}

TradeOutcome can_sell(int8_t owned) {
  return owns_item(owned) ? TradeOutcome::done : TradeOutcome::owns_none;
}

TradeOutcome buy_weapon(PlayerRecord& pilot, int number, const WeaponRecord& weapon) {
  const TradeOutcome check = can_buy(pilot.weapon, number);
  if (check != TradeOutcome::done) {
    return check;
  }
  if (weapon.cost > pilot.credits_on_hand) {
    return TradeOutcome::not_enough_credits;
  }
  pilot.credits_on_hand = held_credits(pilot.credits_on_hand, -int64_t{weapon.cost});
  equip_weapon(pilot, number, weapon);
  return TradeOutcome::done;
}

TradeOutcome sell_weapon(PlayerRecord& pilot, const WeaponRecord& weapon) {
  const TradeOutcome check = can_sell(pilot.weapon);
  if (check != TradeOutcome::done) {
    return check;
  }
  pilot.credits_on_hand = held_credits(pilot.credits_on_hand, refund(weapon.cost));
  unequip_weapon(pilot, weapon);
  return TradeOutcome::done;
}

TradeOutcome buy_shield(PlayerRecord& pilot, int number, const ShieldRecord& shield) {
  const TradeOutcome check = can_buy(pilot.shield, number);
  if (check != TradeOutcome::done) {
    return check;
  }
  if (shield.cost > pilot.credits_on_hand) {
    return TradeOutcome::not_enough_credits;
  }
  pilot.credits_on_hand = held_credits(pilot.credits_on_hand, -int64_t{shield.cost});
  equip_shield(pilot, number, shield);
  return TradeOutcome::done;
}

TradeOutcome sell_shield(PlayerRecord& pilot, const ShieldRecord& shield) {
  const TradeOutcome check = can_sell(pilot.shield);
  if (check != TradeOutcome::done) {
    return check;
  }
  pilot.credits_on_hand = held_credits(pilot.credits_on_hand, refund(shield.cost));
  unequip_shield(pilot, shield);
  return TradeOutcome::done;
}
