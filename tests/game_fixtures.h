// What the session tests of the game share: a game made with the pilots a
// test needs, the local start, and the steps of a call (the logon, the title
// screens, enlisting, the prompt, going from place to place, quitting), and
// the script a test plays when a visit is a long run of keys and screens.
// The texts they wait for are in tests/menu_texts.h. The steps take any
// Conversation, so one sequence serves a caller on the local terminal and a
// caller on a socket.
//
// A key is typed only once the text printed by the wait that reads it has
// been seen: a menu prompt throws away keys typed ahead of it, so a key sent
// on the menu's heading alone may arrive before that and be lost, and the
// test would pass or fail with the machine's speed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/locked_file.h"
#include "records/records.h"
#include "tests/game_directory.h"
#include "tests/menu_texts.h"
#include "tests/session.h"

namespace session {

// The day the session tests play on; a frozen clock at this moment.
inline constexpr const char* kMonday = "2026-12-22 10:00:00";
inline constexpr RecordDate kMondayDate = {2026, 12, 22};
// The shipped door.cfg names this BBS.
inline constexpr const char* kShippedFarewell = "Returning to Voidrake Local BBS...";

// A fresh game whose day's maintenance already ran on `maintained`, so a
// start on that day runs none, with `pilots` in slots 1, 2, ... and the
// roster's count raised to hold them. A failure is reported and gives false.
bool make_game(GameDirectory& game, const std::vector<PlayerRecord>& pilots = {},
               RecordDate maintained = kMondayDate);

// `voidrake door.cfg LOCAL` in the game, the clock frozen at `clock`.
bool start_local_game(Session& s, const GameDirectory& game, std::string_view clock = kMonday);

// A Dual-Gun pilot of level 1 as enlisting leaves one, "Ace", flown by Jane
// Pilot, last on on kMondayDate.
PlayerRecord jane_as_ace();
// The same pilot flown by `bbs_name` as `alias`, with 500 credits on hand and
// 300 in the bank: one of the pilots who meet each other in a test.
PlayerRecord pilot(const std::string& bbs_name, const std::string& alias);
// Three such pilots, on today already and READY: Jane Pilot flies Ace (slot
// 1), Bob Flyer flies Bolt (2), Cy Wing flies Cy (3).
std::vector<PlayerRecord> three_pilots();

// A pilot at play on another node, as far as the game can tell: holds the
// slot's byte of the game's online.lck for as long as the object lives.
class PilotAtPlay {
 public:
  PilotAtPlay(const GameDirectory& game, int slot);
  bool held() const { return lock_.is_open(); }
  void release() { lock_.close(); }

 private:
  LockedFile lock_;
};

// Options with the clock at `faketime` (libfaketime's own forms: a frozen
// moment, or "@..." for a clock that runs); the same as setting
// SessionOptions::faketime, for the tests that kill what they start.
SessionOptions preloaded_clock(std::string_view faketime = kMonday);

// The start of a call up to the roster: "ANSI Enabled!" and the title picture
// (its CP437 full blocks shown as U+2588) for an ANSI caller, then the title
// screen with the days the game has been running.
bool pass_title(Conversation& c, bool ansi = true, int days_running = 0);
// The local logon: the name prompt, the name, then pass_title.
bool log_on_locally(Conversation& c, std::string_view name, int days_running = 0);

// A new caller's answers while enlisting.
struct Enlistment {
  std::string name;  // the caller's name as the game greets it
  std::string alias = "Ace";
  char ship = 'D';
  char gender = 'F';
  std::string enter = "\r";  // what ends the alias: CR, or CR LF from a telnet client
};
// From the roster's question to the gender question, the last one.
bool enlist_up_to_gender(Conversation& c, const Enlistment& e);
// The greeting of a new pilot once the gender is given, up to the main menu's
// first prompt.
bool greet_new_pilot(Conversation& c, std::string_view alias, int minutes = 60);
// The gender, then greet_new_pilot.
bool finish_enlistment(Conversation& c, const Enlistment& e, int minutes = 60);
bool enlist(Conversation& c, const Enlistment& e, int minutes = 60);

// Waits for a menu prompt "[TL: minutes] Pick one ALIAS =>", the wait that
// reads the next key.
bool expect_prompt(Conversation& c, std::string_view alias, int minutes = 60);
// Waits for a menu's heading, then its prompt.
bool at_menu(Conversation& c, std::string_view menu, std::string_view alias, int minutes = 60);

// A place of the game as a menu reaches it: the key typed at the menu
// before, and the heading of the place's own menu.
struct Place {
  const char* key;
  const char* menu;
};
namespace place {
// From the main menu.
inline constexpr Place camp = {"E", kRebelCamp};
// From the camp.
inline constexpr Place patrol = {"G", kSpace};
inline constexpr Place challenge = {"C", kChallengeAPilot};
inline constexpr Place larrys_bar = {"L", kLarrysBar};
inline constexpr Place bank = {"F", kBank};
inline constexpr Place scotty = {"S", kScottysMaintenance};
inline constexpr Place barracks = {"R", kBarracks};
inline constexpr Place elsewhere = {"E", kElsewhere};
// From Larry's Bar.
inline constexpr Place game_room = {"G", kGameRoom};
// L leaves the bank, the barracks, the bar, Scotty's and the challenge menu.
inline constexpr Place back_to_camp = {"L", kRebelCamp};
}  // namespace place

// At the prompt of the menu before it: the place's key, its heading and the
// prompt.
bool enter(Conversation& c, const Place& to, std::string_view alias, int minutes = 60);
// At the main menu's prompt: E, the camp's heading and its prompt.
bool go_to_camp(Conversation& c, std::string_view alias, int minutes = 60);
// A pilot on the game already today, from the local name prompt through the
// greeting's pause: log_on_locally, the greeting, its pause and a key. What
// follows is the mail waiting, if any, then the main menu.
bool log_on_today(Conversation& c, std::string_view name, std::string_view alias,
                  int days_running = 0);
// The same up to the main menu's prompt: log_on_today, then the main menu.
bool log_on_again(Conversation& c, std::string_view name, std::string_view alias,
                  int days_running = 0);
// At a menu prompt: Q, yes, the goodbye and the BBS named in the farewell.
bool quit_at_prompt(Conversation& c, std::string_view alias,
                    std::string_view farewell = kShippedFarewell);
// The main menu's heading, its prompt, and quit_at_prompt.
bool quit_from_main_menu(Conversation& c, std::string_view alias,
                         std::string_view farewell = kShippedFarewell);

// One step of a scripted visit: the keys typed (none for a first wait), then
// the texts that show they were taken, in this order.
struct Step {
  std::string keys;
  std::vector<std::string> shown;
};
using Script = std::vector<Step>;
// Types the step's keys and waits for each of its texts; a wait that fails
// is reported with the keys of the step.
bool play(Conversation& c, const Step& step);
// Plays the steps in order up to the first that fails.
bool play(Conversation& c, const Script& script);

}  // namespace session
