// The field table of each record (field_table.h): the file layout at its
// offsets, and for the fields the editor edits their item number, label,
// entry width and range, with what the editor stores for an entry outside
// it. Rows go in the order of the bytes; the item numbers are the editor's.
#pragma once

#include <optional>

#include "records/field_table.h"
#include "records/held_sums.h"
#include "records/records.h"

// 131-143 reserved text and 146-147 reserved: no field, so written as zeros.
inline constexpr RecordField<PlayerRecord> kPlayerFields[] = {
    text_field(0, 21, &PlayerRecord::bbs_name).edited(1, "BBS Name", 20),
    text_field(21, 21, &PlayerRecord::alias).edited(2, "Game Alias", 20),
    number_field(42, &PlayerRecord::experience).edited(3, "Experience Points", 8, 0, 99999999, 0),
    number_field(46, &PlayerRecord::player_fights_left)
        .edited(29, "Player Fights Left", 2, 0, 99, 0),
    number_field(48, &PlayerRecord::space_fights_left)
        .edited(30, "Space Fights Left", 3, 0, 999, 0),
    number_field(50, &PlayerRecord::shields_max).edited(17, "Shields Max", 4, 1, 9999, 1),
    number_field(52, &PlayerRecord::shields_left).edited(16, "Shields Left", 4, 1, 9999, 1),
    number_field(54, &PlayerRecord::weapon_strength).edited(18, "Weapon Strength", 4, 0, 5000, 0),
    number_field(56, &PlayerRecord::credits_on_hand)
        .edited(5, "Credits on Hand", 10, 0, kMaxCredits, 0),
    number_field(60, &PlayerRecord::credits_in_bank)
        .edited(6, "Credits in Bank", 10, 0, kMaxCredits, 0),
    number_field(64, &PlayerRecord::shield).edited(24, "Shield", 2, 1, 14, 1),
    text_field(65, 21, &PlayerRecord::shield_name),
    number_field(86, &PlayerRecord::weapon).edited(23, "Weapon", 2, 1, 14, 1),
    text_field(87, 21, &PlayerRecord::weapon_name),
    number_field(108, &PlayerRecord::wins).edited(8, "Player Wins", 4, 0, 9999, 0),
    number_field(110, &PlayerRecord::losses).edited(9, "Player Losses", 4, 0, 9999, 0),
    // In the header record (slot 0) this place holds pilot_count.
    number_field(112, &PlayerRecord::accuracy).edited(19, "Accuracy", 4, 0, 5000, 0),
    number_field(114, &PlayerRecord::evasiveness).edited(20, "Evasiveness", 4, 0, 5000, 0),
    number_field(116, &PlayerRecord::shield_integrity)
        .edited(21, "Shield Integrity", 4, 0, 5000, 0),
    number_field(118, &PlayerRecord::torpedo_max).edited(25, "Torpedo Maximum", 2, 0, 99, 0),
    number_field(120, &PlayerRecord::torpedos_left).edited(26, "Torpedos Left", 2, 0, 99, 0),
    number_field(122, &PlayerRecord::ejections).edited(10, "Ejections", 4, 0, 9999, 0),
    date_field(124, &PlayerRecord::last_on).edited(27, "Last Time On", 0),
    number_field(128, &PlayerRecord::days_absent).edited(28, "Been On Today", 0),
    number_field(130, &PlayerRecord::fuel_crystals).edited(31, "Fuel Crystals", 2, 0, 99, 0),
    // The flags word.
    bits_field(144, 0, 4, &PlayerRecord::level).edited(4, "Level", 2, 1, 10, 1),
    bits_field(144, 4, 1, &PlayerRecord::gender).edited(22, "Gender", 1, 0, 1, 0),
    bits_field(144, 5, 2, &PlayerRecord::status).edited(7, "Status", 1, 0, 2, 0),
    bits_field(144, 7, 2, &PlayerRecord::ship_type).edited(15, "Ship Type", 1, 0, 3, 0),
    bit_field(144, 9, &PlayerRecord::dual_gun_complete).edited(11, "Dual-Gun Complete", 0),
    bit_field(144, 10, &PlayerRecord::tri_gun_complete).edited(12, "Tri-Gun Complete", 0),
    bit_field(144, 11, &PlayerRecord::quad_gun_complete).edited(13, "Quad-Gun Complete", 0),
    bit_field(144, 12, &PlayerRecord::seen_dweebli).edited(14, "Seen Dweebli", 0),
    bit_field(144, 13, &PlayerRecord::had_free_drink),
    bit_field(144, 14, &PlayerRecord::on_line),
    bit_field(144, 15, &PlayerRecord::met_eternal_being),
};
inline constexpr int kPilotFlagsOffset = 144;

// 72-84 reserved text.
inline constexpr RecordField<EnemyRecord> kEnemyFields[] = {
    text_field(0, 21, &EnemyRecord::name).edited(1, "Name", 20),
    text_field(21, 21, &EnemyRecord::ship_name).edited(2, "Ship Name", 20),
    text_field(42, 11, &EnemyRecord::species).edited(3, "Species", 10),
    number_field(53, &EnemyRecord::gender).edited(12, "Gender", 1, 0, 2, 0),
    // The editor turns an entry of 0 into 1, but an enemy without weapons
    // or shields (as record 0 is) only makes a fight shorter: it is read.
    number_field(54, &EnemyRecord::weapon_count)
        .edited(11, "Number of Weapons", 2, 1, 25, 1)
        .stored_range(0, 25),
    number_field(56, &EnemyRecord::shields)
        .edited(6, "Shields", 5, 1, 30000, 1)
        .stored_range(0, 30000),
    number_field(58, &EnemyRecord::accuracy).edited(8, "Accuracy", 3, 0, 999, 0),
    number_field(60, &EnemyRecord::evasiveness).edited(9, "Evasiveness", 3, 0, 999, 0),
    number_field(62, &EnemyRecord::weapon_strength).edited(7, "Weapon Strength", 3, 0, 999, 0),
    number_field(64, &EnemyRecord::shield_integrity).edited(10, "Shield Integrity", 3, 0, 999, 0),
    // The shipped world's later enemies and bosses are worth up to 32543.
    number_field(66, &EnemyRecord::experience)
        .edited(4, "Experience Points", 5, 0, 30000, 0)
        .stored_range(0, 32767),
    number_field(68, &EnemyRecord::credits).edited(5, "Credits", 10, 0, kMaxCredits, 0),
};

// A weapon stores its strength first, a shield its integrity: the same bytes
// mean other things in the two files.
inline constexpr RecordField<WeaponRecord> kWeaponFields[] = {
    text_field(0, 21, &WeaponRecord::name).edited(1, "Weapon's Name", 20),
    number_field(21, &WeaponRecord::strength).edited(3, "Weapon's Strength", 4, 0, 2000, 0),
    number_field(23, &WeaponRecord::accuracy).edited(4, "Weapon's Accuracy", 4, 0, 9999, 0),
    number_field(25, &WeaponRecord::cost).edited(2, "Cost in Credits", 10, 0, kMaxCredits, 0),
};

inline constexpr RecordField<ShieldRecord> kShieldFields[] = {
    text_field(0, 21, &ShieldRecord::name).edited(1, "Shield's Name", 20),
    number_field(21, &ShieldRecord::integrity).edited(4, "Shield's Integrity", 4, 0, 9999, 0),
    number_field(23, &ShieldRecord::shields).edited(3, "Shields", 4, 0, 9999, 0),
    number_field(25, &ShieldRecord::cost).edited(2, "Cost in Credits", 10, 0, kMaxCredits, 0),
};

// 83-133 filler, written as zeros and never read.
inline constexpr RecordField<GameConfig> kConfigFields[] = {
    text_field(0, 21, &GameConfig::sysop_name).edited(1, "Sysop's Name", 20),
    text_field(21, 21, &GameConfig::bbs_title).edited(2, "BBS Name", 20),
    text_field(42, 21, &GameConfig::reserved_text),
    number_field(63, &GameConfig::player_fights).edited(3, "Player Fights", 2, 1, 99, 3),
    number_field(65, &GameConfig::space_fights).edited(4, "Space Fights", 3, 1, 999, 25),
    number_field(67, &GameConfig::deletion_days).edited(5, "Deletion Days", 3, 1, 365, 15),
    number_field(69, &GameConfig::start_credits).edited(6, "Start Money", 5, 0, 30000, 500),
    number_field(71, &GameConfig::resurrection_days).edited(7, "Resurrection Days", 3, 1, 365, 3),
    number_field(73, &GameConfig::interest_rate).edited(8, "Interest Rate", 3, 1, 100, 10),
    date_field(75, &GameConfig::last_maintenance),
    number_field(79, &GameConfig::days_running),
    // Yes/no: the editor stores 1 or 0.
    number_field(81, &GameConfig::delete_expired)
        .edited(9, "Turn expired players into NPCs", 0, 0, 1, 0),
    number_field(82, &GameConfig::tournament_mode).edited(10, "Tournament Mode", 0, 0, 1, 0),
};

// The first field of a goods record that the editor could not have stored
// (a negative cost, a strength past its range); none for a sound record.
inline std::optional<FieldFault> enemy_fault(const EnemyRecord& enemy) {
  return field_fault<EnemyRecord>(enemy, kEnemyFields);
}
inline std::optional<FieldFault> weapon_fault(const WeaponRecord& weapon) {
  return field_fault<WeaponRecord>(weapon, kWeaponFields);
}
inline std::optional<FieldFault> shield_fault(const ShieldRecord& shield) {
  return field_fault<ShieldRecord>(shield, kShieldFields);
}
