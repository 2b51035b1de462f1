/*
 * Puts a start-up trouble on the caller's screen and returns its text for the log. The troubles
 * fall into two groups, told apart by is_hand_over_trouble: those with a fixed message, which
 * brings its own colour code, and those whose message is the hand-over file's name followed by a
 * tail. A new trouble therefore needs its text in the table of its group, and a hand-over trouble
 * must be listed in the test as well.
 */
#include "sidegame/odds_start_trouble.h"

#include "door/door.h"
#include "sidegame/odds_printer.h"

namespace {

// The hand-over file as the messages name it: "DROPFILE.DAT", or the
// launch's own file by its name.
std::string shown_file_name(const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name is kept whole;
  // "/bbs/node1/dropfile.dat" is cut to "dropfile.dat".
  std::string name = path.substr(path.rfind('/') + 1);
  for (char& c : name) {
    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return name;
}

// The troubles of the hand-over file, which name it: what follows the name.
const char* hand_over_trouble_text(OddsStartTrouble trouble) {
  switch (trouble) {
    case OddsStartTrouble::hand_over_missing:
      return " is missing.  Please tell your sysop.";
    case OddsStartTrouble::hand_over_not_plain:
      return " is not a plain file.  Please tell your sysop.";
    case OddsStartTrouble::hand_over_busy:
      return " cannot be read just now.  Please try again later.";
    case OddsStartTrouble::hand_over_short:
      return " is incomplete.  Please tell your sysop.";
    case OddsStartTrouble::another_caller:
      return " was written for another caller.\nPlease play Oddsnap from the Game Room of "
             "Voidrake.";
    // hand_over_unreadable has no case of its own and takes this general text.
    default:
      return " cannot be read.  Please tell your sysop.";
  }
}

// Every other trouble of start-up.
const char* start_trouble_text(OddsStartTrouble trouble) {
  switch (trouble) {
    case OddsStartTrouble::config_missing:
      return "^EODDCFG.DAT is missing; the sysop must create it with oddsetup.\nPlease tell your "
             "sysop.";
    case OddsStartTrouble::config_damaged:
      return "^EODDCFG.DAT is damaged.  Please tell your sysop.";
    case OddsStartTrouble::config_not_plain:
      return "^EODDCFG.DAT is not a plain file.  Please tell your sysop.";
    case OddsStartTrouble::config_busy:
      return "^EODDCFG.DAT cannot be read just now.  Please try again later.";
    case OddsStartTrouble::config_unreadable:
      return "^EODDCFG.DAT cannot be read.  Please tell your sysop.";
    case OddsStartTrouble::players_missing:
      return "^EPLAYERS.DAT is missing.  Please tell your sysop.";
    case OddsStartTrouble::players_not_plain:
      return "^EPLAYERS.DAT is not a plain file.  Please tell your sysop.";
    case OddsStartTrouble::record_busy:
      return "^EYour pilot's record cannot be read from PLAYERS.DAT just now.\nPlease try again "
             "later.";
    case OddsStartTrouble::record_unreadable:
      return "^EYour pilot's record cannot be read from PLAYERS.DAT.  Please tell your sysop.";
    case OddsStartTrouble::not_this_pilot:
      return "^EThe pilot in DROPFILE.DAT is not the one in PLAYERS.DAT.\nPlease tell your sysop.";
    case OddsStartTrouble::flying_elsewhere:
      return "^EYour pilot is flying on another node right now.  Please call again when that\n"
             "visit is over.";
    // A hand-over trouble that is_hand_over_trouble fails to list would end here, and the caller
    // would see an empty message.
    default:
      return "";
  }
}

bool is_hand_over_trouble(OddsStartTrouble trouble) {
  switch (trouble) {
    case OddsStartTrouble::hand_over_missing:
    case OddsStartTrouble::hand_over_not_plain:
    case OddsStartTrouble::hand_over_busy:
    case OddsStartTrouble::hand_over_unreadable:
    case OddsStartTrouble::hand_over_short:
    case OddsStartTrouble::another_caller:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string print_start_trouble(OddsStartTrouble trouble, const std::string& hand_over_file) {
  if (!is_hand_over_trouble(trouble)) {
    print_odds(start_trouble_text(trouble));
    // The text goes back with its ^E and line breaks still in it; log_odds in the main program
    // expands the codes and turns the breaks into spaces.
    return start_trouble_text(trouble);
  }
  // The file's name is shown as it stands, never read for colour codes.
  const std::string name = shown_file_name(hand_over_file);
  // The tails hold no colour code, so the colour is set before the name; the returned text leaves
  // it out.
  print_odds("^E");
  door_puts(name);
  print_odds(hand_over_trouble_text(trouble));
  return name + hand_over_trouble_text(trouble);
}
