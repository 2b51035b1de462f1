// oddsnap: the number-guessing side game, a door of its own that the Game
// Room starts through guess.bat. It takes its caller from the hand-over file
// the game wrote for this launch, plays for the credits of the pilot's
// record, and hands the caller back to the game.
#include <csignal>
#include <ctime>

#include "door/coded_text.h"
#include "door/door.h"
#include "records/hand_over.h"
#include "records/random_number.h"
#include "records/sysop_log.h"
#include "records/text_files.h"
#include "sidegame/odds_files.h"
#include "sidegame/odds_machine.h"
#include "sidegame/odds_printer.h"

namespace {

// ---- the sysop's log: a visit's start and end, and every trouble shown ----

void log_odds(LogKind kind, std::string_view coded_text) {
  std::string text;
  expand_coded(coded_text, {},
               CodedSink{[](int) {},
                         [&text](std::string_view part) {
                           for (const char c : part) {
                             text.push_back(c == '\n' ? ' ' : c);
                           }
                         }});
  // The screen's blank lines around a message are no part of its line.
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  sysop_log(kind, first == std::string::npos ? "" : text.substr(first, last - first + 1));
}

void print_trouble(const char* coded_text) {
  print_odds(coded_text);
  log_odds(LogKind::trouble, coded_text);
}

// A visit the kit ends by itself changes nothing; the log says why.
void log_forced_end(DoorEndReason reason) {
  const char* why = reason == DoorEndReason::lost_carrier ? "lost carrier"
                    : reason == DoorEndReason::time_limit ? "time limit"
                    : reason == DoorEndReason::idle       ? "idle"
                                                          : "ended by the sysop";
  sysop_log(LogKind::event, std::string("visit end: ") + why + ", nothing saved");
}

// Start-up found nothing it can play with: the reason, a key, the end.
// Nothing has been written.
[[noreturn]] void refuse_visit(const char* message) {
  door_clear_screen();
  print_trouble(message);
  print_odds("\n\n^PZap a Key, ^K@d");
  door_getch();
  door_exit(1);
}

const char* start_trouble_text(OddsStartTrouble trouble) {
  switch (trouble) {
    case OddsStartTrouble::hand_over_missing:
      return "^EDROPFILE.DAT is missing.  Please tell your sysop.";
    case OddsStartTrouble::hand_over_short:
      return "^EDROPFILE.DAT is incomplete.  Please tell your sysop.";
    case OddsStartTrouble::config_missing:
      return "^EODDCFG.DAT is missing; the sysop must create it with oddsetup.\nPlease tell your "
             "sysop.";
    case OddsStartTrouble::config_unreadable:
      return "^EODDCFG.DAT cannot be read just now.  Please try again later.";
    case OddsStartTrouble::record_unreadable:
      return "^EYour pilot's record cannot be read from PLAYERS.DAT.  Please try again later.";
    case OddsStartTrouble::not_this_pilot:
      return "^EThe pilot in DROPFILE.DAT is not the one in PLAYERS.DAT.\nPlease tell your sysop.";
    case OddsStartTrouble::none:
      break;
  }
  return "";
}

// Takes the caller's data from the hand-over file, as the game passed it on.
void take_caller_data(const HandOver& hand_over) {
  door_user_name = hand_over.pilot_name;
  door_bbs_name = hand_over.bbs_name;
  door_sysop_name = hand_over.sysop_name;
  door_connect_speed = hand_over.connect_speed;
  door_locked_speed = hand_over.locked_speed;
  door_minutes_allowed = hand_over.minutes_allowed;
  door_irq = hand_over.irq;
  door_com_port = hand_over.com_port;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit (ulimit -f) must make a write fail, which is reported,
  // and not end the program in the middle of its writes.
  std::signal(SIGXFSZ, SIG_IGN);
  // Started from the game for a local caller, the kit's local logon would
  // ask for the name the game already handed over.
  HandOver early;
  std::string early_text;
  if (read_text_file(hand_over_file_name(), early_text) == RecordStatus::ok &&
      decode_hand_over(early_text, early) == RecordStatus::ok) {
    door_user_name = early.pilot_name;
  }
  door_init(argc, argv);
  door_program_name = "Oddsnap 1.0";
  seed_random(static_cast<uint32_t>(std::time(nullptr)));
  set_sysop_log_origin("oddsnap", door_node);

  OddsVisit visit;
  const OddsStartTrouble trouble = load_odds_visit(hand_over_file_name(), visit);
  if (trouble != OddsStartTrouble::none) {
    refuse_visit(start_trouble_text(trouble));
  }
  take_caller_data(visit.hand_over);
  set_printed_alias(visit.pilot.alias);

  const OddsPurse start{visit.jackpot_at_start, visit.pilot.credits_on_hand};
  door_set_end_handler(log_forced_end);
  log_odds(LogKind::event, "visit start: pilot \"" + visit.pilot.alias + "\" for \"" +
                               door_user_name + "\", " + std::to_string(start.credits) +
                               " credits, jackpot " + std::to_string(start.jackpot));
  const OddsPurse end = play_odds_machine(start, random_raw);
  door_set_end_handler(nullptr);  // the visit's end is logged here from now on
  log_odds(LogKind::event, "visit end: pilot \"" + visit.pilot.alias + "\", " +
                               std::to_string(end.credits) + " credits, jackpot " +
                               std::to_string(end.jackpot));

  // Shut-down: the jackpot first, then the record. A visit whose end was
  // forced by the kit never gets here and changes neither.
  const OddsSaved saved = save_odds_visit(visit, end);
  if (saved.jackpot != RecordStatus::ok) {
    print_trouble(
        "\n\n^EThe jackpot could not be saved to ODDCFG.DAT.\nThis visit's winnings and losses "
        "are lost.  Please tell your sysop.");
    print_odds("\n\n^PZap a Key, ^K@d");
    door_getch();
  } else if (saved.credits != RecordStatus::ok) {
    print_trouble(saved.credits == RecordStatus::busy
                      ? "\n\n^EYour credits could not be saved: PLAYERS.DAT is in use by another "
                        "node.\nThis visit's winnings and losses are lost."
                      : "\n\n^EYour credits could not be saved to PLAYERS.DAT.\nThis visit's "
                        "winnings and losses are lost.  Please tell your sysop.");
    print_odds("\n\n^PZap a Key, ^K@d");
    door_getch();
  }

  door_clear_screen();
  print_odds("^DThanks ^K@d ^Dfor playing ^P@a^D!");
  print_odds("\n\nReturning to ^PVoidrake!^D...\n");
  door_exit(0);
}
