/*
 * Finds pilots by reading the whole roster anew and walking it from the first record. Slots are
 * the index plus one, which leaves 0 free to mean that nobody was found. The search by BBS name
 * compares exactly, while the prompt compares aliases through alias_key and lets the caller
 * confirm each match.
 */
#include "game/roster_search.h"

#include <string_view>
#include <vector>

#include "door/door.h"
#include "game/alias_rules.h"
#include "game/file_trouble.h"
#include "game/printer.h"
#include "game/visit.h"
#include "records/record_files.h"

RecordStatus find_pilot_by_bbs_name(const std::string& name, int& slot) {
  std::vector<PlayerRecord> pilots;
  RecordStatus status = read_roster(pilots);
  if (status != RecordStatus::ok) {
    return status;
  }
  visit.pilot_count = static_cast<int>(pilots.size());
  slot = 0;
  for (size_t i = 0; i < pilots.size(); ++i) {
    if (pilots[i].bbs_name == name) {
      slot = static_cast<int>(i) + 1;
      break;
    }
  }
  return RecordStatus::ok;
}

std::optional<FoundPilot> find_pilot_prompt() {
  print_coded("\n^JWhat is the name of the pilot?\n");
  const std::string wanted = alias_key(door_gets(21));
  std::vector<PlayerRecord> pilots;
  RecordStatus status = read_roster(pilots);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    return std::nullopt;
  }
  for (size_t i = 0; i < pilots.size(); ++i) {
    const PlayerRecord& pilot = pilots[i];
    if (pilot.alias == visit.current_pilot.alias) {
      continue;  // never offer the caller his own pilot
    }
    // Both sides go through alias_key, so they are compared in the same form. An empty key begins
    // every alias, and then each other pilot is offered in turn.
    if (!std::string_view(alias_key(pilot.alias)).starts_with(wanted)) {
      continue;
    }
    print_coded("\n^JDo you mean ^K@f^J?", PrintNames{pilot.alias, ""});
    if (ask_yes_no()) {
      return FoundPilot{static_cast<int>(i) + 1, pilot};
    }
  }
  return std::nullopt;
}
