// The sysop's log as calls leave it in the game directory: each call's
// start, its pilot and its end with the reason, and a day's maintenance with
// its figures, each line stamped with the (frozen) clock.
#include <string>

#include "gtest/gtest.h"
#include "tests/game_fixtures.h"

namespace {

using session::GameDirectory;
using session::pilot;
using session::Session;

constexpr const char* kStamp = "2026-12-22 10:00:00 voidrake node 1: ";

TEST(SysopLogSessionTest, ACallThatQuitsLogsItsStartItsPilotAndItsEnd) {
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {session::jane_as_ace()}));
  Session s;
  ASSERT_TRUE(session::start_local_game(s, game));
  ASSERT_TRUE(session::log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(s.expect("Zap a Key, Ace"));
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
  ASSERT_TRUE(s.expect("Zap a Key"));
  s.type(" ");
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("voidrake.log"),
            std::string(kStamp) + "call start: caller \"Bob Flyer\", local\n" + kStamp +
                "day's maintenance for 2026-12-22: 2 pilots aged, 0 expired, 0 back from "
                "ejection\n" +
                kStamp + "call end: caller \"Bob Flyer\", 0 min, refused: locked out\n");
}

}  // namespace
