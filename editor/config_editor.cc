#include "editor/config_editor.h"

#include <cctype>

#include "console/console.h"
#include "editor/page_frame.h"
#include "records/field_table.h"
#include "records/record_files.h"
#include "records/record_tables.h"

namespace {

constexpr int kItemCount = 10;

// Items 1 to 10 of the configuration's table: labels, entry widths, ranges.
const RecordField<GameConfig>& item_field(int item) {
  return *find_item<GameConfig>(kConfigFields, item);
}

constexpr const char* kPrompts[kItemCount] = {
    "# Enter the Sysop's Name.",
    "# Enter the BBS Name.",
    "# Enter the number of player fights (1 - 99).",
    "# Enter the number of space fights (1 - 999).",
    "# Enter the number of days before a player is deleted (1 - 365).",
    "# Enter the amount of money that a new player begins with (0 - 30000).",
    "# Enter the number of days that before a 'dead' player is brought back to 'life'# (1 - "
    "365).",
    "# Enter the bank's interest rate (1 - 100).",
    "# Would you like to delete expired players, or turn them to NPCs. (y/n) ",
    "# Would you like to play a Tournament. (y/n) ",
};

void draw_page(const GameConfig& config) {
  open_record_window();
  for (int item = 1; item <= kItemCount; ++item) {
    goto_xy(1, item);
    print_colored("^PA");
    print_colored(format_value("%2d. ", item));
    print_colored("^KA");
    print_colored(format_value("%-31s: ", item_field(item).label));
    switch (item) {
      case 1:
        print_plain(format_value("%-20s", config.sysop_name.c_str()));
        break;
      case 2:
        print_plain(format_value("%-20s", config.bbs_title.c_str()));
        break;
      case 9:
        print_yes_no(config.delete_expired);
        break;
      case 10:
        print_yes_no(config.tournament_mode);
        break;
      default: {
        const RecordField<GameConfig>& number = item_field(item);
        print_plain(format_value("%-*d", number.digits, config.*number.i16));
        break;
      }
    }
  }
  open_command_bar();
  print_colored(" ^EHE^AHdit  ^EHS^AHave  ^EHQ^AHuit#");
}

void edit_item(GameConfig& config) {
  set_colors(7, 1);
  print_colored("^BH Enter your choice to edit (1 - 10). ");
  const int64_t item = read_number(2);
  if (item < 1 || item > kItemCount) {
    return;
  }
  print_colored(kPrompts[item - 1]);
  if (item <= 2) {
    open_window(38, static_cast<int>(item), 58, static_cast<int>(item), 1, 15);
    std::string& field = item == 1 ? config.sysop_name : config.bbs_title;
    field = read_text(20);
  } else if (item <= 8) {
    const int digits = item_field(static_cast<int>(item)).digits;
    open_window(38, static_cast<int>(item), 38 + digits, static_cast<int>(item), 1, 15);
    store_config_number(config, static_cast<int>(item), read_number(digits));
  } else {
    int8_t& flag = item == 9 ? config.delete_expired : config.tournament_mode;
    flag = static_cast<int8_t>(wait_yes_no());
  }
}

}  // namespace

void store_config_number(GameConfig& config, int item, int64_t value) {
  if (item < 3 || item > 8) {
    return;
  }
  store_entry(config, item_field(item), value);
}

void config_editor(GameConfig& config) {
  draw_page(config);
  for (;;) {
    const int key = std::toupper(read_key());
    if (key == 'E') {
      edit_item(config);
      draw_page(config);
    } else if (key == 'S') {
      // The page edits neither the maintenance date nor the day counter, and
      // a node may have run the day's maintenance since the working copy was
      // read: writing the copy's older date back would have the next start
      // run the day again, aging every pilot twice. The file's own stay.
      GameConfig stored;
      if (read_config(stored) == RecordStatus::ok) {
        config.last_maintenance = stored.last_maintenance;
        config.days_running = stored.days_running;
      }
      const RecordStatus status = write_config(config);
      if (status != RecordStatus::ok) {
        show_record_problem(status, kConfigFile, "the configuration", 0);
        draw_page(config);
      }
    } else if (key == 'Q') {
      open_window(1, 1, 80, 25, 0, 7);
      const RecordStatus status = read_config(config);
      if (status != RecordStatus::ok) {
        // The working copy keeps the edits, so nothing is lost; the sysop
        // hears that the file on disk could not be read back.
        show_record_problem(status, kConfigFile, "the configuration", 0);
      }
      return;
    }
  }
}
