// The records of records.h as the bytes of their files, little-endian at
// the offsets of each file's layout. The layouts are described once, in the
// field tables of record_tables.h, which the codec walks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/records.h"

using PlayerBytes = std::array<uint8_t, kPlayerRecordSize>;
using EnemyBytes = std::array<uint8_t, kEnemyRecordSize>;
using WeaponBytes = std::array<uint8_t, kWeaponRecordSize>;
using ShieldBytes = std::array<uint8_t, kShieldRecordSize>;
using GameConfigBytes = std::array<uint8_t, kGameConfigSize>;

PlayerBytes encode_player(const PlayerRecord& record);
PlayerRecord decode_player(const PlayerBytes& bytes);
EnemyBytes encode_enemy(const EnemyRecord& record);
EnemyRecord decode_enemy(const EnemyBytes& bytes);
WeaponBytes encode_weapon(const WeaponRecord& record);
WeaponRecord decode_weapon(const WeaponBytes& bytes);
ShieldBytes encode_shield(const ShieldRecord& record);
ShieldRecord decode_shield(const ShieldBytes& bytes);
GameConfigBytes encode_config(const GameConfig& config);
GameConfig decode_config(const GameConfigBytes& bytes);

// One field of a stored pilot, read from its bytes as decode_player reads
// it, for a check that needs nothing else of the record: the text in place
// (it lives as long as `bytes`) or the flag.
std::string_view stored_pilot_text(const PlayerBytes& bytes, std::string PlayerRecord::*member);
bool stored_pilot_flag(const PlayerBytes& bytes, bool PlayerRecord::*member);

uint16_t pilot_flags_word(const PlayerRecord& record);
void set_pilot_flags_word(PlayerRecord& record, uint16_t flags);
