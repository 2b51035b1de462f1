#include "records/records.h"

#include <cstddef>

#include "records/field_bytes.h"

namespace {

using namespace record_fields;

void put_date(uint8_t* bytes, size_t offset, const RecordDate& date) {
  put_i16(bytes, offset, date.year);
  put_i8(bytes, offset + 2, date.month);
  put_i8(bytes, offset + 3, date.day);
}

RecordDate get_date(const uint8_t* bytes, size_t offset) {
  RecordDate date;
  date.year = get_i16(bytes, offset);
  date.month = get_i8(bytes, offset + 2);
  date.day = get_i8(bytes, offset + 3);
  return date;
}

// Bit positions of the pilot's flags word.
constexpr uint16_t kLevelMask = 0x000F;
constexpr int kGenderBit = 4;
constexpr int kStatusShift = 5;
constexpr uint16_t kStatusMask = 0x3;
constexpr int kShipTypeShift = 7;
constexpr uint16_t kShipTypeMask = 0x3;
constexpr int kDualGunCompleteBit = 9;
constexpr int kTriGunCompleteBit = 10;
constexpr int kQuadGunCompleteBit = 11;
constexpr int kSeenDweebliBit = 12;
constexpr int kHadFreeDrinkBit = 13;
constexpr int kOnLineBit = 14;
constexpr int kMetEternalBeingBit = 15;

uint16_t bit(bool set, int position) {
  return set ? static_cast<uint16_t>(1u << position) : 0;
}

bool has_bit(uint16_t flags, int position) {
  return (flags >> position) & 1u;
}

}  // namespace

uint16_t pilot_flags_word(const PlayerRecord& record) {
  // Each field is masked to its width so that an out-of-range value in memory
  // can never spill into a neighbouring field on disk.
  uint16_t flags = record.level & kLevelMask;
  flags |= bit(record.gender & 1u, kGenderBit);
  flags |= static_cast<uint16_t>((record.status & kStatusMask) << kStatusShift);
  flags |= static_cast<uint16_t>((record.ship_type & kShipTypeMask) << kShipTypeShift);
  flags |= bit(record.dual_gun_complete, kDualGunCompleteBit);
  flags |= bit(record.tri_gun_complete, kTriGunCompleteBit);
  flags |= bit(record.quad_gun_complete, kQuadGunCompleteBit);
  flags |= bit(record.seen_dweebli, kSeenDweebliBit);
  flags |= bit(record.had_free_drink, kHadFreeDrinkBit);
  flags |= bit(record.on_line, kOnLineBit);
  flags |= bit(record.met_eternal_being, kMetEternalBeingBit);
  return flags;
}

void set_pilot_flags_word(PlayerRecord& record, uint16_t flags) {
  record.level = static_cast<uint8_t>(flags & kLevelMask);
  record.gender = has_bit(flags, kGenderBit) ? 1 : 0;
  record.status = static_cast<uint8_t>((flags >> kStatusShift) & kStatusMask);
  record.ship_type = static_cast<uint8_t>((flags >> kShipTypeShift) & kShipTypeMask);
  record.dual_gun_complete = has_bit(flags, kDualGunCompleteBit);
  record.tri_gun_complete = has_bit(flags, kTriGunCompleteBit);
  record.quad_gun_complete = has_bit(flags, kQuadGunCompleteBit);
  record.seen_dweebli = has_bit(flags, kSeenDweebliBit);
  record.had_free_drink = has_bit(flags, kHadFreeDrinkBit);
  record.on_line = has_bit(flags, kOnLineBit);
  record.met_eternal_being = has_bit(flags, kMetEternalBeingBit);
}

PlayerBytes encode_player(const PlayerRecord& record) {
  PlayerBytes bytes{};
  put_text(bytes.data(), 0, 21, record.bbs_name);
  put_text(bytes.data(), 21, 21, record.alias);
  put_i32(bytes.data(), 42, record.experience);
  put_i16(bytes.data(), 46, record.player_fights_left);
  put_i16(bytes.data(), 48, record.space_fights_left);
  put_i16(bytes.data(), 50, record.shields_max);
  put_i16(bytes.data(), 52, record.shields_left);
  put_i16(bytes.data(), 54, record.weapon_strength);
  put_i32(bytes.data(), 56, record.credits_on_hand);
  put_i32(bytes.data(), 60, record.credits_in_bank);
  put_i8(bytes.data(), 64, record.shield);
  put_text(bytes.data(), 65, 21, record.shield_name);
  put_i8(bytes.data(), 86, record.weapon);
  put_text(bytes.data(), 87, 21, record.weapon_name);
  put_i16(bytes.data(), 108, record.wins);
  put_i16(bytes.data(), 110, record.losses);
  put_i16(bytes.data(), 112, record.accuracy);
  put_i16(bytes.data(), 114, record.evasiveness);
  put_i16(bytes.data(), 116, record.shield_integrity);
  put_i16(bytes.data(), 118, record.torpedo_max);
  put_i16(bytes.data(), 120, record.torpedos_left);
  put_i16(bytes.data(), 122, record.ejections);
  put_date(bytes.data(), 124, record.last_on);
  put_i16(bytes.data(), 128, record.days_absent);
  put_i8(bytes.data(), 130, record.fuel_crystals);
  // 131-143: reserved text, left empty.
  put_u16(bytes.data(), 144, pilot_flags_word(record));
  // 146-147: reserved, left zero.
  return bytes;
}

PlayerRecord decode_player(const PlayerBytes& bytes) {
  PlayerRecord record;
  record.bbs_name = get_text(bytes.data(), 0, 21);
  record.alias = get_text(bytes.data(), 21, 21);
  record.experience = get_i32(bytes.data(), 42);
  record.player_fights_left = get_i16(bytes.data(), 46);
  record.space_fights_left = get_i16(bytes.data(), 48);
  record.shields_max = get_i16(bytes.data(), 50);
  record.shields_left = get_i16(bytes.data(), 52);
  record.weapon_strength = get_i16(bytes.data(), 54);
  record.credits_on_hand = get_i32(bytes.data(), 56);
  record.credits_in_bank = get_i32(bytes.data(), 60);
  record.shield = get_i8(bytes.data(), 64);
  record.shield_name = get_text(bytes.data(), 65, 21);
  record.weapon = get_i8(bytes.data(), 86);
  record.weapon_name = get_text(bytes.data(), 87, 21);
  record.wins = get_i16(bytes.data(), 108);
  record.losses = get_i16(bytes.data(), 110);
  record.accuracy = get_i16(bytes.data(), 112);
  record.evasiveness = get_i16(bytes.data(), 114);
  record.shield_integrity = get_i16(bytes.data(), 116);
  record.torpedo_max = get_i16(bytes.data(), 118);
  record.torpedos_left = get_i16(bytes.data(), 120);
  record.ejections = get_i16(bytes.data(), 122);
  record.last_on = get_date(bytes.data(), 124);
  record.days_absent = get_i16(bytes.data(), 128);
  record.fuel_crystals = get_i8(bytes.data(), 130);
  set_pilot_flags_word(record, get_u16(bytes.data(), 144));
  return record;
}

EnemyBytes encode_enemy(const EnemyRecord& record) {
  EnemyBytes bytes{};
  put_text(bytes.data(), 0, 21, record.name);
  put_text(bytes.data(), 21, 21, record.ship_name);
  put_text(bytes.data(), 42, 11, record.species);
  put_i8(bytes.data(), 53, record.gender);
  put_i16(bytes.data(), 54, record.weapon_count);
  put_i16(bytes.data(), 56, record.shields);
  put_i16(bytes.data(), 58, record.accuracy);
  put_i16(bytes.data(), 60, record.evasiveness);
  put_i16(bytes.data(), 62, record.weapon_strength);
  put_i16(bytes.data(), 64, record.shield_integrity);
  put_i16(bytes.data(), 66, record.experience);
  put_i32(bytes.data(), 68, record.credits);
  // 72-84: reserved text, left empty.
  return bytes;
}

EnemyRecord decode_enemy(const EnemyBytes& bytes) {
  EnemyRecord record;
  record.name = get_text(bytes.data(), 0, 21);
  record.ship_name = get_text(bytes.data(), 21, 21);
  record.species = get_text(bytes.data(), 42, 11);
  record.gender = get_i8(bytes.data(), 53);
  record.weapon_count = get_i16(bytes.data(), 54);
  record.shields = get_i16(bytes.data(), 56);
  record.accuracy = get_i16(bytes.data(), 58);
  record.evasiveness = get_i16(bytes.data(), 60);
  record.weapon_strength = get_i16(bytes.data(), 62);
  record.shield_integrity = get_i16(bytes.data(), 64);
  record.experience = get_i16(bytes.data(), 66);
  record.credits = get_i32(bytes.data(), 68);
  return record;
}

WeaponBytes encode_weapon(const WeaponRecord& record) {
  WeaponBytes bytes{};
  put_text(bytes.data(), 0, 21, record.name);
  put_i16(bytes.data(), 21, record.strength);
  put_i16(bytes.data(), 23, record.accuracy);
  put_i32(bytes.data(), 25, record.cost);
  return bytes;
}

WeaponRecord decode_weapon(const WeaponBytes& bytes) {
  WeaponRecord record;
  record.name = get_text(bytes.data(), 0, 21);
  record.strength = get_i16(bytes.data(), 21);
  record.accuracy = get_i16(bytes.data(), 23);
  record.cost = get_i32(bytes.data(), 25);
  return record;
}

ShieldBytes encode_shield(const ShieldRecord& record) {
  ShieldBytes bytes{};
  put_text(bytes.data(), 0, 21, record.name);
  put_i16(bytes.data(), 21, record.integrity);
  put_i16(bytes.data(), 23, record.shields);
  put_i32(bytes.data(), 25, record.cost);
  return bytes;
}

ShieldRecord decode_shield(const ShieldBytes& bytes) {
  ShieldRecord record;
  record.name = get_text(bytes.data(), 0, 21);
  record.integrity = get_i16(bytes.data(), 21);
  record.shields = get_i16(bytes.data(), 23);
  record.cost = get_i32(bytes.data(), 25);
  return record;
}

GameConfigBytes encode_config(const GameConfig& config) {
  GameConfigBytes bytes{};
  put_text(bytes.data(), 0, 21, config.sysop_name);
  put_text(bytes.data(), 21, 21, config.bbs_title);
  put_text(bytes.data(), 42, 21, config.reserved_text);
  put_i16(bytes.data(), 63, config.player_fights);
  put_i16(bytes.data(), 65, config.space_fights);
  put_i16(bytes.data(), 67, config.deletion_days);
  put_i16(bytes.data(), 69, config.start_credits);
  put_i16(bytes.data(), 71, config.resurrection_days);
  put_i16(bytes.data(), 73, config.interest_rate);
  put_i16(bytes.data(), 75, config.last_maintenance.year);
  put_i8(bytes.data(), 77, config.last_maintenance.month);
  put_i8(bytes.data(), 78, config.last_maintenance.day);
  put_i16(bytes.data(), 79, config.days_running);
  put_i8(bytes.data(), 81, config.delete_expired);
  put_i8(bytes.data(), 82, config.tournament_mode);
  // 83-133: filler, written as zeros.
  return bytes;
}

GameConfig decode_config(const GameConfigBytes& bytes) {
  GameConfig config;
  config.sysop_name = get_text(bytes.data(), 0, 21);
  config.bbs_title = get_text(bytes.data(), 21, 21);
  config.reserved_text = get_text(bytes.data(), 42, 21);
  config.player_fights = get_i16(bytes.data(), 63);
  config.space_fights = get_i16(bytes.data(), 65);
  config.deletion_days = get_i16(bytes.data(), 67);
  config.start_credits = get_i16(bytes.data(), 69);
  config.resurrection_days = get_i16(bytes.data(), 71);
  config.interest_rate = get_i16(bytes.data(), 73);
  config.last_maintenance.year = get_i16(bytes.data(), 75);
  config.last_maintenance.month = get_i8(bytes.data(), 77);
  config.last_maintenance.day = get_i8(bytes.data(), 78);
  config.days_running = get_i16(bytes.data(), 79);
  config.delete_expired = get_i8(bytes.data(), 81);
  config.tournament_mode = get_i8(bytes.data(), 82);
  return config;
}

PlayerRecord blank_pilot() {
  PlayerRecord record;
  record.bbs_name = kFreeSlotName;
  return record;
}

GameConfig default_config() {
  GameConfig config;
  config.reserved_text = " ";
  config.player_fights = 3;
  config.space_fights = 25;
  config.deletion_days = 15;
  config.start_credits = 500;
  config.resurrection_days = 3;
  config.interest_rate = 10;
  return config;
}

bool is_free_slot(const PlayerRecord& record) {
  return record.bbs_name == kFreeSlotName;
}
