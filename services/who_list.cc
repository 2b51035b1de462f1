/*
 * Gathers the pilots at play and words the result for the console. who_is_on loads the roster,
 * then asks for the presence of each slot that holds a pilot; who_report turns what it returns
 * into text and reads no file itself. A roster that fails to load ends the work before any
 * presence is asked.
 */
#include "services/who_list.h"

#include <cstdio>

#include "door/coded_text.h"
#include "records/presence.h"
#include "records/record_files.h"
#include "records/sysop_log.h"

namespace {

std::string shown(const std::string& coded) {
  std::string text;
  // The int callback drops the colour codes and the other joins the text between them: ^KAce gives
  // Ace.
  expand_coded(coded, {},
               CodedSink{[](int) {}, [&text](std::string_view part) { text.append(part); }});
  return log_safe(text);
}

const char* roster_trouble(RecordStatus status) {
  switch (status) {
    case RecordStatus::missing:
      return "players.dat is missing: this is no game directory, or it has no pilots yet.";
    case RecordStatus::busy:
      return "players.dat is busy on another node; try again in a moment.";
    case RecordStatus::denied:
      return "players.dat may not be read (no permission).";
    default:
      return "players.dat could not be read.";
  }
}

}  // namespace

WhoIsOn who_is_on() {
  WhoIsOn who;
  std::vector<PlayerRecord> pilots;
  who.roster = read_roster(pilots);
  if (who.roster != RecordStatus::ok) {
    return who;
  }
  for (size_t index = 0; index < pilots.size(); ++index) {
    const PlayerRecord& pilot = pilots[index];
    if (!holds_pilot(pilot)) {
      continue;
    }
    ++who.pilot_count;
    // Empty slots keep their place in pilots, so the number comes from index and not from
    // pilot_count: index 3 is slot 4 even when slot 2 is empty.
    const int slot = static_cast<int>(index) + 1;
    const Presence presence = presence_of(slot);
    if (presence == Presence::cannot_tell) {
      who.cannot_tell = true;
    } else if (presence == Presence::at_play) {
      who.at_play.push_back({slot, shown(pilot.alias), log_safe(pilot.bbs_name)});
    }
  }
  return who;
}

std::string who_report(const WhoIsOn& who) {
  if (who.roster != RecordStatus::ok) {
    return std::string(roster_trouble(who.roster)) + "\n";
  }
  // Must come before the empty check: slots that could not be asked leave at_play short or empty,
  // which would read as nobody at play.
  if (who.cannot_tell) {
    return "online.lck cannot be asked (no permission, or it is not a plain file).\n";
  }
  char line[160];
  std::string report;
  if (who.at_play.empty()) {
    std::snprintf(line, sizeof line, "Nobody is at play (%d %s on the roster).\n", who.pilot_count,
                  who.pilot_count == 1 ? "pilot" : "pilots");
    return line;
  }
  std::snprintf(line, sizeof line, "%zu of %d %s at play:\n", who.at_play.size(), who.pilot_count,
                who.pilot_count == 1 ? "pilot" : "pilots");
  report += line;
  report += "Slot  Pilot                 Caller\n";
  for (const PilotOnLine& pilot : who.at_play) {
    std::snprintf(line, sizeof line, "%4d  %-20s  %s\n", pilot.slot, pilot.alias.c_str(),
                  pilot.bbs_name.c_str());
    report += line;
  }
  return report;
}
