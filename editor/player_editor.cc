#include "editor/player_editor.h"

#include <cctype>
#include <string>

#include "console/console.h"
#include "editor/page_frame.h"
#include "records/field_table.h"
#include "records/record_files.h"
#include "records/record_tables.h"
#include "records/text_files.h"

namespace {

struct Browser {
  PlayerRecord header;  // record 0, for its pilot_count
  int pilot_count = 0;
  int slot = 0;  // 0 while players.dat holds no slot
  PlayerRecord pilot;
};

// One row of the page: items 1 to 21 on the left, labels in 17 columns
// with their values from column 24, and on rows 1 to 10 items 22 to 31 on
// the right, labels in 18 columns with their values from column 70. What
// lies between the two stands as the page has always drawn it: blanks after
// the left value (plain), blanks before the right label (coded), and the
// right item's number in two columns, or three on row 7.
struct PageRow {
  int left;
  int left_width;  // the left value left-aligned in this many columns; 0: as it is
  const char* after_left;
  const char* before_right;
  int right_number_width;
  int right;  // 0: none
  int right_width;
};

constexpr const char* k12 = "            ";
constexpr const char* k18 = "                  ";

constexpr PageRow kPageRows[] = {
    {1, 20, "  ", "", 2, 22, 0}, {2, 20, "  ", "", 2, 23, 2},
    {3, 10, k12, "", 2, 24, 2},  {4, 2, "                    ", "", 2, 25, 2},
    {5, 10, k12, "", 2, 26, 2},  {6, 10, k12, "", 2, 27, 0},
    {7, 0, "", k12, 3, 28, 0},   {8, 4, "", k18, 2, 29, 2},
    {9, 4, "", k18, 2, 30, 3},   {10, 4, "", k18, 2, 31, 2},
    {11, 0, "", "", 0, 0, 0},    {12, 0, "", "", 0, 0, 0},
    {13, 0, "", "", 0, 0, 0},    {14, 0, "", "", 0, 0, 0},
    {15, 0, "", "", 0, 0, 0},    {16, 0, "", "", 0, 0, 0},
    {17, 0, "", "", 0, 0, 0},    {18, 0, "", "", 0, 0, 0},
    {19, 0, "", "", 0, 0, 0},    {20, 0, "", "", 0, 0, 0},
    {21, 0, "", "", 0, 0, 0},
};

// An item's value; a number or text ends its line when `line_end` is set
// (the worded values end theirs themselves).
void show_value(const PlayerRecord& p, int item, int width, bool line_end) {
  const RecordField<PlayerRecord>& field = *find_item<PlayerRecord>(kPlayerFields, item);
  switch (item) {
    case 7:
      print_colored(p.status == kStatusReady     ? "^OAREADY    "
                    : p.status == kStatusEjected ? "^OAEJECTED  "
                                                 : "^OABEATEN   ");
      return;
    case 11:
    case 12:
    case 13:
    case 14:
      print_yes_no(static_cast<int>(field_value(p, field)));
      return;
    case 15: {
      static constexpr const char* kShipTypes[] = {"^OADUAL-GUN#", "^OATRI-GUN#", "^OAQUAD-GUN#",
                                                   "^OAPENTA-GUN#"};
      print_colored(kShipTypes[p.ship_type & 3]);
      return;
    }
    case 22:
      print_colored(p.gender == 1 ? "^OAF#" : "^OAM#");
      return;
    case 27:
      print_plain(format_value("%i/%i/%i\n", p.last_on.month, p.last_on.day, p.last_on.year));
      return;
    case 28:
      print_yes_no(been_on_today(p));
      return;
    default:
      break;
  }
  const char* end = line_end ? "\n" : "";
  if (field.type == FieldType::text) {
    print_plain(format_value("%-*s%s", width, (p.*field.text).c_str(), end));
  } else if (field.type == FieldType::i32) {
    print_plain(format_value("%-*ld%s", width, static_cast<long>(p.*field.i32), end));
  } else {
    print_plain(format_value("%-*i%s", width, static_cast<int>(field_value(p, field)), end));
  }
}

const char* label(int item) {
  return find_item<PlayerRecord>(kPlayerFields, item)->label;
}

void draw_page(const Browser& browser) {
  const PlayerRecord& p = browser.pilot;
  open_record_window();
  for (const PageRow& row : kPageRows) {
    print_colored(format_value("^PA%2d. ^KA%-17s: ", row.left, label(row.left)));
    show_value(p, row.left, row.left_width, row.right == 0);
    print_plain(row.after_left);
    if (row.right != 0) {
      print_colored(row.before_right);
      print_colored(
          format_value("^PA%*d. ^KA%-18s: ", row.right_number_width, row.right, label(row.right)));
      show_value(p, row.right, row.right_width, true);
    }
  }

  open_command_bar();
  goto_xy(2, 1);
  print_colored(
      "^EHE^AHdit  ^EHA^AHdd  ^EHD^AHelete  ^EHS^AHave  ^EHQ^AHuit  ^EHM^AHove  ^EHN^AHext  "
      "^EHP^AHrevious  ^EHF^AHirst  ^EHL^AHast#");
  if (browser.slot == 0) {
    print_colored("^EH players.dat holds no pilot slot yet: A adds one.");
  }
}

// Loads slot `slot` as the current record; on failure says why and keeps
// the record and slot that were there.
bool load_slot(Browser& browser, int slot) {
  PlayerRecord pilot;
  const RecordStatus status = read_pilot(slot, pilot);
  if (status != RecordStatus::ok) {
    show_record_problem(status, kPlayersFile, "pilot slot", slot);
    return false;
  }
  browser.pilot = pilot;
  browser.slot = slot;
  return true;
}

// The number items that are entered in the bottom bar; the others are
// entered in a window over their value, on their row of the page.
bool entered_at_cursor(int item) {
  return item == 7 || item == 15 || (item >= 22 && item <= 24);
}

constexpr const char* kPrompts[32] = {
    nullptr,
    "# Enter players bbs name.",
    "# Enter players game alias.",
    "# Enter players experience points (0 - 99,999,999).",
    "# Enter the player's level (1 - 10).",
    "# Enter the credits that player has on hand (0 - 2,000,000,000).",
    "# Enter the credits that player has in bank (0 - 2,000,000,000).",
    "# Enter the players status (0 - 2)",
    "# Enter the number of player fight wins (0 - 9999).",
    "# Enter the number of player fight losses (0 - 9999).",
    "# Enter the number of times player has ejected (0 - 9999).",
    "# Has this player finished the Dual-Gun? (Y/N). ",
    "# Has this player finished the Tri-Gun? (Y/N). ",
    "# Has this player finished the Quad-Gun? (Y/N). ",
    "# Has this player seen the Dweebli today? (Y/N). ",
    "# Please enter the player's fighter type. (D/T/Q/P). ",
    "# Enter amount of shields player has left (1 - 9999).",
    "# Enter player's maximum shield points (1 - 9999).",
    "# Enter player's weapon strength (0 - 5000).",
    "# Enter player's accuracy (0 - 5000).",
    "# Enter player's evasiveness (0 - 5000).",
    "# Enter player's shield integrity (0 - 5000).",
    "# Enter player's gender.# 0 = Male   1 = Female ",
    "# Enter player's weapon number (1 - 14) ",
    "# Enter player's shield number (1 - 14) ",
    "# Enter player's torpedo maximun (0 - 99). ",
    "# Enter number of torpedos left (0 - 99). ",
    "# Enter the date that the player was last on. ",
    "# Has this player been on today? (y/n). ",
    "# Enter the number of player fights player has left. ",
    "# Enter the number of space fights player has left. ",
    "# Enter the number of fuel crystals player has. ",
};

void edit_item(PlayerRecord& pilot) {
  set_colors(7, 1);
  print_colored("^BH Enter your choice to edit (1 - 31). ");
  const int64_t item = read_number(2);
  if (item < 1 || item > 31) {
    return;
  }
  print_colored(kPrompts[item]);
  if (item == 7) {
    print_colored("# 0 = READY   1 = EJECTED   2 = BEATEN ");
  } else if (item == 15) {
    print_colored("# 0 = Dual-Gun   1 = Tri-Gun   2 = Quad-Gun   3 = Penta-Gun  ");
  }
  if (item == 1 || item == 2) {
    open_window(24, static_cast<int>(item), 44, static_cast<int>(item), 1, 15);
    (item == 1 ? pilot.bbs_name : pilot.alias) = read_text(20);
    return;
  }
  if (item >= 11 && item <= 14) {
    const bool answer = wait_yes_no() == 1;
    bool* flags[] = {&pilot.dual_gun_complete, &pilot.tri_gun_complete, &pilot.quad_gun_complete,
                     &pilot.seen_dweebli};
    *flags[item - 11] = answer;
    return;
  }
  if (item == 27) {
    print_colored("# Month -> ");
    const int64_t month = read_number(2);
    print_colored("  Day -> ");
    const int64_t day = read_number(2);
    print_colored("  Year -> ");
    const int64_t year = read_number(4);
    store_last_on(pilot, month, day, year);
    return;
  }
  if (item == 28) {
    store_been_on_today(pilot, wait_yes_no() == 1);
    return;
  }
  const RecordField<PlayerRecord>& field = *find_item<PlayerRecord>(kPlayerFields, item);
  if (!entered_at_cursor(static_cast<int>(item))) {
    // Items 1 to 21 have their values from column 24, 22 to 31 from 70.
    const bool left = item <= 21;
    const int column = left ? 24 : 70;
    const int row = static_cast<int>(left ? item : item - 21);
    open_window(column, row, column + field.digits, row, 1, 15);
  }
  const int64_t value =
      field.type == FieldType::i32 ? read_long(field.digits) : read_number(field.digits);
  store_player_number(pilot, static_cast<int>(item), value);
}

// The line read by M: a slot number of at most three digits, typed and
// shown as it is; what is not a number counts as 0.
int read_slot_line() {
  const std::string line = read_text(3);
  int value = 0;
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') {
    ++i;
  }
  for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
    value = value * 10 + (line[i] - '0');
  }
  return value;
}

// Pilots in slots past the header's count are out of the game's sight, and
// a new slot would be written over them.
bool ask_to_count_in() {
  open_window(1, 22, 80, 25, 7, 4);
  print_colored(
      "^EH players.dat holds pilots past the count in its header (damaged?).#^EH Count them in, "
      "so that none is written over (^OHY^EH/^OHN^EH)? ");
  return wait_yes_no() != 0;
}

void add_pilot(Browser& browser) {
  // The slot goes right after the counted ones, as the game places an
  // enlisting pilot, and the count is raised under the same lock: other nodes
  // may have enlisted pilots since the page was entered, and a stale count
  // would drop their slots from the roster.
  int slot = 0;
  RecordStatus status = add_pilot_slot(blank_pilot(), slot);
  if (status == RecordStatus::damaged) {
    // Pilots past the count: the new slot would go over one of them. They
    // are counted in first, if the sysop agrees, and the slot goes after.
    if (!ask_to_count_in()) {
      return;
    }
    int counted = 0;
    status = count_uncounted_pilots(counted);
    if (status == RecordStatus::ok) {
      status = add_pilot_slot(blank_pilot(), slot);
    }
  }
  if (status == RecordStatus::full) {
    open_window(1, 22, 80, 25, 7, 4);
    print_colored(
        "^EH players.dat already holds 200 pilot slots, the most the game supports.#^EH Free a "
        "slot with D and S instead.#^AH (Press a Key)");
    read_key();
    return;
  }
  if (status != RecordStatus::ok) {
    show_record_problem(status, kPlayersFile, "pilot slot", browser.pilot_count + 1);
    if (browser.slot != 0) {
      load_slot(browser, browser.slot);
    }
    return;
  }
  browser.pilot_count = slot;  // the count as the lock left it
  browser.header.accuracy = static_cast<int16_t>(slot);
  browser.pilot = blank_pilot();
  if (!load_slot(browser, slot)) {
    browser.slot = slot;
  }
}

// The pilot's mail goes with his slot, under the mail file's lock, so that
// a letter that a game on another node is adding waits and then finds the
// file gone (and, once the blank record is saved, the slot free).
void delete_mail_of(Browser& browser) {
  const std::string mail = mail_file_name(browser.slot);
  if (remove_text_file(mail) != RecordStatus::ok) {
    open_window(1, 22, 80, 25, 7, 4);
    print_colored("^EH ");
    print_plain(mail);
    print_colored("^EH could not be deleted; the pilot's mail is still there.#^AH (Press a Key)");
    read_key();
    draw_page(browser);
  }
}

void delete_pilot(Browser& browser) {
  browser.pilot = blank_pilot();
  draw_page(browser);
  delete_mail_of(browser);
}

}  // namespace

void store_player_number(PlayerRecord& p, int item, int64_t value) {
  const RecordField<PlayerRecord>* field = find_item<PlayerRecord>(kPlayerFields, item);
  if (field == nullptr) {
    return;
  }
  store_entry(p, *field, value);
  // Whichever of the two changes, the torpedoes left stay within the maximum.
  if ((item == 25 || item == 26) && p.torpedos_left > p.torpedo_max) {
    p.torpedos_left = p.torpedo_max;
  }
}

void store_last_on(PlayerRecord& pilot, int64_t month, int64_t day, int64_t year) {
  pilot.last_on.month = static_cast<int8_t>(month >= 1 && month <= 12 ? month : 1);
  pilot.last_on.day = static_cast<int8_t>(day >= 1 && day <= 31 ? day : 1);
  pilot.last_on.year = static_cast<int16_t>(year >= 1995 && year <= 9999 ? year : 1995);
}

bool been_on_today(const PlayerRecord& pilot) {
  return pilot.days_absent == 0;
}

void store_been_on_today(PlayerRecord& pilot, bool on_today) {
  if (on_today) {
    pilot.days_absent = 0;
  } else if (pilot.days_absent <= 0) {
    pilot.days_absent = 1;
  }
}

void player_editor() {
  Browser browser;
  RecordStatus status = read_pilot_count(browser.header, browser.pilot_count);
  if (status != RecordStatus::ok) {
    show_record_problem(status, kPlayersFile, "its header", 0);
    return;
  }
  int last_slot = 0;
  if (read_last_pilot_slot(last_slot) == RecordStatus::ok && last_slot > browser.pilot_count &&
      ask_to_count_in()) {
    status = count_uncounted_pilots(browser.pilot_count);
    if (status != RecordStatus::ok) {
      show_record_problem(status, kPlayersFile, "its header", 0);
    }
    browser.header.accuracy = static_cast<int16_t>(browser.pilot_count);
  }
  browser.pilot = blank_pilot();
  if (browser.pilot_count >= 1 && !load_slot(browser, 1)) {
    return;
  }
  draw_page(browser);
  for (;;) {
    const int key = std::toupper(read_key());
    const bool have_slot = browser.slot != 0;
    switch (key) {
      case 'E':
        if (!have_slot)
          continue;
        edit_item(browser.pilot);
        break;
      case 'A':
        add_pilot(browser);
        break;
      case 'D':
        if (!have_slot)
          continue;
        delete_pilot(browser);
        continue;
      case 'S': {
        if (!have_slot)
          continue;
        const RecordStatus saved = write_pilot(browser.slot, browser.pilot);
        if (saved == RecordStatus::ok) {
          if (is_free_slot(browser.pilot)) {
            // A letter sent between D and S went to the pilot still on disk;
            // it must not greet whoever enlists in the free slot.
            delete_mail_of(browser);
          }
          continue;
        }
        show_record_problem(saved, kPlayersFile, "pilot slot", browser.slot);
        break;
      }
      case 'M': {
        if (!have_slot)
          continue;
        print_colored(" Enter player number to move to. ");
        const int slot = read_slot_line();
        if (slot >= 1 && slot <= browser.pilot_count) {
          load_slot(browser, slot);
        }
        break;
      }
      case 'N':
        if (!have_slot)
          continue;
        if (browser.slot < browser.pilot_count) {
          load_slot(browser, browser.slot + 1);
        }
        break;
      case 'P':
        if (!have_slot)
          continue;
        if (browser.slot > 1) {
          load_slot(browser, browser.slot - 1);
        }
        break;
      case 'F':
        if (!have_slot)
          continue;
        load_slot(browser, 1);
        break;
      case 'L':
        if (!have_slot)
          continue;
        load_slot(browser, browser.pilot_count);
        break;
      case 'Q':
        return;
      default:
        continue;
    }
    draw_page(browser);
  }
}
