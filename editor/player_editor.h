// The player editor: pages through the pilot slots of players.dat, edits the
// 31 items of a pilot, adds blank slots and frees slots.
#pragma once

#include <cstdint>

#include "records/records.h"

void player_editor();

// Stores a number typed for one of the numeric items (3 to 10, 15 to 26,
// 29 to 31), applying that item's range rule. Other items are left alone.
void store_player_number(PlayerRecord& pilot, int item, int64_t value);

// Item 27, the date last on, from its three entries.
void store_last_on(PlayerRecord& pilot, int64_t month, int64_t day, int64_t year);

// Item 28, "Been On Today". days_absent counts the days since the pilot was
// last on (0: on today), and the daily maintenance expires a pilot by it, so
// Y sets it to 0, and N makes a pilot who was on today absent for one day
// while an absence that is already running keeps its count.
bool been_on_today(const PlayerRecord& pilot);
void store_been_on_today(PlayerRecord& pilot, bool on_today);
