// Pilots' call signs: how two aliases compare (colour codes and case do not
// count), whether another pilot uses one, and the questions a call sign the
// caller has just typed must pass.
#pragma once

#include <string>
#include <string_view>

#include "records/record_status.h"
#include "records/records.h"

// The text without its colour codes: every "^" goes with the character after it.
std::string strip_codes(std::string_view text);
// The form in which aliases are compared: codes stripped, letters in upper case.
std::string alias_key(std::string_view alias);

// Slot of the first other pilot (not current_slot) whose alias matches under
// alias_key, else 0. Free and NPC slots keep their old aliases taken.
RecordStatus alias_in_use(const std::string& alias, int& slot);

// The rules for a call sign the caller has just typed into pilot.alias: no
// "@", something that shows, the caller's yes to it, and no other pilot
// using it. Each refusal is said; false asks for another.
bool alias_accepted(const PlayerRecord& pilot);
