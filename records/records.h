// The five fixed-size binary records that every program of the suite shares:
// players.dat, enemies.dat, weapons.dat, shields.dat and vrcfg.dat.
//
// Records are plain structs with named fields. They are turned into bytes and
// back field by field, little-endian, at the offsets of the file layouts that
// record_tables.h describes, one table per record; no struct is ever copied
// to or from a file with memcpy. Text fields hold at most width - 1
// characters; the encoder cuts longer texts and always writes the NUL, the
// decoder never reads past the field.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/record_date.h"

constexpr int kPlayerRecordSize = 148;
constexpr int kEnemyRecordSize = 85;
constexpr int kWeaponRecordSize = 29;
constexpr int kShieldRecordSize = 29;
constexpr int kGameConfigSize = 134;

constexpr int kMaxPilots = 200;         // pilot slots 1 to 200 after the header
constexpr int kEnemyRecordCount = 112;  // 0 blank, 1-100 ordinary, 101-110 bosses, 111
constexpr int kGoodsRecordCount = 15;   // 0 blank, 1-14 for sale
constexpr int kDeathStationRecord = 111;

// bbs_name of a slot that is free for a new pilot, and of an expired pilot
// kept on as a computer pilot.
inline constexpr const char* kFreeSlotName = "*****";
inline constexpr const char* kNpcName = "NPC";

enum PilotStatus : uint8_t { kStatusReady = 0, kStatusEjected = 1, kStatusBeaten = 2 };
enum ShipType : uint8_t { kDualGun = 0, kTriGun = 1, kQuadGun = 2, kPentaGun = 3 };

struct PlayerRecord {
  std::string bbs_name;  // 21 bytes
  std::string alias;     // 21 bytes
  int32_t experience = 0;
  int16_t player_fights_left = 0;
  int16_t space_fights_left = 0;
  int16_t shields_max = 0;
  int16_t shields_left = 0;
  int16_t weapon_strength = 0;
  int32_t credits_on_hand = 0;
  int32_t credits_in_bank = 0;
  int8_t shield = 0;
  std::string shield_name;  // 21 bytes
  int8_t weapon = 0;
  std::string weapon_name;  // 21 bytes
  int16_t wins = 0;
  int16_t losses = 0;
  int16_t accuracy = 0;  // in the header record (slot 0) this place is pilot_count
  int16_t evasiveness = 0;
  int16_t shield_integrity = 0;
  int16_t torpedo_max = 0;
  int16_t torpedos_left = 0;
  int16_t ejections = 0;
  RecordDate last_on;
  int16_t days_absent = 0;
  int8_t fuel_crystals = 0;

  // The flags word at offset 144, unpacked.
  uint8_t level = 0;      // bits 0-3
  uint8_t gender = 0;     // bit 4: 0 male, 1 female
  uint8_t status = 0;     // bits 5-6: PilotStatus
  uint8_t ship_type = 0;  // bits 7-8: ShipType
  bool dual_gun_complete = false;
  bool tri_gun_complete = false;
  bool quad_gun_complete = false;
  bool seen_dweebli = false;
  bool had_free_drink = false;
  bool on_line = false;
  bool met_eternal_being = false;

  bool operator==(const PlayerRecord&) const = default;
};

struct EnemyRecord {
  std::string name;       // 21 bytes
  std::string ship_name;  // 21 bytes
  std::string species;    // 11 bytes
  int8_t gender = 0;      // 0 male, 1 female, 2 unknown
  int16_t weapon_count = 0;
  int16_t shields = 0;
  int16_t accuracy = 0;
  int16_t evasiveness = 0;
  int16_t weapon_strength = 0;
  int16_t shield_integrity = 0;
  int16_t experience = 0;
  int32_t credits = 0;
  bool operator==(const EnemyRecord&) const = default;
};

struct WeaponRecord {
  std::string name;  // 21 bytes
  int16_t strength = 0;
  int16_t accuracy = 0;
  int32_t cost = 0;
  bool operator==(const WeaponRecord&) const = default;
};

// Same size as a weapon, but the two 16-bit fields mean other things.
struct ShieldRecord {
  std::string name;  // 21 bytes
  int16_t integrity = 0;
  int16_t shields = 0;
  int32_t cost = 0;
  bool operator==(const ShieldRecord&) const = default;
};

struct GameConfig {
  std::string sysop_name;     // 21 bytes
  std::string bbs_title;      // 21 bytes
  std::string reserved_text;  // 21 bytes, neither shown nor interpreted
  int16_t player_fights = 0;
  int16_t space_fights = 0;
  int16_t deletion_days = 0;
  int16_t start_credits = 0;
  int16_t resurrection_days = 0;
  int16_t interest_rate = 0;
  RecordDate last_maintenance;
  int16_t days_running = 0;
  int8_t delete_expired = 0;
  int8_t tournament_mode = 0;
  bool operator==(const GameConfig&) const = default;
};

// What the editor writes for a free slot and into the header: bbs_name
// "*****", every other text empty and every number zero.
PlayerRecord blank_pilot();

// The configuration a newly created vrcfg.dat holds.
GameConfig default_config();

bool is_free_slot(const PlayerRecord& record);  // bbs_name is "*****"
