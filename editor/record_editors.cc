#include "editor/record_editors.h"

#include <cctype>
#include <functional>
#include <optional>
#include <span>

#include "console/console.h"
#include "editor/page_frame.h"
#include "records/field_table.h"
#include "records/record_files.h"
#include "records/record_tables.h"

namespace {

// What differs between the three browsers; the paging and saving keys are
// one loop for all of them.
struct RecordPage {
  int last;  // highest record number the sysop may reach
  const char* file_name;
  const char* what;
  const char* move_prompt;
  int move_digits;
  std::function<RecordStatus(int)> load;  // into the working copy
  std::function<RecordStatus(int)> save;  // from the working copy
  std::function<void()> draw_items;
  std::function<void()> edit_item;
  // The working copy's first value outside its range, if any.
  std::function<std::optional<FieldFault>()> fault;
};

void draw(const RecordPage& page) {
  open_record_window();
  page.draw_items();
  // A record another tool wrote, or a damaged file: the game will not use
  // it, so the sysop sees why below its items until it is mended.
  if (const std::optional<FieldFault> fault = page.fault()) {
    print_colored(format_value("#^EA%s %lld is outside %lld to %lld; the game refuses this %s.",
                               fault->label, static_cast<long long>(fault->value),
                               static_cast<long long>(fault->lowest),
                               static_cast<long long>(fault->highest), page.what));
  }
  open_command_bar();
  goto_xy(2, 1);
  print_colored(
      "^EHE^AHdit  ^EHS^AHave  ^EHQ^AHuit  ^EHM^AHove  ^EHN^AHext  ^EHP^AHrevious  "
      "^EHF^AHirst  ^EHL^AHast#");
}

// Moves to record `number`; when it cannot be read the sysop is told and
// the current record stays.
void move_to(const RecordPage& page, int& current, int number) {
  const RecordStatus status = page.load(number);
  if (status != RecordStatus::ok) {
    show_record_problem(status, page.file_name, page.what, number);
    return;
  }
  current = number;
}

void browse(const RecordPage& page) {
  int current = 1;
  const RecordStatus status = page.load(1);
  if (status != RecordStatus::ok) {
    show_record_problem(status, page.file_name, page.what, 1);
    return;
  }
  draw(page);
  for (;;) {
    const int key = std::toupper(read_key());
    switch (key) {
      case 'E':
        page.edit_item();
        break;
      case 'S': {
        const RecordStatus saved = page.save(current);
        if (saved == RecordStatus::ok) {
          continue;
        }
        show_record_problem(saved, page.file_name, page.what, current);
        break;
      }
      case 'M': {
        print_colored(page.move_prompt);
        const int64_t number = read_number(page.move_digits);
        move_to(page, current, number >= 1 && number <= page.last ? static_cast<int>(number) : 1);
        break;
      }
      case 'N':
        if (current < page.last) {
          move_to(page, current, current + 1);
        }
        break;
      case 'P':
        if (current > 1) {
          move_to(page, current, current - 1);
        }
        break;
      case 'F':
        move_to(page, current, 1);
        break;
      case 'L':
        move_to(page, current, page.last);
        break;
      case 'Q':
        return;
      default:
        continue;
    }
    draw(page);
  }
}

// Reads the item number of an edit; 0 when it is outside 1 to `count`.
int choose_item(const char* choice_prompt, int digits, int count) {
  set_colors(7, 1);
  print_colored(choice_prompt);
  const int64_t item = read_number(digits);
  return item >= 1 && item <= count ? static_cast<int>(item) : 0;
}

void open_entry(int left, int right, int row) {
  open_window(left, row, right, row, 1, 15);
}

// How a page shows and enters one item; the label, the entry width and the
// range come from the record's table.
template <typename Record>
struct ItemView {
  const char* prompt;
  int shown_width;  // the value left-aligned in this many columns; 0: as it is
  bool at_cursor;   // entered in the bottom bar instead of a window on its row
  void (*show)(const Record&) = nullptr;  // a value shown as words
};

template <typename Record>
struct ItemPage {
  FieldTable<Record> fields;
  std::span<const ItemView<Record>> items;  // item k is items[k - 1]
  int label_width;
  const char* choice_prompt;
  int choice_digits;
};

template <typename Record>
void draw_items(const ItemPage<Record>& page, const Record& record) {
  for (int item = 1; item <= static_cast<int>(page.items.size()); ++item) {
    const ItemView<Record>& view = page.items[item - 1];
    const RecordField<Record>& field = *find_item(page.fields, item);
    print_colored(format_value("^PA%2d. ^KA%-*s: ", item, page.label_width, field.label));
    if (view.show != nullptr) {
      view.show(record);
    } else if (field.type == FieldType::text) {
      print_plain(format_value("%-*s\n", view.shown_width, (record.*field.text).c_str()));
    } else if (field.type == FieldType::i32) {
      print_plain(format_value("%-*ld\n", view.shown_width, static_cast<long>(record.*field.i32)));
    } else {
      print_plain(
          format_value("%-*i\n", view.shown_width, static_cast<int>(field_value(record, field))));
    }
  }
}

template <typename Record>
void edit_items(const ItemPage<Record>& page, Record& record) {
  const int item =
      choose_item(page.choice_prompt, page.choice_digits, static_cast<int>(page.items.size()));
  if (item == 0) {
    return;
  }
  const ItemView<Record>& view = page.items[item - 1];
  const RecordField<Record>& field = *find_item(page.fields, item);
  print_colored(view.prompt);
  if (!view.at_cursor) {
    const int left = page.label_width + 7;  // "^PA 1. " and ": " around the label
    open_entry(left, left + field.digits, item);
  }
  if (field.type == FieldType::text) {
    record.*field.text = read_text(field.digits);
  } else {
    store_entry(record, field,
                field.type == FieldType::i32 ? read_long(field.digits) : read_number(field.digits));
  }
}

void show_enemy_gender(const EnemyRecord& enemy) {
  print_colored(enemy.gender == 0 ? "^OAMale#" : enemy.gender == 1 ? "^OAFemale#" : "^OAUnknown#");
}

constexpr ItemView<EnemyRecord> kEnemyItems[] = {
    {"# Enter enemy's name.", 20, false},
    {"# Enter enemy's ship name.", 20, false},
    {"# Enter enemy's species.", 10, false},
    {"# Enter the experience points that a player will receive for killing enemy# (0 - "
     "30,000).",
     5, false},
    {"# Enter the credits that a player will receive for killing enemy# (0 - "
     "2,000,000,000).",
     10, false},
    {"# Enter enemy's maximum shield points (1 - 30000).", 0, false},
    {"# Enter enemy's weapon strength (0 - 999).", 0, false},
    {"# Enter enemy's accuracy (0 - 999).", 0, false},
    {"# Enter enemy's evasiveness (0 - 999).", 0, false},
    {"# Enter enemy's shield integrity (0 - 999).", 0, false},
    {"# Enter the number of weapons that the enemy has (1 - 25).", 0, false},
    {"# Enter the enemies gender.# 0 = Male   1 = Female   2 = Unknown ", 0, true,
     show_enemy_gender},
};

constexpr ItemView<WeaponRecord> kWeaponItems[] = {
    {"# Enter weapon's name.", 20, false},
    {"# Enter the cost of the weapon in credits (0 - 2,000,000,000).", 10, false},
    {"# Enter weapon's strength (0 - 2000).", 0, false},
    {"# Enter weapon's accuracy (0 - 9999).", 0, false},
};

// The shield page lists the shield points before the integrity, the other
// way round from the bytes; its labels are one column wider.
constexpr ItemView<ShieldRecord> kShieldItems[] = {
    {"# Enter shield's name.", 20, false},
    {"# Enter the cost of the shield in credits (0 - 2,000,000,000).", 10, false},
    {"# Enter amount of shield points (0 - 9999).", 0, false},
    {"# Enter shield's integrity (0 - 9999).", 0, false},
};

const ItemPage<EnemyRecord> kEnemyPage{kEnemyFields, kEnemyItems, 17,
                                       "^BH Enter your choice to edit (1 - 12). ", 2};
const ItemPage<WeaponRecord> kWeaponPage{kWeaponFields, kWeaponItems, 17,
                                         "^BH Enter your choice to edit (1 - 4). ", 1};
const ItemPage<ShieldRecord> kShieldPage{kShieldFields, kShieldItems, 18,
                                         "^BH Enter your choice to edit (1 - 4). ", 1};

EnemyRecord enemy;
WeaponRecord weapon;
ShieldRecord shield;

template <typename Record>
void store_number(FieldTable<Record> table, Record& record, int item, int64_t value) {
  if (const RecordField<Record>* field = find_item(table, item)) {
    store_entry(record, *field, value);
  }
}

}  // namespace

void store_enemy_number(EnemyRecord& e, int item, int64_t value) {
  store_number<EnemyRecord>(kEnemyFields, e, item, value);
}

void store_weapon_number(WeaponRecord& w, int item, int64_t value) {
  store_number<WeaponRecord>(kWeaponFields, w, item, value);
}

void store_shield_number(ShieldRecord& s, int item, int64_t value) {
  store_number<ShieldRecord>(kShieldFields, s, item, value);
}

void enemy_editor() {
  browse({100, kEnemiesFile, "enemy", " Enter enemy number to move to. (1 - 100) ", 3,
          [](int n) { return read_enemy_as_stored(n, enemy); },
          [](int n) { return write_enemy(n, enemy); }, [] { draw_items(kEnemyPage, enemy); },
          [] { edit_items(kEnemyPage, enemy); }, [] { return enemy_fault(enemy); }});
}

void weapon_editor() {
  browse({14, kWeaponsFile, "weapon", " Enter weapon number to move to. (1 - 14) ", 2,
          [](int n) { return read_weapon_as_stored(n, weapon); },
          [](int n) { return write_weapon(n, weapon); }, [] { draw_items(kWeaponPage, weapon); },
          [] { edit_items(kWeaponPage, weapon); }, [] { return weapon_fault(weapon); }});
}

void shield_editor() {
  browse({14, kShieldsFile, "shield", " Enter shield number to move to. (1 - 14) ", 2,
          [](int n) { return read_shield_as_stored(n, shield); },
          [](int n) { return write_shield(n, shield); }, [] { draw_items(kShieldPage, shield); },
          [] { edit_items(kShieldPage, shield); }, [] { return shield_fault(shield); }});
}
