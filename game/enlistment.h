// A new pilot: the enlistment dialogue for a caller who is not on the
// roster, the choice of a ship, and the starting values a pilot gets with
// it (also when a completed ship class starts him over).
#pragma once

#include <cstddef>

#include "records/records.h"

inline constexpr size_t kNameLength = 20;  // bbs_name and alias hold at most 20 characters

// A new pilot for a caller who is not on the roster; ends the visit when the
// roster is full or the caller's pilot cannot be stored. Returns with the
// new pilot in current_pilot, stored in current_slot.
void enlist_pilot();

// Asks for one of the ship types whose missions the pilot has not completed
// and sets ship_type of `pilot`.
void choose_ship(PlayerRecord& pilot);

enum class SlotUse {
  claim_new,  // a pilot being enlisted: the slot is claimed when first written
  owned,      // a pilot who already owns current_slot (mission completion)
};
enum class NewPilotResult {
  stored,
  alias_taken,  // claim_new: another node's pilot took the alias meanwhile
  failed,       // the weapon, the shield or a slot could not be had
};
// Gives current_pilot the starting values of its ship type at level 1 with
// weapon 1 and shield 1, and stores it. Unless stored, current_pilot is
// unchanged and the caller has been told why; a failed write of an owned slot
// leaves the record for the next prompt and counts as stored.
NewPilotResult init_new_pilot(SlotUse use);

// The starting values without any file: what init_new_pilot gives a pilot.
void apply_starting_values(PlayerRecord& pilot, const GameConfig& config,
                           const WeaponRecord& weapon, const ShieldRecord& shield);

// Ends a visit that has no pilot of its own to store. current_slot may hold
// a slot that was only looked at (an enlistment's first choice): it is
// cleared first, so end_visit writes over nobody's slot.
[[noreturn]] void end_without_pilot();
