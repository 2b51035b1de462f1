// The roster ties a caller to a pilot slot of players.dat: it finds the
// caller's pilot by the name the BBS gave, enlists a new pilot, greets a
// returning one, and searches the roster by name and by alias.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/record_files.h"
#include "records/records.h"

// Finds or enlists the caller's pilot: returns with current_pilot loaded,
// current_slot set and the pilot on line (stored at the first menu prompt),
// or ends the visit.
void enter_roster();

// A new pilot for a caller who is not on the roster; ends the visit when the
// roster is full or the caller's pilot cannot be stored.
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

// Slot (1 ...) of the first record whose bbs_name is exactly `name`, else 0.
// Also refreshes pilot_count.
RecordStatus find_pilot_by_bbs_name(const std::string& name, int& slot);

// The rules for a call sign the caller has just typed into pilot.alias: no
// "@", something that shows, the caller's yes to it, and no other pilot
// using it. Each refusal is said; false asks for another.
bool alias_accepted(const PlayerRecord& pilot);

// Slot of the first other pilot (not current_slot) whose alias matches under
// alias_key, else 0. Free and NPC slots keep their old aliases taken.
RecordStatus alias_in_use(const std::string& alias, int& slot);

// A pilot the caller picked: his slot and his record as it was read.
struct FoundPilot {
  int slot = 0;
  PlayerRecord record;
};

// "What is the name of the pilot?": offers each pilot whose alias begins with
// what the caller typed, never the caller's own. The one picked, or nothing
// (none picked, or the roster could not be read: the trouble is told).
std::optional<FoundPilot> find_pilot_prompt();

// The text without its colour codes: every "^" goes with the character after it.
std::string strip_codes(std::string_view text);
// The form in which aliases are compared: codes stripped, letters in upper case.
std::string alias_key(std::string_view alias);
