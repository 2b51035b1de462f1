/*
 * Decides whether a call sign may be used. alias_accepted checks the text itself first, then asks
 * the caller, and only after a yes reads the roster through alias_in_use. Names are compared there
 * by the keys alias_key builds, so two that differ only in colour or case count as the same. The
 * caller's own slot, visit.current_slot, must be set beforehand, or his stored name may count as
 * taken.
 */
#include "game/alias_rules.h"

#include <vector>

#include "door/door.h"
#include "game/file_trouble.h"
#include "game/printer.h"
#include "game/visit.h"
#include "records/record_files.h"

namespace {

// An alias that is nothing but colour codes and blanks shows as nothing at all.
bool shows_something(const std::string& alias) {
  return strip_codes(alias).find_first_not_of(' ') != std::string::npos;
}

}  // namespace

std::string strip_codes(std::string_view text) {
  std::string stripped;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^') {
      // Steps over the character after the "^" as well. A "^" at the very end is dropped alone, as
      // the loop then stops: "^EJo^" gives "Jo".
      ++i;
    } else {
      stripped += text[i];
    }
  }
  return stripped;
}

std::string alias_key(std::string_view alias) {
  std::string key = strip_codes(alias);
  for (char& c : key) {
    // The cast keeps characters above 127 from reaching upper_key as negative numbers where char
    // is signed.
    c = static_cast<char>(upper_key(static_cast<unsigned char>(c)));
  }
  return key;
}

// `slot` is written only once the roster has been read; after any status but ok it still holds the
// caller's old value.
RecordStatus alias_in_use(const std::string& alias, int& slot) {
  std::vector<PlayerRecord> pilots;
  RecordStatus status = read_roster(pilots);
  if (status != RecordStatus::ok) {
    return status;
  }
  const std::string wanted = alias_key(alias);
  slot = 0;
  for (size_t i = 0; i < pilots.size(); ++i) {
    // Slots count from 1, so pilots[0] is slot 1 and 0 is free to mean that nobody has the name.
    int candidate = static_cast<int>(i) + 1;
    if (candidate != visit.current_slot && alias_key(pilots[i].alias) == wanted) {
      slot = candidate;
      break;
    }
  }
  return RecordStatus::ok;
}

bool alias_accepted(const PlayerRecord& pilot) {
  if (pilot.alias.find('@') != std::string::npos) {
    door_printf("Sorry, but @ is a Voidrake code. It can not be used in your name.");
    return false;
  }
  if (!shows_something(pilot.alias)) {
    print_coded("\n^MYour call sign can not be empty.\n");
    return false;
  }
  // The alias asked about, not @d: a pilot who renames himself keeps his
  // old call sign until the new one is accepted.
  print_coded("^P" + pilot.alias + " ^Jis what you want?");
  if (!ask_yes_no()) {
    return false;
  }
  int taken = 0;
  // An unreadable roster refuses the name too, since a duplicate can't be ruled out.
  const RecordStatus status = alias_in_use(pilot.alias, taken);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    return false;
  }
  if (taken != 0) {
    print_coded("\n^MSorry, but that name is already being used.\n");
    return false;
  }
  return true;
}
