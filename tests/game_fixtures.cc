/*
 * Prepares games with known pilots and walks a Conversation through the screens of a call.
 * make_game and the pilot builders settle what is on disk, start_local_game starts the program on
 * it, and the step functions wait for text, type keys and return false at the first wait that
 * fails. Larger steps chain smaller ones: log_on_again goes through log_on_today, log_on_locally
 * and pass_title before it waits for the main menu. A step therefore has to start at the screen
 * where the one before it ended.
 */
#include "tests/game_fixtures.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "gtest/gtest.h"

namespace session {

bool make_game(GameDirectory& game, const std::vector<PlayerRecord>& pilots,
               RecordDate maintained) {
  // ADD_FAILURE records a failure without leaving the function, so the branches here also return
  // false and the caller must check it.
  if (!game.create()) {
    ADD_FAILURE() << game.error();
    return false;
  }
  std::optional<GameConfig> config = game.read_config();
  if (!config.has_value()) {
    ADD_FAILURE() << "vrcfg.dat of the new game cannot be read";
    return false;
  }
  config->last_maintenance = maintained;
  if (!game.write_config(*config)) {
    ADD_FAILURE() << "cannot write vrcfg.dat";
    return false;
  }
  if (pilots.empty()) {
    return true;
  }
  for (size_t i = 0; i < pilots.size(); ++i) {
    // Slot 0 is the header, so pilots[0] goes to slot 1 and pilots[2] to slot 3.
    if (!game.write_pilot(static_cast<int>(i) + 1, pilots[i])) {
      ADD_FAILURE() << "cannot write pilot slot " << i + 1;
      return false;
    }
  }
  // The header is read as a whole record, changed in one field and written back. The count can
  // rise but not fall: with three pilots, a header saying 1 becomes 3 and one saying 5 stays 5.
  std::optional<PlayerRecord> header = game.read_pilot(0);
  if (!header.has_value()) {
    ADD_FAILURE() << "players.dat of the new game has no header";
    return false;
  }
  // The header keeps the pilot count in the place of `accuracy`.
  header->accuracy = std::max<int16_t>(header->accuracy, static_cast<int16_t>(pilots.size()));
  if (!game.write_pilot(0, *header)) {
    ADD_FAILURE() << "cannot write the roster's header";
    return false;
  }
  return true;
}

bool start_local_game(Session& s, const GameDirectory& game, std::string_view clock) {
  SessionOptions options;
  options.faketime = std::string(clock);
  return s.start(game.path(), {voidrake_path(), "door.cfg", "LOCAL"}, options);
}

PlayerRecord jane_as_ace() {
  // Fields not set below keep what blank_pilot() gave them. What is left equals the maximum for
  // shields (9 of 9) and torpedoes (2 of 2), so the pilot starts undamaged and fully loaded.
  PlayerRecord pilot = blank_pilot();
  pilot.bbs_name = "Jane Pilot";
  pilot.alias = "Ace";
  pilot.level = 1;
  pilot.gender = 1;
  pilot.ship_type = kDualGun;
  pilot.credits_on_hand = 500;
  pilot.player_fights_left = 3;
  pilot.space_fights_left = 25;
  pilot.shields_max = 9;
  pilot.shields_left = 9;
  pilot.weapon_strength = 6;
  pilot.accuracy = 10;
  pilot.evasiveness = 5;
  pilot.shield_integrity = 7;
  pilot.torpedo_max = 2;
  pilot.torpedos_left = 2;
  pilot.weapon = 1;
  pilot.weapon_name = "Laser";
  pilot.shield = 1;
  pilot.shield_name = "Shield Level 1";
  // This is the day of the kMonday clock; a test that plays on another day has to change it if the
  // pilot should count as on today.
  pilot.last_on = kMondayDate;
  return pilot;
}

PlayerRecord pilot(const std::string& bbs_name, const std::string& alias) {
  PlayerRecord p = jane_as_ace();
  p.bbs_name = bbs_name;
  p.alias = alias;
  p.credits_on_hand = 500;
  p.credits_in_bank = 300;
  return p;
}

std::vector<PlayerRecord> three_pilots() {
  return {pilot("Jane Pilot", "Ace"), pilot("Bob Flyer", "Bolt"), pilot("Cy Wing", "Cy")};
}

SessionOptions preloaded_clock(std::string_view faketime) {
  SessionOptions options;
  options.faketime = std::string(faketime);
  return options;
}

bool pass_title(Conversation& c, bool ansi, int days_running) {
  if (ansi) {
    if (!c.expect("ANSI Enabled!") || !c.expect("\u2588") || !c.expect(kZapAKey)) {
      return false;
    }
    c.type(" ");
  }
  const std::string running =
      "This game has been running for " + std::to_string(days_running) + " days.";
  // The title and the days line are awaited as one text, so a days_running that differs from the
  // game's own count fails here.
  if (!c.expect("Voidrake 1.0\n" + running) || !c.expect(kPressAKey)) {
    return false;
  }
  c.type(" ");
  return true;
}

bool log_on_locally(Conversation& c, std::string_view name, int days_running) {
  if (!c.expect(kNamePrompt)) {
    return false;
  }
  c.type_line(name);
  // The local logon is taken to be an ANSI one, so the title picture and its pause are expected.
  return pass_title(c, true, days_running);
}

bool enlist_up_to_gender(Conversation& c, const Enlistment& e) {
  SCOPED_TRACE(e.name);
  if (!c.expect(kBecomeAPilot)) {
    return false;
  }
  c.type("Y");
  if (!c.expect("Welcome to Voidrake 1.0, " + e.name + "!") || !c.expect(kAliasQuestion)) {
    return false;
  }
  c.type(e.alias);
  c.type(e.enter);
  if (!c.expect(is_what_you_want(e.alias))) {
    return false;
  }
  c.type("Y");
  if (!c.expect("(Pick your ship " + e.alias + ")=>")) {
    return false;
  }
  c.type(std::string(1, e.ship));
  return c.expect(kGenderQuestion);
}

bool greet_new_pilot(Conversation& c, std::string_view alias, int minutes) {
  const std::string name(alias);
  if (!c.expect("You have not been on in 1 days " + name + ".") || !c.expect(zap_a_key(name))) {
    return false;
  }
  c.type(" ");
  return expect_prompt(c, alias, minutes);
}

bool finish_enlistment(Conversation& c, const Enlistment& e, int minutes) {
  SCOPED_TRACE(e.name);
  c.type(std::string(1, e.gender));
  return greet_new_pilot(c, e.alias, minutes);
}

bool enlist(Conversation& c, const Enlistment& e, int minutes) {
  return enlist_up_to_gender(c, e) && finish_enlistment(c, e, minutes);
}

bool expect_prompt(Conversation& c, std::string_view alias, int minutes) {
  return c.expect(prompt(alias, minutes));
}

bool at_menu(Conversation& c, std::string_view menu, std::string_view alias, int minutes) {
  return c.expect(menu) && expect_prompt(c, alias, minutes);
}

bool enter(Conversation& c, const Place& to, std::string_view alias, int minutes) {
  // Nothing is awaited before the key, so the caller must already have seen the prompt of the menu
  // it leaves.
  c.type(to.key);
  return at_menu(c, to.menu, alias, minutes);
}

bool go_to_camp(Conversation& c, std::string_view alias, int minutes) {
  return enter(c, place::camp, alias, minutes);
}

bool log_on_today(Conversation& c, std::string_view name, std::string_view alias,
                  int days_running) {
  if (!log_on_locally(c, name, days_running) || !c.expect(on_today(alias)) ||
      !c.expect(zap_a_key(alias))) {
    return false;
  }
  c.type(" ");
  return true;
}

bool log_on_again(Conversation& c, std::string_view name, std::string_view alias,
                  int days_running) {
  // at_menu runs with its default of 60 minutes here. A test whose prompt shows another time has
  // to call log_on_today and then at_menu with its own figure.
  return log_on_today(c, name, alias, days_running) && at_menu(c, kMainMenu, alias);
}

bool play(Conversation& c, const Step& step) {
  if (!step.keys.empty()) {
    c.type(step.keys);
  }
  for (const std::string& text : step.shown) {
    if (!c.expect(text)) {
      ADD_FAILURE() << "after the keys \"" << step.keys << "\", \"" << text << "\" never came";
      return false;
    }
  }
  return true;
}

bool play(Conversation& c, const Script& script) {
  for (size_t i = 0; i < script.size(); ++i) {
    // The trace lasts for one pass of the loop, so a failure inside play names just the step it
    // happened in, counted from 1: script[0] is step 1.
    SCOPED_TRACE("step " + std::to_string(i + 1) + " of the script");
    if (!play(c, script[i])) {
      return false;
    }
  }
  return true;
}

bool quit_at_prompt(Conversation& c, std::string_view alias, std::string_view farewell) {
  // Q is typed without a wait, so the menu prompt must have been seen already; quit_from_main_menu
  // does that wait first.
  c.type("Q");
  if (!c.expect(kQuitQuestion)) {
    return false;
  }
  c.type("Y");
  return c.expect(thanks_for_playing(alias)) && c.expect(farewell);
}

bool quit_from_main_menu(Conversation& c, std::string_view alias, std::string_view farewell) {
  return at_menu(c, kMainMenu, alias) && quit_at_prompt(c, alias, farewell);
}

PilotAtPlay::PilotAtPlay(const GameDirectory& game, int slot) {
  // The last two arguments pick the range to lock, one byte at the slot's own offset, so pilots in
  // different slots do not collide. O_CREAT covers a game that has no online.lck yet. A failure is
  // reported but the object is still constructed, so a test that depends on the lock should ask
  // held().
  if (lock_.open(game.file_path("online.lck"), O_RDWR | O_CREAT, LockMode::exclusive, slot, 1) !=
      RecordStatus::ok) {
    ADD_FAILURE() << "slot " << slot << "'s presence cannot be held";
  }
}

}  // namespace session
