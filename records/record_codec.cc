#include "records/record_codec.h"

#include "records/field_bytes.h"
#include "records/record_tables.h"

// Every codec walks its record's table (record_tables.h); the bytes no field
// covers (reserved places, the configuration's filler) stay zero.

uint16_t pilot_flags_word(const PlayerRecord& record) {
  PlayerBytes bytes{};
  for (const RecordField<PlayerRecord>& field : kPlayerFields) {
    if (field.offset == kPilotFlagsOffset) {
      encode_fields<PlayerRecord>(record, {&field, 1}, bytes.data());
    }
  }
  return record_fields::get_u16(bytes.data(), kPilotFlagsOffset);
}

void set_pilot_flags_word(PlayerRecord& record, uint16_t flags) {
  PlayerBytes bytes{};
  record_fields::put_u16(bytes.data(), kPilotFlagsOffset, flags);
  for (const RecordField<PlayerRecord>& field : kPlayerFields) {
    if (field.offset == kPilotFlagsOffset) {
      decode_fields<PlayerRecord>(bytes.data(), {&field, 1}, record);
    }
  }
}

PlayerBytes encode_player(const PlayerRecord& record) {
  PlayerBytes bytes{};
  encode_fields<PlayerRecord>(record, kPlayerFields, bytes.data());
  return bytes;
}

PlayerRecord decode_player(const PlayerBytes& bytes) {
  PlayerRecord record;
  decode_fields<PlayerRecord>(bytes.data(), kPlayerFields, record);
  return record;
}

EnemyBytes encode_enemy(const EnemyRecord& record) {
  EnemyBytes bytes{};
  encode_fields<EnemyRecord>(record, kEnemyFields, bytes.data());
  return bytes;
}

EnemyRecord decode_enemy(const EnemyBytes& bytes) {
  EnemyRecord record;
  decode_fields<EnemyRecord>(bytes.data(), kEnemyFields, record);
  return record;
}

WeaponBytes encode_weapon(const WeaponRecord& record) {
  WeaponBytes bytes{};
  encode_fields<WeaponRecord>(record, kWeaponFields, bytes.data());
  return bytes;
}

WeaponRecord decode_weapon(const WeaponBytes& bytes) {
  WeaponRecord record;
  decode_fields<WeaponRecord>(bytes.data(), kWeaponFields, record);
  return record;
}

ShieldBytes encode_shield(const ShieldRecord& record) {
  ShieldBytes bytes{};
  encode_fields<ShieldRecord>(record, kShieldFields, bytes.data());
  return bytes;
}

ShieldRecord decode_shield(const ShieldBytes& bytes) {
  ShieldRecord record;
  decode_fields<ShieldRecord>(bytes.data(), kShieldFields, record);
  return record;
}

GameConfigBytes encode_config(const GameConfig& config) {
  GameConfigBytes bytes{};
  encode_fields<GameConfig>(config, kConfigFields, bytes.data());
  return bytes;
}

GameConfig decode_config(const GameConfigBytes& bytes) {
  GameConfig config;
  decode_fields<GameConfig>(bytes.data(), kConfigFields, config);
  return config;
}
