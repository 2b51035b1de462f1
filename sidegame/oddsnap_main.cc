// oddsnap: the number-guessing side game, a door of its own that the Game
// Room starts through guess.bat. It takes its caller from the hand-over file
// the game wrote for this launch, plays for the credits of the pilot's
// record, and hands the caller back to the game. Run by a BBS as a door of
// its own, it plays only when dropfile.dat names the caller the BBS handed
// it, and only while that pilot is at play on no other node.
#include <csignal>
#include <string>

#include "door/coded_text.h"
#include "door/door.h"
#include "records/hand_over.h"
#include "records/program_options.h"
#include "records/random_number.h"
#include "records/sysop_log.h"
#include "records/text_files.h"
#include "sidegame/odds_files.h"
#include "sidegame/odds_machine.h"
#include "sidegame/odds_printer.h"
#include "sidegame/odds_seed.h"
#include "sidegame/odds_start_trouble.h"

namespace {

const char kUsage[] =
    "Usage: oddsnap CONFIG [LOCAL]\n"
    "The side game, a door of its own. The Game Room starts it through guess.bat\n"
    "with the game's own arguments; it takes its caller from the hand-over file\n"
    "the game wrote (the one VOIDRAKE_DROPFILE names, else dropfile.dat).\n"
    "  CONFIG     the node's door configuration file\n"
    "  LOCAL      (any case) a local logon: the caller is at this terminal\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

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

// A visit the kit ends by itself keeps every round already played, since
// each is saved as it ends; the log says why it ended.
void log_forced_end(DoorEndReason reason) {
  const char* why = reason == DoorEndReason::lost_carrier ? "lost carrier"
                    : reason == DoorEndReason::time_limit ? "time limit"
                    : reason == DoorEndReason::idle       ? "idle"
                                                          : "ended by the sysop";
  sysop_log(LogKind::event, std::string("visit end: ") + why);
}

// Start-up found nothing it can play with: the reason, a key, the end.
// Nothing has been written.
[[noreturn]] void refuse_visit() {
  print_odds("\n\n^PZap a Key, ^K@d");
  door_getch();
  door_exit(1);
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
  if (const int answered = answer_program_options(argc, argv, "oddsnap", kUsage); answered >= 0) {
    return answered;
  }
  // A file size limit (ulimit -f) must make a write fail, which is reported,
  // and not end the program in the middle of its writes.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::string hand_over_file = hand_over_file_name();
  // Started from the game for a local caller, the kit's local logon would
  // ask for the name the game already handed over.
  HandOver early;
  std::string early_text;
  if (read_text_file(hand_over_file, early_text) == RecordStatus::ok &&
      decode_hand_over(early_text, early) == RecordStatus::ok) {
    door_user_name = early.pilot_name;
  }
  door_init(argc, argv);
  door_program_name = "Oddsnap 1.0";
  // Seeded afresh for every visit, never from the clock: two visits of one
  // second must not share their secret numbers.
  seed_random(odds_visit_seed());
  set_sysop_log_origin("oddsnap", door_node);

  // Started as a door of its own, the program holds the pilot's presence for
  // its visit itself; started by the game, the game's node holds it already
  // for this very caller.
  const OddsStart start{hand_over_file, door_user_name, !started_by_game()};
  OddsVisit visit;
  const OddsStartTrouble trouble = load_odds_visit(start, visit);
  if (trouble != OddsStartTrouble::none) {
    door_clear_screen();
    log_odds(LogKind::trouble, print_start_trouble(trouble, hand_over_file));
    refuse_visit();
  }
  take_caller_data(visit.hand_over);
  set_printed_alias(visit.pilot.alias);

  // Every stake and payout is saved as it happens, so a visit whose end the
  // kit forces (a hang-up, the time limit) keeps all its rounds.
  door_set_end_handler(log_forced_end);
  log_odds(LogKind::event, "visit start: pilot \"" + visit.pilot.alias + "\" for \"" +
                               door_user_name + "\", " +
                               std::to_string(visit.pilot.credits_on_hand) + " credits, jackpot " +
                               std::to_string(visit.jackpot));
  play_odds_machine(visit, random_raw);
  door_set_end_handler(nullptr);  // the visit's end is logged here from now on
  log_odds(LogKind::event, "visit end: pilot \"" + visit.pilot.alias + "\", " +
                               std::to_string(visit.pilot.credits_on_hand) + " credits, jackpot " +
                               std::to_string(visit.jackpot));

  door_clear_screen();
  print_odds("^DThanks ^K@d ^Dfor playing ^P@a^D!");
  print_odds("\n\nReturning to ^PVoidrake!^D...\n");
  door_exit(0);
}
