// The browsers of the game's fixed world: enemies, weapons and shields. Each
// shows one record, pages through the records the sysop may change, edits
// single items on a working copy and writes it back only with S.
#pragma once

#include <cstdint>

#include "records/records.h"

void enemy_editor();
void weapon_editor();
void shield_editor();

// Store a number typed for a numeric item (enemy 4 to 12, weapon and shield
// 2 to 4), applying the item's range rule. Other items are left alone.
void store_enemy_number(EnemyRecord& enemy, int item, int64_t value);
void store_weapon_number(WeaponRecord& weapon, int item, int64_t value);
void store_shield_number(ShieldRecord& shield, int item, int64_t value);
