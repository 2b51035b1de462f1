/*
 * Prints the roster lists: each clears the screen, prints its heading, reads the roster afresh and
 * hands it to a function that picks and words the lines. The on_line flags are brought up to date
 * between reading and wording, so they need not match the file. Three lists go through show_paged
 * and end with a key wait; the two rankings go through show_all and return at once.
 */
#include "game/pilot_lists.h"

#include <string>
#include <vector>

#include "door/door.h"
#include "game/file_trouble.h"
#include "game/list_rules.h"
#include "game/printer.h"
#include "records/presence.h"
#include "records/record_files.h"

namespace {

constexpr const char* kLongRule =
    "\n^P~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~";

// The roster as it stands at one moment. On trouble the caller is told and
// the list shows no lines.
std::vector<PlayerRecord> read_whole_roster() {
  std::vector<PlayerRecord> roster;
  const RecordStatus status = read_roster(roster);
  // After trouble the emptied roster still runs through the rest: no slots are asked about and the
  // loop does nothing.
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    roster.clear();
  }
  // On line is who holds his presence now: a flag left by a node that was
  // killed, or cleared by another node's maintenance, says nothing.
  const std::vector<Presence> presence = presence_of_slots(1, static_cast<int>(roster.size()));
  // Slots count from 1 and the vector from 0, so presence[i] belongs to slot i + 1. Where presence
  // cannot be told, the flag from the file stands.
  for (size_t i = 0; i < roster.size(); ++i) {
    if (presence[i] != Presence::cannot_tell) {
      roster[i].on_line = presence[i] == Presence::at_play;
    }
  }
  return roster;
}

// The first function prints a line, the second runs at a page break and moves on to a fresh line
// after the key. The last key wait comes even when the list is empty.
void show_paged(const std::vector<std::string>& lines) {
  page_lines(
      lines, [](const std::string& line) { print_coded(line); },
      [] {
        zap_key();
        door_printf("\n");
      });
  zap_key();
}

// Adds no line breaks, and the headings end without one, so the lines have to bring their own.
void show_all(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    print_coded(line);
  }
}

}  // namespace

// The roster is read after the heading is printed, so a report of file trouble appears below it.
void pilot_list() {
  door_clear_screen();
  print_coded("     ^PPilot List\n");
  print_coded("  ^KNAME                  ^MFIGHTER    ^GLEVEL    ^BEXPERIENCE    ^OSTATUS");
  print_coded(kLongRule);
  show_paged(pilot_list_lines(read_whole_roster()));
}

void online_list() {
  door_clear_screen();
  print_coded("     ^PPilots On-Line List\n");
  print_coded("^KNAME                  ^MFIGHTER    ^GLEVEL");
  print_coded(kLongRule);
  show_paged(online_list_lines(read_whole_roster()));
}

void completed_list() {
  door_clear_screen();
  print_coded("     ^PCompleted List\n");
  print_coded("^KNAME                  ^MFIGHTER    ^GCOMPLETED");
  print_coded("\n^P~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~");
  show_paged(completed_list_lines(read_whole_roster()));
}

void top_aces() {
  door_clear_screen();
  print_coded("   ^PTop Aces");
  print_coded("\n\n^KName                          Wins");
  print_coded("\n^F~~~~~~~~~~~~~~~~~~~~          ~~~~");
  show_all(top_aces_lines(read_whole_roster()));
}

// Returns without a key wait, as top_aces does, so a caller that clears the screen straight away
// would wipe the list.
void born_losers() {
  door_clear_screen();
  print_coded("   ^PBorn Losers");
  print_coded("\n\n^OName                          Losses");
  print_coded("\n^E~~~~~~~~~~~~~~~~~~~~          ~~~~~~");
  show_all(born_losers_lines(read_whole_roster()));
}
