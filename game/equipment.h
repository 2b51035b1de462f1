// What owning a weapon or a shield does to a pilot. A pilot owns at most one
// of each; its values are part of the pilot's own (weapon_strength, accuracy,
// shield_integrity, shields_max, shields_left), added when it is bought and
// taken off again when it is sold. Enlistment equips a new pilot with weapon 1
// and shield 1 through these same steps.
#pragma once

#include <cstdint>

#include "records/records.h"

// Record numbers the dealer sells; record 0 of each file is never offered.
constexpr int kFirstGoodsForSale = 1;
constexpr int kLastGoodsForSale = 14;

void equip_weapon(PlayerRecord& pilot, int number, const WeaponRecord& weapon);
// Subtracts what `weapon` holds now: if the sysop edited the record since the
// purchase, the pilot keeps the difference.
void unequip_weapon(PlayerRecord& pilot, const WeaponRecord& weapon);
// Shields taken off may leave shields_left below zero; the next fight or
// repair starts from there.
void equip_shield(PlayerRecord& pilot, int number, const ShieldRecord& shield);
void unequip_shield(PlayerRecord& pilot, const ShieldRecord& shield);

// Half the price, truncated: what the dealer pays for an item bought back.
int32_t refund(int32_t cost);

enum class TradeOutcome {
  already_owns,  // buying a second weapon (or shield)
  owns_none,     // selling with nothing to sell
  not_for_sale,  // a number outside 1 to 14
  not_enough_credits,
  done,
};

// The whole trade on the record: pays (or is paid) and equips (or unequips).
// Only `done` changes the pilot.
TradeOutcome buy_weapon(PlayerRecord& pilot, int number, const WeaponRecord& weapon);
TradeOutcome sell_weapon(PlayerRecord& pilot, const WeaponRecord& weapon);
TradeOutcome buy_shield(PlayerRecord& pilot, int number, const ShieldRecord& shield);
TradeOutcome sell_shield(PlayerRecord& pilot, const ShieldRecord& shield);

// Whether a weapon or shield number names an item owned; 0 is none, and a
// negative number (a record edited by hand) names nothing either.
bool owns_item(int8_t owned);
// The checks before the dealer reads a record or asks: whether the pilot may
// buy item `number`, and whether there is anything to sell.
TradeOutcome can_buy(int8_t owned, int number);
TradeOutcome can_sell(int8_t owned);
