// What a boss victory does at the top of a ship class: the three basic
// classes each complete their missions at level 10 and the pilot starts over
// in another (after all three, in the Penta-Gun); the Penta-Gun's level-11
// boss is the Death Station, whose destruction retires the pilot into
// topguns.dat and frees the slot. Below the top a boss victory is a
// promotion.
#pragma once

#include <string>

#include "records/records.h"

enum class BossVictory { promote, complete_missions, final_victory };
BossVictory boss_victory_kind(const PlayerRecord& pilot);

// Marks the pilot's ship class complete. When all three basic classes are
// then complete the pilot is commissioned to the Penta-Gun (true); otherwise
// a new ship type is still to be chosen (false).
bool complete_ship_class(PlayerRecord& pilot);

// The line topguns.dat gets, dated with the game's day.
std::string top_gun_entry(const std::string& alias, const RecordDate& day);
// The retired pilot's record: its slot marked free, the status EJECTED.
void resign_pilot(PlayerRecord& pilot);

// After `boss` fell: the promotion, the mission completion with its new
// start, or the final victory, which ends the visit.
void boss_victory(const EnemyRecord& boss);
