/*
 * Turns records into the fixed-size bytes of their files and back by walking a field table per
 * record type. The public encode and decode pairs only choose a table and hand it to two shared
 * templates, so both directions follow one layout. The pilot helpers walk the same player table
 * but pick out single entries, by offset for the flags word and by member pointer for one text or
 * flag.
 */
#include "records/record_codec.h"

#include <type_traits>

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
  // Only the entries at the flags offset may be decoded: the rest of the scratch bytes are zero,
  // and decoding them too would wipe the pilot's other fields.
  for (const RecordField<PlayerRecord>& field : kPlayerFields) {
    if (field.offset == kPilotFlagsOffset) {
      decode_fields<PlayerRecord>(bytes.data(), {&field, 1}, record);
    }
  }
}

std::string_view stored_pilot_text(const PlayerBytes& bytes, std::string PlayerRecord::*member) {
  for (const RecordField<PlayerRecord>& field : kPlayerFields) {
    if (field.text == member) {
      return record_fields::text_view(bytes.data(), static_cast<size_t>(field.offset),
                                      static_cast<size_t>(field.width));
    }
  }
  // A member that no table entry carries gives an empty view, not an error.
  return {};
}

bool stored_pilot_flag(const PlayerBytes& bytes, bool PlayerRecord::*member) {
  for (const RecordField<PlayerRecord>& field : kPlayerFields) {
    if (field.flag == member) {
      return stored_bits(bytes.data(), field) != 0;
    }
  }
  return false;
}

namespace {

// type_identity_t keeps the table out of template deduction, so Record comes from the record alone
// and the table argument simply converts to FieldTable.
template <typename Bytes, typename Record>
Bytes encoded(const Record& record, std::type_identity_t<FieldTable<Record>> table) {
  Bytes bytes{};
  encode_fields<Record>(record, table, bytes.data());
  return bytes;
}

template <typename Record, typename Bytes>
Record decoded(const Bytes& bytes, std::type_identity_t<FieldTable<Record>> table) {
  // Members the table does not name keep what their own initialisers give them.
  Record record;
  decode_fields<Record>(bytes.data(), table, record);
  return record;
}

}  // namespace

PlayerBytes encode_player(const PlayerRecord& record) {
  return encoded<PlayerBytes>(record, kPlayerFields);
}

PlayerRecord decode_player(const PlayerBytes& bytes) {
  return decoded<PlayerRecord>(bytes, kPlayerFields);
}

EnemyBytes encode_enemy(const EnemyRecord& record) {
  return encoded<EnemyBytes>(record, kEnemyFields);
}

EnemyRecord decode_enemy(const EnemyBytes& bytes) {
  return decoded<EnemyRecord>(bytes, kEnemyFields);
}

WeaponBytes encode_weapon(const WeaponRecord& record) {
  return encoded<WeaponBytes>(record, kWeaponFields);
}

WeaponRecord decode_weapon(const WeaponBytes& bytes) {
  return decoded<WeaponRecord>(bytes, kWeaponFields);
}

ShieldBytes encode_shield(const ShieldRecord& record) {
  return encoded<ShieldBytes>(record, kShieldFields);
}

ShieldRecord decode_shield(const ShieldBytes& bytes) {
  return decoded<ShieldRecord>(bytes, kShieldFields);
}

// Filler bytes have no place in GameConfig, so decoding a configuration and encoding it again
// writes them as zero, whatever the file held there.
GameConfigBytes encode_config(const GameConfig& config) {
  return encoded<GameConfigBytes>(config, kConfigFields);
}

GameConfig decode_config(const GameConfigBytes& bytes) {
  return decoded<GameConfig>(bytes, kConfigFields);
}
