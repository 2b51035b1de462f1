#include "game/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include "door/door.h"
#include "game/ansi_picture.h"
#include "game/call_log.h"
#include "game/daily_maintenance.h"
#include "game/file_trouble.h"
#include "game/menu_frame.h"
#include "game/pair_journal.h"
#include "game/pilot_roster.h"
#include "game/printer.h"
#include "game/visit.h"
#include "records/locked_file.h"
#include "records/text_files.h"

bool check_data_files() {
  static const char* const kDataFiles[] = {
      "vrcfg.dat",  "players.dat", "enemies.dat", "weapons.dat",  "shields.dat",
      "cboard.dat", "bartalk.dat", "today.dat",   "yestrday.dat", "topguns.dat",
      "menu.dat",   "lockout.dat", "lockin.dat",
  };
  bool all_there = true;
  for (const char* name : kDataFiles) {
    LockedFile file;
    const RecordStatus status = file.open(name, O_RDONLY, LockMode::shared);
    // A file another node is writing at this moment is there all the same.
    if (status == RecordStatus::missing) {
      show_trouble(format_text("^EFile ^P%s ^Eis missing.\n", name));
    } else if (status != RecordStatus::ok && status != RecordStatus::busy) {
      report_file_trouble(status, name);
    }
    if (status != RecordStatus::ok && status != RecordStatus::busy) {
      all_there = false;
    }
  }
  return all_there;
}

bool lock_list_names(std::string contents, const std::string& user_name) {
  // An empty name would begin every line; no caller is named by nothing.
  if (user_name.empty()) {
    return false;
  }
  TextLineReader reader(std::move(contents));
  std::string line;
  while (reader.read_line(81, line)) {
    if (std::string_view(line).starts_with(user_name)) {
      return true;
    }
  }
  return false;
}

void check_lock_lists() {
  const bool tournament = visit.config.tournament_mode != 0;
  const char* list = tournament ? "lockin.dat" : "lockout.dat";
  std::string contents;
  RecordStatus status = read_text_file(list, contents);
  if (status != RecordStatus::ok) {
    // Without the list nobody can say whether this caller may play.
    door_clear_screen();
    report_file_trouble(status, list);
    set_call_end_reason("refused: no lock list");
    zap_key();
    end_visit();
  }
  const bool named = lock_list_names(std::move(contents), door_user_name);
  if (!tournament && named) {
    set_call_end_reason("refused: locked out");
    door_clear_screen();
    print_coded("^ESorry, but the Sysop has locked you out of this game.");
    print_coded("\nYou can try whining to the Sysop or maybe bribing the");
    print_coded("\nSysop to let you back on.");
    zap_key();
    end_visit();
  }
  if (tournament && !named) {
    set_call_end_reason("refused: not in the tournament");
    door_clear_screen();
    print_coded("^ESorry, but this game is currently in Tournament Mode.");
    print_coded("\n^OSend in your money to the Sysop, so you can join in the fun!");
    zap_key();
    end_visit();
  }
}

void title_screen() {
  door_clear_screen();
  print_coded("^P@a\n");
  print_coded_format("^GThis game has been running for ^P%i ^Gdays.\n", visit.config.days_running);
  print_coded("\n^PPress A Key");
  door_getch();
}

namespace {

// vrcfg.dat and the roster's count, refused (with the reason told) when the
// game must not run on them: a setting outside the editor's ranges, or a
// roster with a pilot beyond its header's count, whose slot enlisting would
// give away.
bool load_game_state() {
  RecordStatus status = read_config(visit.config);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kConfigFile);
    return false;
  }
  if (report_config_fault(visit.config)) {
    return false;
  }
  int uncounted = 0;
  PlayerRecord header;
  status = read_pilot_count(header, visit.pilot_count);
  if (status == RecordStatus::ok) {
    status = find_uncounted_pilot(uncounted);
  }
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    return false;
  }
  if (uncounted != 0) {
    report_file_trouble(RecordStatus::damaged, kPlayersFile);
    return false;
  }
  return true;
}

// Every visit writes to the game directory: the pilot, its locks, mail and
// the news. Where nothing can be written, nothing of the call could be kept.
bool game_directory_writable() {
  if (access(".", W_OK | X_OK) == 0) {
    return true;
  }
  show_trouble(
      "\n^EThe game directory can not be written (no permission, or a read-only disk),\n"
      "so nothing of this call could be saved. Please tell your SYSOP.\n");
  return false;
}

}  // namespace

void start_visit() {
  log_call_start();
  save_pilot_when_call_ends();  // its handler also tells the log why the kit ended a call
  if (door_ansi) {
    door_clear_screen();
    print_coded("^KANSI Enabled!");
  }
  door_clear_screen();
  if (!check_data_files()) {
    show_trouble(
        "\n^EERROR! ERROR! Files are missing. This game can not be played. Report this error to "
        "your SYSOP.\n");
    set_call_end_reason("refused: files missing");
    zap_key();
    // The game could not run: the BBS sees a failure, as after a door
    // configuration error.
    door_exit(1);
  }
  if (!game_directory_writable()) {
    set_call_end_reason("refused: game directory not writable");
    zap_key();
    door_exit(1);
  }
  play_ansi_screen("voidrake.ans");

  if (!load_game_state()) {
    set_call_end_reason("refused: damaged or unreadable game files");
    zap_key();
    door_exit(1);
  }
  // A transfer or a fight that a killed node left half written is completed
  // before the day's maintenance ages its pilots. busy: another node is at
  // such a step this moment, and completes the open one first.
  const RecordStatus pair_step = complete_open_pair_step();
  if (pair_step != RecordStatus::ok && pair_step != RecordStatus::busy) {
    report_file_trouble(pair_step, kPairLockFile);
    zap_key();  // the title screen would clear it before it is read
  }
  if (!daily_maintenance()) {
    zap_key();  // the title screen would clear the trouble before it is read
  }
  title_screen();
  check_lock_lists();
  enter_roster();
  log_pilot_at_play();
}
