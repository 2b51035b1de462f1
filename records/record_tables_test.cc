/*
 * Checks the record tables against the layouts and ranges the rest of the program relies on. The
 * first two tests walk the tables themselves: one marks the place each field takes in its record
 * and reports a place claimed twice, the other looks up the editor's item numbers. The last test
 * builds sound records, changes a value or two, and compares the fault reported with the expected
 * label, value and limits. The tests share no state, so they can run in any order.
 */
#include "records/record_tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The bytes each table covers: inside the record, and no byte claimed by
// two fields (the bits of the flags word share their word, not their bits).
template <typename Record>
void expect_fields_apart(FieldTable<Record> table, int record_size, const char* what) {
  // -1 marks an unclaimed slot, otherwise the index of the field that took it. Sixteen slots to a
  // byte let a flags word keep all its bits under its first byte's offset.
  std::vector<int> owner(static_cast<size_t>(record_size) * 16, -1);  // byte * 16 + bit
  for (size_t index = 0; index < table.size(); ++index) {
    const RecordField<Record>& field = table[index];
    // At offset 144, level (shift 0, width 4) takes slots 2304 to 2307 and gender (shift 4) takes
    // 2308, so they share the word without a clash. A 21-byte text at offset 0 takes slots 0 to
    // 335, and the next field at 21 starts at 336.
    const int first_bit = field.offset * 16 + (field.type == FieldType::bits ? field.shift : 0);
    const int bits = field.type == FieldType::bits ? field.width : field.width * 16;
    // A bits field's width counts bits, so its end is taken as two bytes past its offset. ASSERT
    // leaves this helper at the first field that runs over, before the loop below could index past
    // owner; the other tables are still checked.
    ASSERT_LE((field.offset + (field.type == FieldType::bits ? 2 : field.width)), record_size)
        << what << " field at " << field.offset;
    for (int bit = first_bit; bit < first_bit + bits; ++bit) {
      EXPECT_EQ(owner[static_cast<size_t>(bit)], -1)
          << what << " fields " << owner[static_cast<size_t>(bit)] << " and " << index
          << " overlap at offset " << field.offset;
      owner[static_cast<size_t>(bit)] = static_cast<int>(index);
    }
  }
}

// Gaps pass: slots still at -1 at the end, such as those of the reserved bytes, are not reported.
TEST(RecordTables, EveryFieldLiesInsideItsRecordAndApartFromTheOthers) {
  expect_fields_apart<PlayerRecord>(kPlayerFields, kPlayerRecordSize, "player");
  expect_fields_apart<EnemyRecord>(kEnemyFields, kEnemyRecordSize, "enemy");
  expect_fields_apart<WeaponRecord>(kWeaponFields, kWeaponRecordSize, "weapon");
  expect_fields_apart<ShieldRecord>(kShieldFields, kShieldRecordSize, "shield");
  expect_fields_apart<GameConfig>(kConfigFields, kGameConfigSize, "config");
}

// Every editor item 1..count stands once in its table.
TEST(RecordTables, EachEditorItemHasOneField) {
  // Zero finds means a missing item, two a duplicate. Only numbers up to the given count are
  // looked for, so raise the count when a table gains an item.
  auto count_items = [](auto table, int items) {
    for (int item = 1; item <= items; ++item) {
      int found = 0;
      for (const auto& field : table) {
        found += field.item == item ? 1 : 0;
      }
      EXPECT_EQ(found, 1) << "item " << item;
    }
  };
  count_items(FieldTable<PlayerRecord>(kPlayerFields), 31);
  count_items(FieldTable<EnemyRecord>(kEnemyFields), 12);
  count_items(FieldTable<WeaponRecord>(kWeaponFields), 4);
  count_items(FieldTable<ShieldRecord>(kShieldFields), 4);
  count_items(FieldTable<GameConfig>(kConfigFields), 10);
}

struct FaultCase {
  const char* what;
  // Builds the changed record and checks it when called, so no case sees another's changes.
  std::function<std::optional<FieldFault>()> check;
  const char* label;  // nullptr: no fault
  int64_t value;
  int64_t lowest;
  int64_t highest;
};

TEST(RecordTables, GoodsAndEnemiesOutsideTheEditorsRangesAreNamed) {
  // The returned closure holds its own copy of change, since it is called long after this
  // parameter is gone.
  auto weapon = [](std::function<void(WeaponRecord&)> change) {
    return [change] {
      WeaponRecord record{"Laser", 1, 0, 100};
      change(record);
      return weapon_fault(record);
    };
  };
  auto shield = [](std::function<void(ShieldRecord&)> change) {
    return [change] {
      ShieldRecord record{"Shield Level 1", 0, 1, 100};
      change(record);
      return shield_fault(record);
    };
  };
  auto enemy = [](std::function<void(EnemyRecord&)> change) {
    return [change] {
      EnemyRecord record{
          "Cadet Rorl", "Raptoran Scout Ship", "Raptoran", 0, 2, 8, 10, 5, 2, 2, 13, 22};
      change(record);
      return enemy_fault(record);
    };
  };
  const FaultCase cases[] = {
      {"a sound weapon", weapon([](WeaponRecord&) {}), nullptr, 0, 0, 0},
      {"weapon at its limits",
       weapon([](WeaponRecord& w) { w.strength = 2000, w.accuracy = 9999, w.cost = kMaxCredits; }),
       nullptr, 0, 0, 0},
      {"negative cost", weapon([](WeaponRecord& w) { w.cost = -5; }), "Cost in Credits", -5, 0,
       kMaxCredits},
      {"strength past the range", weapon([](WeaponRecord& w) { w.strength = 2001; }),
       "Weapon's Strength", 2001, 0, 2000},
      {"negative accuracy", weapon([](WeaponRecord& w) { w.accuracy = -1; }), "Weapon's Accuracy",
       -1, 0, 9999},
      {"a sound shield", shield([](ShieldRecord&) {}), nullptr, 0, 0, 0},
      // The shield's bytes 21 and 23 are its integrity and its points.
      {"shield points past the range", shield([](ShieldRecord& s) { s.shields = 10000; }),
       "Shields", 10000, 0, 9999},
      {"negative integrity", shield([](ShieldRecord& s) { s.integrity = -3; }),
       "Shield's Integrity", -3, 0, 9999},
      {"shield cost past the money limit",
       shield([](ShieldRecord& s) { s.cost = kMaxCredits + 1; }), "Cost in Credits",
       int64_t{kMaxCredits} + 1, 0, kMaxCredits},
      {"a sound enemy", enemy([](EnemyRecord&) {}), nullptr, 0, 0, 0},
      // A boss of the shipped world is worth more than the editor lets a
      // sysop type; an enemy without weapons or shields only ends sooner.
      {"shipped boss experience", enemy([](EnemyRecord& e) { e.experience = 32543; }), nullptr, 0,
       0, 0},
      {"no weapons, no shields", enemy([](EnemyRecord& e) { e.weapon_count = 0, e.shields = 0; }),
       nullptr, 0, 0, 0},
      {"negative credits", enemy([](EnemyRecord& e) { e.credits = -1; }), "Credits", -1, 0,
       kMaxCredits},
      {"negative experience", enemy([](EnemyRecord& e) { e.experience = -20; }),
       "Experience Points", -20, 0, 32767},
      {"too many weapons", enemy([](EnemyRecord& e) { e.weapon_count = 26; }), "Number of Weapons",
       26, 0, 25},
      {"accuracy past the range", enemy([](EnemyRecord& e) { e.accuracy = 1000; }), "Accuracy",
       1000, 0, 999},
      {"gender 3", enemy([](EnemyRecord& e) { e.gender = 3; }), "Gender", 3, 0, 2},
      {"shields past the range", enemy([](EnemyRecord& e) { e.shields = 30001; }), "Shields", 30001,
       0, 30000},
      // Several at once: the first in the order of the bytes is named.
      {"two faults", enemy([](EnemyRecord& e) { e.credits = -1, e.gender = -1; }), "Gender", -1, 0,
       2},
  };
  for (const FaultCase& c : cases) {
    const std::optional<FieldFault> fault = c.check();
    if (c.label == nullptr) {
      // The message is evaluated only when the expectation fails, so fault is never dereferenced
      // while empty.
      EXPECT_FALSE(fault.has_value()) << c.what << ": " << fault->label;
      continue;
    }
    // ASSERT, because the lines below dereference fault.
    ASSERT_TRUE(fault.has_value()) << c.what;
    // As std::string the labels compare by their text, not by address.
    EXPECT_EQ(std::string(fault->label), c.label) << c.what;
    EXPECT_EQ(fault->value, c.value) << c.what;
    // The limits reported are those for stored values where a field has them: enemy experience
    // gives 32767, not the editor's 30000.
    EXPECT_EQ(fault->lowest, c.lowest) << c.what;
    EXPECT_EQ(fault->highest, c.highest) << c.what;
  }
}

}  // namespace
