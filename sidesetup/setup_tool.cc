/*
 * Runs the side game's setup in two ways: as a menu on the console, and as a single pass that
 * prints what it did and answers with an exit code. Both read oddcfg.dat first, create it only
 * when it is missing, and stop when it is there but cannot be read. The menu works out which
 * games.dat to change at each install or uninstall, so a path edited in the configuration screen
 * counts for the next one. Once the console has started, the interactive way ends through
 * console_leave.
 */
#include "sidesetup/setup_tool.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/file_creation.h"
#include "records/program_list.h"
#include "records/side_game_config.h"
#include "records/text_files.h"
#include "sidesetup/game_room_entry.h"
#include "sidesetup/moved_directory.h"
#include "sidesetup/setup_config_screen.h"
#include "sidesetup/setup_rules.h"

namespace {

void draw_main_menu(const SideGameConfig& config) {
  open_window(1, 1, 80, 25, 0, 1);
  show_paths_in_use(config, 16);
  goto_xy(1, 5);
  print_colored(
      "   ^PAMain Menu#^JA----------------#(^FAC^JA)onfigure Game#(^FAI^JA)nstall Game#(^FAU^JA)"
      "ninstall Game#(^FAQ^JA)uit##(^FAC^JA,^FAI^JA,^FAU^JA,^FAQ^JA)=>");
}

// The games.dat that install and uninstall open: the stored path, or this
// directory's games.dat when the directory was moved or copied.
std::string games_dat_in_use(const SideGameConfig& config) {
  return path_in_use(config.games_dat_path, current_directory()).path;
}

void run_main_menu(SideGameConfig& config) {
  draw_main_menu(config);
  for (;;) {
    switch (std::toupper(read_key())) {
      case 'C':
        setup_config_screen(config);
        break;
      case 'I':
        install_screen(games_dat_in_use(config));
        break;
      case 'U':
        uninstall_screen(games_dat_in_use(config));
        break;
      case 'Q':
        return;
      default:
        // Goes back for another key without drawing the menu again; the handled keys need the
        // redraw because their screens replace the menu.
        continue;
    }
    draw_main_menu(config);
  }
}

}  // namespace

int run_setup_tool() {
  if (!console_start("oddsetup")) {
    return 1;
  }
  SideGameConfig config;
  open_window(1, 1, 80, 25, 0, 7);
  const RecordStatus status = read_side_game_config(config);
  if (status == RecordStatus::missing) {
    // The lambda fills `config` as well as the file, so the menu below starts with the values just
    // written and needs no second read.
    const Creation creation = offer_file_creation("Oddsnap", "oddcfg.dat", [&config] {
      config = new_side_game_config();
      return write_side_game_config(config) == RecordStatus::ok;
    });
    if (creation != Creation::created) {
      // Declining the offer is a normal end with code 0; an outcome that is neither this nor a
      // created file gives 1.
      return console_leave(creation == Creation::refused ? 0 : 1);
    }
  } else if (status != RecordStatus::ok) {
    // Never replaced on a guess: it holds the jackpot.
    print_colored(
        "^EAThe file ^OAoddcfg.dat ^EAexists but could not be read (too short, or in use by "
        "another node).#^EANothing was changed.##^PA(Press a Key)");
    read_key();
    return console_leave(1);
  }
  run_main_menu(config);
  return console_leave(0);
}

int set_up_new_game() {
  SideGameConfig config;
  const RecordStatus status = read_side_game_config(config);
  if (status == RecordStatus::missing) {
    const std::string here = current_directory();
    config = new_side_game_config();
    config.games_dat_path = here + "/" + kGameRoomFile;
    config.batch_path = here + "/guess.bat";
    // Cut to the field's size, the path would name some other file.
    if (config.games_dat_path.size() > kMaxStoredPath ||
        config.batch_path.size() > kMaxStoredPath) {
      std::fprintf(stderr,
                   "oddsetup: the path of this directory is too long for oddcfg.dat (at most %zu "
                   "characters with /games.dat); nothing was changed.\n",
                   kMaxStoredPath);
      return 1;
    }
    // The record is written before games.dat is touched. When a later step fails, the next run
    // finds oddcfg.dat in place and goes straight on to the install.
    if (write_side_game_config(config) != RecordStatus::ok) {
      std::fputs("oddsetup: oddcfg.dat could not be created in the current directory.\n", stderr);
      return 1;
    }
    std::fputs("Created oddcfg.dat with a jackpot of 5000.\n", stdout);
  } else if (status != RecordStatus::ok) {
    std::fputs("oddsetup: oddcfg.dat exists but could not be read; nothing was changed.\n", stderr);
    return 1;
  }
  const PathInUse games_dat = path_in_use(config.games_dat_path, current_directory());
  const std::string& path = games_dat.path;
  if (games_dat.moved) {
    std::printf(
        "oddcfg.dat names %s, in the game directory this one was moved or copied from; %s is "
        "used.\n",
        config.games_dat_path.c_str(), path.c_str());
  }
  // The install needs a list to work on, and an empty one will do. A games.dat that exists is left
  // as it is here.
  if (!file_exists(path) && rewrite_text_file(path, "") != RecordStatus::ok) {
    std::fprintf(stderr, "oddsetup: %s could not be created.\n", path.c_str());
    return 1;
  }
  // Set by the install; its value explains the `unreadable` result in the message below.
  RecordStatus read = RecordStatus::ok;
  switch (install_side_game(path, read)) {
    case InstallResult::installed:
      std::printf("Installed Oddsnap to %s.\n", path.c_str());
      return 0;
    case InstallResult::already_installed:
      std::printf("Oddsnap is already installed to %s.\n", path.c_str());
      return 0;
    case InstallResult::full:
      std::fprintf(stderr, "oddsetup: %s is full (9 entries); Oddsnap was not installed.\n",
                   path.c_str());
      return 1;
    case InstallResult::unreadable:
      std::fprintf(stderr, "oddsetup: %s: %s\n", path.c_str(), read_trouble_text(read));
      return 1;
    case InstallResult::missing:
    case InstallResult::unwritable:
      break;
  }
  std::fprintf(stderr, "oddsetup: %s could not be read or written; Oddsnap was not installed.\n",
               path.c_str());
  return 1;
}
