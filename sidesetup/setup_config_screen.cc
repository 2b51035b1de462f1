#include "sidesetup/setup_config_screen.h"

#include <cctype>
#include <optional>
#include <string>

#include "console/console.h"
#include "sidesetup/moved_directory.h"
#include "sidesetup/setup_rules.h"

namespace {

void draw_page(const SideGameConfig& config) {
  open_window(1, 1, 80, 21, 0, 14);
  print_colored(" ^PA1. ^KAPath To Voidrake!     :#");
  print_plain(config.games_dat_path);
  goto_xy(1, 4);
  print_colored(" ^PA2. ^KAPath To Oddsnap :#");
  print_plain(config.batch_path);
  goto_xy(1, 7);
  print_colored(" ^PA3. ^KAJackpot                  :#");
  print_plain(std::to_string(config.jackpot));
  show_paths_in_use(config, 10);
  open_window(1, 22, 80, 25, 7, 15);
  print_colored(" ^EHE^AHdit  ^EHS^AHave  ^EHQ^AHuit#");
}

// A message in the bottom bar and a key; the page is redrawn afterwards.
void show_problem(const char* coded) {
  open_window(1, 22, 80, 25, 7, 4);
  print_colored(coded);
  print_colored("#^AH (Press a Key)");
  read_key();
}

// The path entry of item 1 or 2 into `field`; a path too long to hold
// together with the file's name keeps the old one.
void edit_path(std::string& field, const char* file_name, const char* too_long) {
  const std::optional<std::string> path = stored_path(read_text(128), file_name);
  if (path) {
    field = *path;
  } else {
    show_problem(too_long);
  }
}

// S: the paths as shown, and the jackpot only when it was typed since the
// last save. Visits of the side game on other nodes change the jackpot while
// this page is open; a save of a path must not put back the jackpot read
// before they ended (a jackpot won meanwhile would be paid twice).
RecordStatus save_page(SideGameConfig& config, bool& jackpot_typed) {
  RecordStatus status = update_side_game_config([&](SideGameConfig& stored) {
    stored.games_dat_path = config.games_dat_path;
    stored.batch_path = config.batch_path;
    if (jackpot_typed) {
      stored.jackpot = config.jackpot;
    }
    config = stored;
  });
  if (status == RecordStatus::missing || status == RecordStatus::short_file) {
    // Nothing there to keep: the page is the whole record.
    status = write_side_game_config(config);
  }
  if (status == RecordStatus::ok) {
    jackpot_typed = false;
  }
  return status;
}

// The item's entry; true when it was the jackpot.
bool edit_item(SideGameConfig& config) {
  set_colors(7, 1);
  print_colored("^BH Enter your choice to edit (1 - 3). ");
  switch (read_number(2)) {
    case 1:
      print_colored("# Enter the path to Voidrake!.");
      open_window(1, 2, 80, 3, 1, 15);
      edit_path(config.games_dat_path, "games.dat",
                "^EH That path is too long to hold with /games.dat; the old path was kept.");
      break;
    case 2:
      print_colored("# Enter the path to Oddsnap.");
      open_window(1, 5, 80, 6, 1, 15);
      edit_path(config.batch_path, "guess.bat",
                "^EH That path is too long to hold with /guess.bat; the old path was kept.");
      break;
    case 3:
      print_colored("# Enter amount for the jackpot (5,000 - 2,000,000,000).");
      open_window(1, 8, 10, 8, 1, 15);
      config.jackpot = stored_jackpot(read_long(10));
      return true;
    default:
      break;
  }
  return false;
}

}  // namespace

void show_paths_in_use(const SideGameConfig& config, int row) {
  const std::string here = current_directory();
  const PathInUse games_dat = path_in_use(config.games_dat_path, here);
  const PathInUse batch = path_in_use(config.batch_path, here);
  if (!games_dat.moved && !batch.moved) {
    return;
  }
  goto_xy(1, row);
  print_colored(
      " ^OAThis game directory was moved or copied: oddcfg.dat names another one's files.#");
  if (games_dat.moved) {
    print_colored(" ^KAGAMES.DAT is read here as:#");
    print_plain(games_dat.path);
    print_colored("#");
  }
  if (batch.moved) {
    print_colored(" ^KAThe batch file is read here as:#");
    print_plain(batch.path);
    print_colored("#");
  }
}

void setup_config_screen(SideGameConfig& config) {
  bool jackpot_typed = false;
  draw_page(config);
  for (;;) {
    const int key = std::toupper(read_key());
    if (key == 'E') {
      if (edit_item(config)) {
        jackpot_typed = true;
      }
      draw_page(config);
    } else if (key == 'S') {
      if (save_page(config, jackpot_typed) != RecordStatus::ok) {
        show_problem("^EH oddcfg.dat could not be written (read-only, or the disk full?).");
      }
      // What the file holds now: the jackpot may have moved since the page
      // was drawn.
      draw_page(config);
    } else if (key == 'Q') {
      clear_window();
      if (read_side_game_config(config) != RecordStatus::ok) {
        // The working copy keeps the edits, so nothing is lost.
        show_problem("^EH oddcfg.dat could not be read back; the changes stay in memory.");
      }
      return;
    }
  }
}
