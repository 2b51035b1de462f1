#include "game/external_program.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "door/door.h"
#include "game/file_trouble.h"
#include "game/menu_frame.h"
#include "game/visit.h"
#include "records/locked_file.h"
#include "records/record_files.h"

HandOver caller_hand_over(const PlayerRecord& pilot, int slot) {
  HandOver hand_over;
  hand_over.record_number = slot;
  hand_over.pilot_name = pilot.bbs_name;
  hand_over.alias = pilot.alias;
  hand_over.bbs_name = door_bbs_name;
  hand_over.sysop_name = door_sysop_name;
  hand_over.connect_speed = door_connect_speed;
  hand_over.locked_speed = door_locked_speed;
  hand_over.minutes_allowed = door_minutes_allowed;
  hand_over.irq = door_irq;
  hand_over.com_port = door_com_port;
  return hand_over;
}

namespace {

// The caller's record as the program left it. Only the day's maintenance of
// another node takes a playing pilot off line: when it ran during the program,
// the stored record holds that day's share already, so the caller is present
// again and the node takes the new date, and no later save gives the share a
// second time. Without the new settings the record in memory stays (the
// next save catches it up), and the program's changes with it.
void take_back_pilot(PlayerRecord& reloaded) {
  if (!reloaded.on_line && visit.current_pilot.on_line) {
    GameConfig config;
    const RecordStatus status = read_config(config);
    if (status != RecordStatus::ok) {
      report_file_trouble(status, kConfigFile);
      return;
    }
    visit.config = config;
    reloaded.days_absent = 0;
    reloaded.on_line = true;
  }
  visit.current_pilot = reloaded;
}

}  // namespace

bool launch_external(const std::string& command_line) {
  const std::string bytes =
      encode_hand_over(caller_hand_over(visit.current_pilot, visit.current_slot));
  const std::vector<uint8_t> contents(bytes.begin(), bytes.end());
  // Replaced whole, so a program of another node that reads it at this
  // moment sees either the old caller or the new one, never half of each.
  RecordStatus status = replace_data_file(kHandOverFile, contents);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kHandOverFile);
    return false;
  }
  // A name of its own rather than one made of the process id: nodes on
  // several machines or in containers that share the directory have the
  // same ids.
  std::string own_file;
  status = write_unique_file(kOwnHandOverPrefix, kOwnHandOverSuffix, contents.data(),
                             contents.size(), own_file);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, std::string(kOwnHandOverPrefix) + "XXXXXX" + kOwnHandOverSuffix);
    return false;
  }
  status = write_current_pilot(visit.current_pilot);
  std::error_code ignored;
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    std::filesystem::remove(own_file, ignored);
    return false;
  }
  const std::filesystem::path own_path = std::filesystem::absolute(own_file, ignored);
  setenv(kHandOverVariable, own_path.c_str(), 1);
  door_run_command(command_line);
  unsetenv(kHandOverVariable);
  std::filesystem::remove(own_file, ignored);

  PlayerRecord reloaded;
  status = read_pilot(visit.current_slot, reloaded);
  if (status == RecordStatus::ok) {
    // A slot that holds another pilot now (the game was reset or the SYSOP
    // moved the pilot while the program ran) is not taken over: the record
    // in memory stays, and the next save, finding the slot not the caller's,
    // ends the visit writing nothing.
    if (reloaded.bbs_name == visit.current_pilot.bbs_name) {
      take_back_pilot(reloaded);
    }
  } else {
    // The record in memory is the one saved before the run; it goes out
    // again at the next prompt.
    report_file_trouble(status, kPlayersFile);
  }
  return true;
}
