#include "editor/record_editors.h"

#include <cctype>
#include <functional>

#include "console/console.h"
#include "editor/page_frame.h"
#include "records/held_sums.h"
#include "records/record_files.h"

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
};

void draw(const RecordPage& page) {
  open_record_window();
  page.draw_items();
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

EnemyRecord enemy;
WeaponRecord weapon;
ShieldRecord shield;

void draw_enemy() {
  print_colored("^PA 1. ^KAName             : ");
  print_plain(format_value("%-20s\n", enemy.name.c_str()));
  print_colored("^PA 2. ^KAShip Name        : ");
  print_plain(format_value("%-20s\n", enemy.ship_name.c_str()));
  print_colored("^PA 3. ^KASpecies          : ");
  print_plain(format_value("%-10s\n", enemy.species.c_str()));
  print_colored("^PA 4. ^KAExperience Points: ");
  print_plain(format_value("%-5i\n", enemy.experience));
  print_colored("^PA 5. ^KACredits          : ");
  print_plain(format_value("%-10ld\n", static_cast<long>(enemy.credits)));
  print_colored("^PA 6. ^KAShields          : ");
  print_plain(format_value("%i\n", enemy.shields));
  print_colored("^PA 7. ^KAWeapon Strength  : ");
  print_plain(format_value("%i\n", enemy.weapon_strength));
  print_colored("^PA 8. ^KAAccuracy         : ");
  print_plain(format_value("%i\n", enemy.accuracy));
  print_colored("^PA 9. ^KAEvasiveness      : ");
  print_plain(format_value("%i\n", enemy.evasiveness));
  print_colored("^PA10. ^KAShield Integrity : ");
  print_plain(format_value("%i\n", enemy.shield_integrity));
  print_colored("^PA11. ^KANumber of Weapons: ");
  print_plain(format_value("%i\n", enemy.weapon_count));
  print_colored("^PA12. ^KAGender           : ");
  print_colored(enemy.gender == 0 ? "^OAMale#" : enemy.gender == 1 ? "^OAFemale#" : "^OAUnknown#");
}

void edit_enemy() {
  const int item = choose_item("^BH Enter your choice to edit (1 - 12). ", 2, 12);
  static constexpr const char* kPrompts[13] = {
      nullptr,
      "# Enter enemy's name.",
      "# Enter enemy's ship name.",
      "# Enter enemy's species.",
      "# Enter the experience points that a player will receive for killing enemy# (0 - "
      "30,000).",
      "# Enter the credits that a player will receive for killing enemy# (0 - "
      "2,000,000,000).",
      "# Enter enemy's maximum shield points (1 - 30000).",
      "# Enter enemy's weapon strength (0 - 999).",
      "# Enter enemy's accuracy (0 - 999).",
      "# Enter enemy's evasiveness (0 - 999).",
      "# Enter enemy's shield integrity (0 - 999).",
      "# Enter the number of weapons that the enemy has (1 - 25).",
      "# Enter the enemies gender.# 0 = Male   1 = Female   2 = Unknown ",
  };
  if (item == 0) {
    return;
  }
  print_colored(kPrompts[item]);
  switch (item) {
    case 1:
      open_entry(24, 44, 1);
      enemy.name = read_text(20);
      return;
    case 2:
      open_entry(24, 44, 2);
      enemy.ship_name = read_text(20);
      return;
    case 3:
      open_entry(24, 34, 3);
      enemy.species = read_text(10);
      return;
    case 4:
      open_entry(24, 29, 4);
      store_enemy_number(enemy, 4, read_long(5));
      return;
    case 5:
      open_entry(24, 34, 5);
      store_enemy_number(enemy, 5, read_long(10));
      return;
    case 6:
      open_entry(24, 29, 6);
      store_enemy_number(enemy, 6, read_number(5));
      return;
    case 11:
      open_entry(24, 26, 11);
      store_enemy_number(enemy, 11, read_number(2));
      return;
    case 12:
      store_enemy_number(enemy, 12, read_number(1));
      return;
    default:  // 7 to 10
      open_entry(24, 27, item);
      store_enemy_number(enemy, item, read_number(3));
      return;
  }
}

void draw_weapon() {
  print_colored("^PA 1. ^KAWeapon's Name    : ");
  print_plain(format_value("%-20s\n", weapon.name.c_str()));
  print_colored("^PA 2. ^KACost in Credits  : ");
  print_plain(format_value("%-10ld\n", static_cast<long>(weapon.cost)));
  print_colored("^PA 3. ^KAWeapon's Strength: ");
  print_plain(format_value("%i\n", weapon.strength));
  print_colored("^PA 4. ^KAWeapon's Accuracy: ");
  print_plain(format_value("%i\n", weapon.accuracy));
}

void edit_weapon() {
  const int item = choose_item("^BH Enter your choice to edit (1 - 4). ", 1, 4);
  switch (item) {
    case 1:
      print_colored("# Enter weapon's name.");
      open_entry(24, 44, 1);
      weapon.name = read_text(20);
      return;
    case 2:
      print_colored("# Enter the cost of the weapon in credits (0 - 2,000,000,000).");
      open_entry(24, 34, 2);
      store_weapon_number(weapon, 2, read_long(10));
      return;
    case 3:
      print_colored("# Enter weapon's strength (0 - 2000).");
      open_entry(24, 28, 3);
      store_weapon_number(weapon, 3, read_number(4));
      return;
    case 4:
      print_colored("# Enter weapon's accuracy (0 - 9999).");
      open_entry(24, 28, 4);
      store_weapon_number(weapon, 4, read_number(4));
      return;
    default:
      return;
  }
}

void draw_shield() {
  print_colored("^PA 1. ^KAShield's Name     : ");
  print_plain(format_value("%-20s\n", shield.name.c_str()));
  print_colored("^PA 2. ^KACost in Credits   : ");
  print_plain(format_value("%-10ld\n", static_cast<long>(shield.cost)));
  print_colored("^PA 3. ^KAShields           : ");
  print_plain(format_value("%i\n", shield.shields));
  print_colored("^PA 4. ^KAShield's Integrity: ");
  print_plain(format_value("%i\n", shield.integrity));
}

void edit_shield() {
  const int item = choose_item("^BH Enter your choice to edit (1 - 4). ", 1, 4);
  switch (item) {
    case 1:
      print_colored("# Enter shield's name.");
      open_entry(25, 45, 1);
      shield.name = read_text(20);
      return;
    case 2:
      print_colored("# Enter the cost of the shield in credits (0 - 2,000,000,000).");
      open_entry(25, 35, 2);
      store_shield_number(shield, 2, read_long(10));
      return;
    case 3:
      print_colored("# Enter amount of shield points (0 - 9999).");
      open_entry(25, 29, 3);
      store_shield_number(shield, 3, read_number(4));
      return;
    case 4:
      print_colored("# Enter shield's integrity (0 - 9999).");
      open_entry(25, 29, 4);
      store_shield_number(shield, 4, read_number(4));
      return;
    default:
      return;
  }
}

}  // namespace

void store_enemy_number(EnemyRecord& e, int item, int64_t value) {
  switch (item) {
    case 4:
      e.experience = static_cast<int16_t>(value <= 30000 ? value : 0);
      break;
    case 5:
      e.credits = static_cast<int32_t>(value <= kMaxCredits ? value : 0);
      break;
    case 6:
      e.shields = static_cast<int16_t>(value >= 1 && value <= 30000 ? value : 1);
      break;
    case 7:
      e.weapon_strength = static_cast<int16_t>(value <= 999 ? value : 0);
      break;
    case 8:
      e.accuracy = static_cast<int16_t>(value <= 999 ? value : 0);
      break;
    case 9:
      e.evasiveness = static_cast<int16_t>(value <= 999 ? value : 0);
      break;
    case 10:
      e.shield_integrity = static_cast<int16_t>(value <= 999 ? value : 0);
      break;
    case 11:
      e.weapon_count = static_cast<int16_t>(value >= 1 && value <= 25 ? value : 1);
      break;
    case 12:
      e.gender = static_cast<int8_t>(value <= 2 ? value : 0);
      break;
    default:
      break;
  }
}

void store_weapon_number(WeaponRecord& w, int item, int64_t value) {
  switch (item) {
    case 2:
      w.cost = static_cast<int32_t>(value <= kMaxCredits ? value : 0);
      break;
    case 3:
      w.strength = static_cast<int16_t>(value <= 2000 ? value : 0);
      break;
    case 4:
      w.accuracy = static_cast<int16_t>(value <= 9999 ? value : 0);
      break;
    default:
      break;
  }
}

void store_shield_number(ShieldRecord& s, int item, int64_t value) {
  switch (item) {
    case 2:
      s.cost = static_cast<int32_t>(value <= kMaxCredits ? value : 0);
      break;
    case 3:
      s.shields = static_cast<int16_t>(value <= 9999 ? value : 0);
      break;
    case 4:
      s.integrity = static_cast<int16_t>(value <= 9999 ? value : 0);
      break;
    default:
      break;
  }
}

void enemy_editor() {
  browse({100, kEnemiesFile, "enemy", " Enter enemy number to move to. (1 - 100) ", 3,
          [](int n) { return read_enemy(n, enemy); }, [](int n) { return write_enemy(n, enemy); },
          draw_enemy, edit_enemy});
}

void weapon_editor() {
  browse({14, kWeaponsFile, "weapon", " Enter weapon number to move to. (1 - 14) ", 2,
          [](int n) { return read_weapon(n, weapon); },
          [](int n) { return write_weapon(n, weapon); }, draw_weapon, edit_weapon});
}

void shield_editor() {
  browse({14, kShieldsFile, "shield", " Enter shield number to move to. (1 - 14) ", 2,
          [](int n) { return read_shield(n, shield); },
          [](int n) { return write_shield(n, shield); }, draw_shield, edit_shield});
}
