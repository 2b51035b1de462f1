// External programs as a caller meets them, through Elsewhere (the camp's
// hidden E; the Game Room lists games.dat with the same code): the listing
// and its limits, the hand-over files byte for byte for a local and a remote
// caller, the record saved before the run and read again after it, and two
// nodes launching at the same moment.
//
// The programs are small shell scripts of the test, run by the game's
// /bin/sh in the game directory.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::at_menu;
using session::Conversation;
using session::enter;
using session::expect_prompt;
using session::GameDirectory;
using session::go_to_camp;
using session::jane_as_ace;
using session::kElsewhere;
using session::kGameRoom;
using session::kLarrysBar;
using session::kMainMenu;
using session::kMonday;
using session::kRebelCamp;
using session::log_on_locally;
using session::make_game;
using session::Session;
using session::SessionOptions;
using session::start_local_game;
using session::zap_a_key;
using ::testing::HasSubstr;
using ::testing::Not;
namespace place = session::place;

// From the title screens of a returning pilot to the camp's prompt.
bool enter_camp_from_title(Conversation& c, const std::string& alias, int minutes = 60) {
  if (!c.expect(zap_a_key(alias))) {
    return false;
  }
  c.type(" ");
  return at_menu(c, kMainMenu, alias, minutes) && go_to_camp(c, alias, minutes);
}

// E at the camp; `listing` is what must follow the header, up to the way out.
bool enter_elsewhere(Conversation& c, const std::string& alias, int minutes = 60,
                     const std::string& listing = "\n  (Q)uit\n") {
  c.type("E");
  return c.expect(
             "Elsewhere...\n~~~~~~~~~~~~~~~~~~\n"
             "You leave the Rebel Camp, looking for new and exciting things to do.\n") &&
         c.expect(listing) && at_menu(c, kElsewhere, alias, minutes);
}

// L at the camp and G at the bar; `listing` must follow the Game Room's
// header, up to the way out.
bool enter_game_room(Conversation& c, const std::string& alias, const std::string& listing = "") {
  if (!enter(c, place::larrys_bar, alias)) {
    return false;
  }
  c.type("G");
  return c.expect(
             "Game Room\n~~~~~~~~~~~~~~~\n"
             "You walk into the game room and look for something to play.\n" +
             listing) &&
         at_menu(c, kGameRoom, alias);
}

// From the Game Room's prompt back through the bar to the camp, and out.
bool leave_game_room_and_quit(Conversation& c, const std::string& alias) {
  c.type("Q");
  return at_menu(c, kLarrysBar, alias) && enter(c, place::back_to_camp, alias) &&
         session::quit_at_prompt(c, alias);
}

// else.dat of `count` entries "Place N" running "touch ran.N", with entry 9 named
// `ninth` and running `ninth_command`.
std::string else_dat(int count, const std::string& ninth, const std::string& ninth_command) {
  std::string text;
  for (int entry = 1; entry <= count; ++entry) {
    if (entry == 9) {
      text += ninth + "\r\n" + ninth_command + "\r\n";
    } else {
      text += "Place " + std::to_string(entry) + "\r\ntouch ran." + std::to_string(entry) + "\r\n";
    }
  }
  return text;
}

TEST(ExternalProgramSessionTest, ElsewhereListsNineAndRunsOneWithTheCallerHandedOver) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game, {jane_as_ace()}));
  // The program keeps what it was handed, notes which hand-over files exist
  // while it runs, and gives the pilot 12345 credits on hand (offset 56 of
  // slot 1) the way the side game rewrites a record.
  ASSERT_TRUE(game.write_file("visit.sh",
                              "cp \"$VOIDRAKE_DROPFILE\" handed.dat\n"
                              "ls dropfile.*.dat > present.txt\n"
                              "printf '\\071\\060\\000\\000' | "
                              "dd of=players.dat bs=1 seek=204 conv=notrunc 2>/dev/null\n"));
  const std::string ninth = "^KThe " + std::string(48, 'x') + " Club";  // 59 characters
  ASSERT_EQ(ninth.size(), 59u);

  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(enter_camp_from_title(s, "Ace"));

  // No else.dat: only the way out. The count stays what it was on entry, so
  // an else.dat written meanwhile runs nothing until the pilot comes again.
  ASSERT_TRUE(enter_elsewhere(s, "Ace"));
  ASSERT_TRUE(game.write_file("else.dat", else_dat(12, ninth, "sh visit.sh")));
  s.type("1");
  ASSERT_TRUE(at_menu(s, kElsewhere, "Ace"));
  s.type("Q");
  ASSERT_TRUE(at_menu(s, kRebelCamp, "Ace"));
  EXPECT_FALSE(game.has_file("ran.1"));

  // Twelve entries: nine are listed and can be chosen.
  std::string nine;
  for (int entry = 1; entry <= 8; ++entry) {
    nine += "\n  (" + std::to_string(entry) + ") Place " + std::to_string(entry) + "\n";
  }
  nine += "\n  (9) The " + std::string(48, 'x') + " Club\n\n  (Q)uit\n";
  ASSERT_TRUE(enter_elsewhere(s, "Ace", 60, nine));
  s.type("0");
  ASSERT_TRUE(at_menu(s, kElsewhere, "Ace"));
  s.type("?");
  ASSERT_TRUE(s.expect("(9) The"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  EXPECT_FALSE(game.has_file("handed.dat"));
  s.type("9");
  ASSERT_TRUE(s.expect("Elsewhere..."));  // listed again once it has returned
  ASSERT_TRUE(at_menu(s, kElsewhere, "Ace"));
  s.type("Q");
  ASSERT_TRUE(at_menu(s, kRebelCamp, "Ace"));
  s.type("V");
  ASSERT_TRUE(s.expect("  Credits on Hand: 12345"));  // the record was read again
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  ASSERT_TRUE(session::quit_at_prompt(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);

  // A local logon: speed 0 and port 0; the shipped door.cfg's BBS, sysop and
  // locked speed 0; the local logon's 60 minutes.
  const std::string expected =
      "1\r\nJane Pilot\r\nAce\r\nVoidrake Local BBS\r\nThe Sysop\r\n0\r\n0\r\n60\r\n0\r\n0";
  EXPECT_EQ(game.read_file("dropfile.dat"), expected);
  EXPECT_EQ(game.read_file("handed.dat"), expected);
  // The launch's own file was there during the run, and only that one; it is
  // gone after it.
  std::string own = game.read_file("present.txt");
  EXPECT_THAT(own, ::testing::MatchesRegex("dropfile\\.[A-Za-z0-9]{6}\\.dat\n"));
  own.pop_back();
  EXPECT_FALSE(game.has_file(own));
  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->credits_on_hand, 12345);
}

TEST(ExternalProgramSessionTest, TheGameRoomRunsAGamesEntryAndTheChangedRecordStays) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game, {jane_as_ace()}));
  // A game that leaves the pilot 12345 credits on hand, as the side game
  // rewrites the record it was handed.
  ASSERT_TRUE(game.write_file("win.sh",
                              "printf '\\071\\060\\000\\000' | "
                              "dd of=players.dat bs=1 seek=204 conv=notrunc 2>/dev/null\n"));
  ASSERT_TRUE(game.write_file("games.dat", "^KLucky ^PSeven\r\nsh win.sh\r\n"));
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(enter_camp_from_title(s, "Ace"));
  ASSERT_TRUE(enter_game_room(s, "Ace", "\n  (1) Lucky Seven\n\n  (Q)uit\n"));
  s.type("1");
  ASSERT_TRUE(s.expect("(1) Lucky Seven"));  // listed again once it has returned
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  ASSERT_TRUE(leave_game_room_and_quit(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);
  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->credits_on_hand, 12345);
}

// A game directory whose path holds a ':' (which PATH cannot carry): its
// own programs are still found by their bare names, by the command the Game
// Room runs and by the programs it starts, and every other command is found
// on PATH as always.
TEST(ExternalProgramSessionTest, AGameDirectoryWithAColonInItsPathRunsItsOwnPrograms) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game, {jane_as_ace()}));
  const std::string node = "bbs:node1";
  ASSERT_TRUE(game.make_directory(node));
  namespace fs = std::filesystem;
  for (const fs::directory_entry& entry : fs::directory_iterator(game.path())) {
    if (entry.is_regular_file()) {
      fs::copy_file(entry.path(), fs::path(game.file_path(node)) / entry.path().filename());
    }
  }
  ASSERT_TRUE(game.write_file(node + "/games.dat", "Own Game\r\nown.sh\r\n"));
  ASSERT_TRUE(game.write_file(node + "/own.sh", "#!/bin/sh\nhelper.sh\n"));
  ASSERT_TRUE(game.write_file(node + "/helper.sh", "#!/bin/sh\ntouch ran.txt\n"));
  for (const char* script : {"/own.sh", "/helper.sh"}) {
    fs::permissions(game.file_path(node + script), fs::perms::owner_exec, fs::perm_options::add);
  }
  SessionOptions options;
  options.faketime = kMonday;
  Session s;
  ASSERT_TRUE(
      s.start(game.file_path(node), {session::voidrake_path(), "door.cfg", "LOCAL"}, options));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(enter_camp_from_title(s, "Ace"));
  ASSERT_TRUE(enter_game_room(s, "Ace", "\n  (1) Own Game\n\n  (Q)uit\n"));
  s.type("1");
  ASSERT_TRUE(s.expect("(1) Own Game"));  // listed again once it has returned
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  ASSERT_TRUE(leave_game_room_and_quit(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(s.output().find("not found"), std::string::npos);
  EXPECT_TRUE(game.has_file(node + "/ran.txt"));
}

// The game was reset while the program ran and the freed slot went to another
// caller: the record read again after the run is his, so the visit ends as at
// any save into a slot that is no longer the caller's, and his pilot stays
// as he left it.
TEST(ExternalProgramSessionTest, ASlotGivenToAnotherPilotDuringTheRunIsNotTakenOver) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game, {jane_as_ace()}));
  const std::string janes_roster = game.read_file("players.dat");
  PlayerRecord bob = jane_as_ace();
  bob.bbs_name = "Bob Caller";
  bob.alias = "Bolt";
  bob.credits_on_hand = 777;
  ASSERT_TRUE(game.write_pilot(1, bob));
  const std::string bobs_roster = game.read_file("players.dat");
  ASSERT_TRUE(game.write_file("players.dat", janes_roster));
  ASSERT_TRUE(game.write_file("bob.dat", bobs_roster));
  ASSERT_TRUE(game.write_file("games.dat", "Reset Meanwhile\r\ncp bob.dat players.dat\r\n"));
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(enter_camp_from_title(s, "Ace"));
  ASSERT_TRUE(enter_game_room(s, "Ace"));
  s.type("1");
  ASSERT_TRUE(
      s.expect("Your pilot is no longer in its place on the pilot roster: the game was reset,\n"
               "or the SYSOP moved or deleted it. Nothing was saved."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect("Thanks Ace for playing"));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("players.dat"), bobs_roster);
}

// Another node runs the next day's maintenance while the program runs: the
// record read back holds that day's share, which the caller keeps once, and
// he is still on line for the rest of his visit.
TEST(ExternalProgramSessionTest, AMaintenanceDuringTheRunGivesTheDayOnceAndKeepsThePilotOnLine) {
  GameDirectory game;
  PlayerRecord jane = jane_as_ace();
  jane.credits_in_bank = 1000;
  ASSERT_TRUE(make_game(game, {jane}));
  const std::optional<GameConfig> monday = game.read_config();
  ASSERT_TRUE(monday.has_value());
  ASSERT_GT(monday->interest_rate, 0);
  const std::string mondays_roster = game.read_file("players.dat");
  // What the maintenance of the next day leaves.
  GameConfig tuesday = *monday;
  tuesday.last_maintenance = {2026, 12, 23};
  tuesday.days_running = static_cast<int16_t>(monday->days_running + 1);
  PlayerRecord aged = jane;
  aged.days_absent = 1;
  aged.on_line = false;
  aged.credits_in_bank = 1000 + 1000 / monday->interest_rate;
  aged.space_fights_left = monday->space_fights;
  ASSERT_TRUE(game.write_pilot(1, aged));
  ASSERT_TRUE(game.write_config(tuesday));
  ASSERT_TRUE(game.write_file("aged.dat", game.read_file("players.dat")));
  ASSERT_TRUE(game.write_file("tuesday.dat", game.read_file("vrcfg.dat")));
  ASSERT_TRUE(game.write_file("players.dat", mondays_roster));
  ASSERT_TRUE(game.write_config(*monday));
  ASSERT_TRUE(game.write_file(
      "games.dat", "Night Shift\r\ncp aged.dat players.dat && cp tuesday.dat vrcfg.dat\r\n"));
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(enter_camp_from_title(s, "Ace"));
  ASSERT_TRUE(enter_game_room(s, "Ace"));
  s.type("1");
  ASSERT_TRUE(s.expect("(1) Night Shift"));  // listed again once it has returned
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  // The prompt has saved him: on line, present, the interest paid once.
  std::optional<PlayerRecord> stored = game.read_pilot(1);
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(stored->on_line);
  EXPECT_EQ(stored->days_absent, 0);
  EXPECT_EQ(stored->credits_in_bank, aged.credits_in_bank);
  ASSERT_TRUE(leave_game_room_and_quit(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);
  stored = game.read_pilot(1);
  ASSERT_TRUE(stored.has_value());
  EXPECT_FALSE(stored->on_line);
  EXPECT_EQ(stored->days_absent, 0);
  EXPECT_EQ(stored->credits_in_bank, aged.credits_in_bank);
}

TEST(ExternalProgramSessionTest, ARemoteCallersHandOverCarriesTheDropFilesValues) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game, {jane_as_ace()}));
  ASSERT_TRUE(game.make_directory("node1"));
  ASSERT_TRUE(game.write_file("door.cfg", session::door_config("GAP", "node1")));
  ASSERT_TRUE(game.write_file(
      "node1/DOOR.SYS",
      session::door_sys({.port = "COM2:", .speed = 14400, .name = "Jane Pilot", .minutes = 90})));
  ASSERT_TRUE(game.write_file("else.dat", "Nothing\r\ntrue\r\n"));
  SessionOptions options;
  options.faketime = kMonday;
  options.charset = session::Charset::cp437;
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg"}, options));
  ASSERT_TRUE(session::pass_title(s));
  ASSERT_TRUE(enter_camp_from_title(s, "Ace", 90));
  ASSERT_TRUE(enter_elsewhere(s, "Ace", 90));
  s.type("1");
  ASSERT_TRUE(s.expect("Elsewhere..."));
  ASSERT_TRUE(at_menu(s, kElsewhere, "Ace", 90));
  s.type("Q");
  ASSERT_TRUE(at_menu(s, kRebelCamp, "Ace", 90));
  ASSERT_TRUE(session::quit_at_prompt(s, "Ace", "Returning to Starport BBS..."));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(
      game.read_file("dropfile.dat"),
      "1\r\nJane Pilot\r\nAce\r\nStarport BBS\r\nJohn Smith\r\n14400\r\n38400\r\n90\r\n0\r\n2");
}

TEST(ExternalProgramSessionTest, TwoNodesLaunchingAtOnceEachHandTheirOwnCallerOver) {
  GameDirectory game;
  PlayerRecord bob = jane_as_ace();
  bob.bbs_name = "Bob Flyer";
  bob.alias = "Bob";
  ASSERT_TRUE(make_game(game, {jane_as_ace(), bob}));
  // Each program waits until the other node's has started too, so both nodes
  // have written dropfile.dat before either reads anything; then it keeps its
  // own hand-over file and what dropfile.dat holds, under its caller's alias.
  ASSERT_TRUE(game.write_file("both.sh",
                              "touch started.$$\n"
                              "n=0\n"
                              "while [ \"$(ls started.* | wc -l)\" -lt 2 ] && [ $n -lt 400 ]; do\n"
                              "  sleep 0.05; n=$((n+1))\n"
                              "done\n"
                              "alias=$(sed -n 3p \"$VOIDRAKE_DROPFILE\" | tr -d '\\r')\n"
                              "cp \"$VOIDRAKE_DROPFILE\" \"handed.$alias\"\n"
                              "cp dropfile.dat \"shared.$alias\"\n"));
  ASSERT_TRUE(game.write_file("else.dat", "Both\r\nsh both.sh\r\n"));

  Session ace;
  Session other;
  ASSERT_TRUE(start_local_game(ace, game));
  ASSERT_TRUE(start_local_game(other, game));
  ASSERT_TRUE(log_on_locally(ace, "Jane Pilot"));
  ASSERT_TRUE(log_on_locally(other, "Bob Flyer"));
  ASSERT_TRUE(enter_camp_from_title(ace, "Ace"));
  ASSERT_TRUE(enter_camp_from_title(other, "Bob"));
  ASSERT_TRUE(enter_elsewhere(ace, "Ace"));
  ASSERT_TRUE(enter_elsewhere(other, "Bob"));
  ace.type("1");
  other.type("1");
  for (Session* s : {&ace, &other}) {
    ASSERT_TRUE(s->expect("Elsewhere..."));
    ASSERT_TRUE(s->expect(kElsewhere));
  }
  ASSERT_TRUE(expect_prompt(ace, "Ace"));
  ASSERT_TRUE(expect_prompt(other, "Bob"));
  for (auto [s, alias] : {std::pair{&ace, "Ace"}, std::pair{&other, "Bob"}}) {
    s->type("Q");
    ASSERT_TRUE(at_menu(*s, kRebelCamp, alias));
    ASSERT_TRUE(session::quit_at_prompt(*s, alias));
    EXPECT_EQ(s->wait_exit(), 0);
  }

  const std::string tail = "\r\nVoidrake Local BBS\r\nThe Sysop\r\n0\r\n0\r\n60\r\n0\r\n0";
  EXPECT_EQ(game.read_file("handed.Ace"), "1\r\nJane Pilot\r\nAce" + tail);
  EXPECT_EQ(game.read_file("handed.Bob"), "2\r\nBob Flyer\r\nBob" + tail);
  // dropfile.dat alone would have handed both programs the same caller.
  EXPECT_EQ(game.read_file("shared.Ace"), game.read_file("shared.Bob"));
  for (const auto& [name, bytes] : game.snapshot()) {
    EXPECT_FALSE(name.starts_with("dropfile.") && name != "dropfile.dat") << name << " was left";
  }
}

}  // namespace
