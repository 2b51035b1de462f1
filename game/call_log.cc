/*
 * Turns moments of a call into one-line entries for sysop_log. log_call_start writes the first
 * line and registers log_call_end with std::atexit, so the closing line is built at exit from
 * state gathered meanwhile: at_play, end_reason and the door and visit globals. Text with colour
 * codes or macros passes through plain_text first, which keeps each entry on one line.
 */
#include "game/call_log.h"

#include <cstdlib>

#include "game/printer.h"
#include "game/visit.h"
#include "records/sysop_log.h"

namespace {

bool at_play = false;
// Only the pointer is kept and it is read at exit, so the string must live that long, as the
// literals in log_door_end do.
const char* end_reason = nullptr;
bool end_logged = false;

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

void log_call_end() {
  if (end_logged) {
    return;
  }
  end_logged = true;
  // A named reason wins even before play; at_play decides only when none was given.
  const char* reason = end_reason != nullptr ? end_reason : at_play ? "quit" : "ended before play";
  std::string line = "call end: caller " + quoted(door_user_name);
  if (at_play) {
    line += ", pilot " + quoted(plain_text(visit.current_pilot.alias));
  }
  line += ", " + std::to_string(door_time_on()) + " min, " + reason;
  sysop_log(LogKind::event, line);
}

}  // namespace

void log_call_start() {
  set_sysop_log_origin("voidrake", door_node);
  std::string line = "call start: caller " + quoted(door_user_name);
  line += door_local ? ", local" : ", " + std::to_string(door_connect_speed) + " bps";
  sysop_log(LogKind::event, line);
  // Handlers run in reverse order of registration, so globals constructed before this call still
  // exist when log_call_end reads them.
  std::atexit(log_call_end);
  door_set_end_handler(log_door_end);
}

void log_door_end(DoorEndReason reason) {
  switch (reason) {
    case DoorEndReason::lost_carrier:
      set_call_end_reason("lost carrier");
      return;
    case DoorEndReason::time_limit:
      set_call_end_reason("time limit");
      return;
    case DoorEndReason::idle:
      set_call_end_reason("idle");
      return;
    case DoorEndReason::sysop:
      set_call_end_reason("ended by the sysop");
      return;
  }
}

void log_pilot_at_play() {
  at_play = true;
  sysop_log(LogKind::event, "pilot at play: " + quoted(plain_text(visit.current_pilot.alias)) +
                                " (slot " + std::to_string(visit.current_slot) + ") for " +
                                quoted(door_user_name));
}

void set_call_end_reason(const char* reason) {
  end_reason = reason;
}

std::string plain_text(std::string_view coded_text) {
  std::string text;
  const std::array<CodedMacro, 5> macros = game_macros();
  expand_coded(coded_text, macros,
               CodedSink{[](int) {}, [&text](std::string_view part) { text.append(part); }});
  // Leading blanks are dropped and each run becomes one space: " Ace\r\n  Bob\n" gives "Ace Bob ",
  // and the last loop trims the end.
  std::string joined;
  for (const char c : text) {
    const bool space = c == '\n' || c == '\r' || c == ' ';
    if (space) {
      if (!joined.empty() && joined.back() != ' ') {
        joined.push_back(' ');
      }
    } else {
      joined.push_back(c);
    }
  }
  while (!joined.empty() && joined.back() == ' ') {
    joined.pop_back();
  }
  return joined;
}

void log_trouble(std::string_view coded_text) {
  sysop_log(LogKind::trouble, plain_text(coded_text));
}
