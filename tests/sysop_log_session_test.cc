// The sysop's log as calls leave it in the game directory: each call's
// start, its pilot and its end with the reason, and a day's maintenance with
// its figures, each line stamped with the (frozen) clock.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/drop_file_builders.h"
#include "tests/game_fixtures.h"
#include "tests/loopback_caller.h"

namespace {

using session::GameDirectory;
using session::kNamePrompt;
using session::kZapAKey;
using session::pilot;
using session::Session;
using session::SessionOptions;
using session::zap_a_key;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;

constexpr const char* kStamp = "2026-12-22 10:00:00 voidrake node 1: ";

TEST(SysopLogSessionTest, ACallThatQuitsLogsItsStartItsPilotAndItsEnd) {
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {session::jane_as_ace()}));
  Session s;
  ASSERT_TRUE(session::start_local_game(s, game));
  ASSERT_TRUE(session::log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(session::quit_from_main_menu(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("voidrake.log"),
            std::string(kStamp) + "call start: caller \"Jane Pilot\", local\n" + kStamp +
                "pilot at play: \"Ace\" (slot 1) for \"Jane Pilot\"\n" + kStamp +
                "call end: caller \"Jane Pilot\", pilot \"Ace\", 0 min, quit\n");
}

TEST(SysopLogSessionTest, TheDaysMaintenanceAndARefusedCallerAreLogged) {
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {pilot("Jane Pilot", "Ace"), pilot("Bob Flyer", "Bolt")},
                                 {2026, 12, 21}));
  ASSERT_TRUE(game.write_file("lockout.dat", "Bob Flyer\r\n"));
  Session s;
  ASSERT_TRUE(session::start_local_game(s, game));
  ASSERT_TRUE(session::log_on_locally(s, "Bob Flyer", 1));
  ASSERT_TRUE(s.expect("Sorry, but the Sysop has locked you out of this game."));
  ASSERT_TRUE(s.expect(kZapAKey));
  s.type(" ");
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("voidrake.log"),
            std::string(kStamp) + "call start: caller \"Bob Flyer\", local\n" + kStamp +
                "day's maintenance for 2026-12-22: 2 pilots aged, 0 expired, 0 back from "
                "ejection\n" +
                kStamp + "call end: caller \"Bob Flyer\", 0 min, refused: locked out\n");
}

// The kit's own ends of a call reach the log with their reason: a caller
// who hangs up at the main menu, and one whose time runs out at the title.
TEST(SysopLogSessionTest, ACallTheKitEndsIsLoggedWithTheReason) {
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {pilot("Jane Doe", "Ace")}));
  ASSERT_TRUE(game.make_directory("node2"));
  session::LoopbackCaller line;
  ASSERT_TRUE(line.open());
  ASSERT_TRUE(game.write_file("door.cfg", session::door_config("DOOR32", "node2")));
  ASSERT_TRUE(game.write_file("node2/DOOR32.SYS", session::door32_sys({2, line.door_side()})));
  Session s;
  ASSERT_TRUE(
      s.start(game.path(), {session::voidrake_path(), "door.cfg"}, session::preloaded_clock()));
  line.handed_over();
  ASSERT_TRUE(session::pass_title(line));
  ASSERT_TRUE(line.expect(zap_a_key("Ace")));
  line.type(" ");
  ASSERT_TRUE(session::expect_prompt(line, "Ace", 45));
  line.hang_up();
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_THAT(game.read_file("voidrake.log"),
              HasSubstr("2026-12-22 10:00:00 voidrake node 2: call end: caller \"Jane Doe\", "
                        "pilot \"Ace\", 0 min, lost carrier\n"));

  GameDirectory timed;
  ASSERT_TRUE(session::make_game(timed));
  ASSERT_TRUE(timed.make_directory("node1"));
  ASSERT_TRUE(timed.write_file("door.cfg", session::door_config("GAP", "node1")));
  session::DoorSys door_sys;
  door_sys.minutes = 1;
  ASSERT_TRUE(timed.write_file("node1/DOOR.SYS", session::door_sys(door_sys)));
  Session late;
  ASSERT_TRUE(late.start(timed.path(), {session::voidrake_path(), "door.cfg"},
                         session::preloaded_clock(session::running_clock(session::kMonday, 60))));
  ASSERT_TRUE(late.expect("Sorry, your time has expired!"));
  EXPECT_EQ(late.wait_exit(), 0);
  EXPECT_THAT(timed.read_file("voidrake.log"),
              ContainsRegex("voidrake node 3: call end: caller \"JANE DOE\", [0-9]+ min, time "
                            "limit\n$"));
}

// For any user but root a game directory without write permission is
// refused at the start, to the caller and in the log (here one outside the
// game directory, which takes none).
TEST(SysopLogSessionTest, AGameDirectoryWithoutWritePermissionIsRefused) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root writes a directory whatever its mode says; for root, "
                    "ReadOnlyGameTest refuses a read-only mount instead";
  }
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {session::jane_as_ace()}));
  GameDirectory log_place;
  ASSERT_TRUE(log_place.create_empty());
  ASSERT_EQ(chmod(game.path().c_str(), 0555), 0);
  SessionOptions options = session::preloaded_clock();
  options.environment.push_back("VOIDRAKE_LOG=" + log_place.path() + "/voidrake.log");
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"}, options));
  ASSERT_TRUE(s.expect(kNamePrompt));
  s.type_line("Jane Pilot");
  ASSERT_TRUE(
      s.expect("The game directory can not be written (no permission, or a read-only "
               "disk),\nso nothing of this call could be saved. Please tell your SYSOP."));
  ASSERT_TRUE(s.expect(kZapAKey));
  s.type(" ");
  EXPECT_EQ(s.wait_exit(), 1);
  ASSERT_EQ(chmod(game.path().c_str(), 0755), 0);
  EXPECT_THAT(log_place.read_file("voidrake.log"),
              HasSubstr(std::string(kStamp) +
                        "call end: caller \"Jane Pilot\", 0 min, refused: game directory not "
                        "writable\n"));
}

// A door configuration the kit cannot use ends the program before anything
// reaches the caller, with the reason on standard error, which under a BBS
// may reach nobody: the log keeps it, under the program's own name.
TEST(SysopLogSessionTest, TheKitsStartUpRefusalsAreLogged) {
  struct Case {
    std::string program;
    const char* config;
    std::string logged;
  };
  const Case cases[] = {
      {session::voidrake_path(), "nosuch.cfg",
       "voidrake node 0: door start-up refused: ERROR: Unable to open file: NOSUCH.CFG!\n"},
      {session::voidrake_path(), "door.cfg",
       "voidrake node 0: door start-up refused: ERROR: /nonexistent/node1/DOOR.SYS not found!\n"},
      {session::oddsnap_path(), "nosuch.cfg",
       "oddsnap node 0: door start-up refused: ERROR: Unable to open file: NOSUCH.CFG!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    if (c.program.empty()) {
      continue;  // oddsnap is not part of this build
    }
    GameDirectory game;
    ASSERT_TRUE(session::make_game(game));
    ASSERT_TRUE(game.write_file("door.cfg", session::door_config("GAP", "/nonexistent/node1")));
    Session s;
    ASSERT_TRUE(s.start(game.path(), {c.program, c.config}, session::preloaded_clock()));
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_EQ(game.read_file("voidrake.log"), "2026-12-22 10:00:00 " + c.logged);
  }
}

// The side game logs its visits in the same log, with the credits and the
// jackpot they began and ended with, and the trouble that turned one away.
TEST(SysopLogSessionTest, TheSideGamesVisitsAndRefusalsAreLogged) {
  if (session::oddsnap_path().empty()) {
    GTEST_SKIP() << "oddsnap is not part of this build";
  }
  GameDirectory game;
  ASSERT_TRUE(game.create()) << game.error();
  PlayerRecord jane = pilot("Jane Pilot", "^KAce");
  jane.credits_on_hand = 1234;
  ASSERT_TRUE(game.write_pilot(1, jane));
  std::string config = game.read_file("oddcfg.dat");
  ASSERT_EQ(config.size(), 264u);
  config.replace(260, 4, std::string("\x10\x27\x00\x00", 4));  // a jackpot of 10000
  ASSERT_TRUE(game.write_file("oddcfg.dat", config));
  const SessionOptions options = session::preloaded_clock();
  const std::vector<std::string> command = {session::oddsnap_path(), "door.cfg", "LOCAL"};

  Session refused;
  ASSERT_TRUE(refused.start(game.path(), command, options));
  ASSERT_TRUE(refused.expect("Please enter your name: "));
  refused.type_line("Jane Pilot");
  ASSERT_TRUE(refused.expect("DROPFILE.DAT is missing.  Please tell your sysop."));
  ASSERT_TRUE(refused.expect(kZapAKey));
  refused.type(" ");
  EXPECT_EQ(refused.wait_exit(), 1);

  ASSERT_TRUE(game.write_file("dropfile.dat",
                              "1\r\nJane Pilot\r\n^KAce\r\nVoidrake Local "
                              "BBS\r\nThe Sysop\r\n0\r\n0\r\n60\r\n0\r\n0"));
  Session s;
  ASSERT_TRUE(s.start(game.path(), command, options));
  ASSERT_TRUE(s.expect("(P,Q)=>"));
  s.type("Q");
  ASSERT_TRUE(s.expect("Thanks Ace for playing"));
  EXPECT_EQ(s.wait_exit(), 0);

  const std::string stamp = "2026-12-22 10:00:00 oddsnap node 1: ";
  EXPECT_EQ(game.read_file("voidrake.log"),
            stamp + "DROPFILE.DAT is missing.  Please tell your sysop.\n" + stamp +
                "visit start: pilot \"Ace\" for \"Jane Pilot\", 1234 credits, jackpot 10000\n" +
                stamp + "visit end: pilot \"Ace\", 1234 credits, jackpot 10000\n");
}

}  // namespace
