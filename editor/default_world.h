// The world a new or reset game starts from: the enemies, the goods of the
// weapon and shield dealer, and the first texts of the news and the boards.
// These tables are the game's content; the reset steps (game_reset.h) write
// them, and nothing else in the suite keeps a second copy.
#pragma once

#include <string_view>
#include <vector>

#include "records/records.h"

// enemies.dat: record 0 blank, 1-100 the ordinary enemies (ten per level),
// 101-110 the level bosses, 111 the Death Station. 112 records.
std::vector<EnemyRecord> default_enemies();

// weapons.dat and shields.dat: record 0 named " " with zero numbers, then the
// 14 goods in rising price. 15 records each.
std::vector<WeaponRecord> default_weapons();
std::vector<ShieldRecord> default_shields();

// players.dat of a reset game: the header counting one slot, then that one
// free slot. 2 records.
std::vector<PlayerRecord> default_players();

// The boards as they stand in memory ('\n' line ends, game colour codes);
// the text-file writer turns every '\n' into CR LF. None ends in a line end,
// because every later entry begins with its own.
extern const std::string_view kDefaultYesterdayNews;  // yestrday.dat: empty
extern const std::string_view kDefaultTodayNews;      // today.dat
extern const std::string_view kDefaultChalkboard;     // cboard.dat
extern const std::string_view kDefaultBarTalk;        // bartalk.dat
extern const std::string_view kDefaultTopGuns;        // topguns.dat, only when missing
