// The editor's Game Reset ("G") and Reset Menu ("R") screens, driven from
// its main menu on a terminal as the sysop uses them.
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::GameDirectory;
using session::Session;

const std::string kHallOfFame = "   ^KTop Guns\r\n^J~~~~~~~~~~~~~~\r\n^KAce\r\n^PRetired a hero";

// A game that has been running: settings of its own, a maintenance date and
// day count, a second pilot, mail, boards and a top guns list that differ
// from the default world.
void make_lived_in_game(GameDirectory& game) {
  ASSERT_TRUE(game.create()) << game.error();
  GameConfig config = default_config();
  config.sysop_name = "Night Sysop";
  config.space_fights = 40;
  config.last_maintenance = {2026, 12, 21};
  config.days_running = 30;
  ASSERT_TRUE(game.write_config(config));
  PlayerRecord pilot = blank_pilot();
  pilot.bbs_name = "Jane Pilot";
  pilot.alias = "Ace";
  ASSERT_TRUE(game.write_pilot(2, pilot));
  for (const char* name : {"cboard.dat", "bartalk.dat", "today.dat", "yestrday.dat"}) {
    ASSERT_TRUE(game.write_file(name, "\r\n^PLived-in board"));
  }
  ASSERT_TRUE(game.write_file("topguns.dat", kHallOfFame));
  ASSERT_TRUE(game.write_file("mail.1", "\r\nmail for slot 1"));
  ASSERT_TRUE(game.write_file("mail.2", "\r\nmail for slot 2"));
  ASSERT_TRUE(game.write_file("mail.200", "\r\nmail for slot 200"));
}

bool start_at_main_menu(Session& vredit, const GameDirectory& game) {
  return vredit.start(game.path(), {session::vredit_path()}) &&
         vredit.expect_screen("(C,G,P,E,W,S,Q)=>");
}

void quit_editor(Session& vredit) {
  vredit.type("Q");
  EXPECT_EQ(vredit.wait_exit(), 0);
}

class ResetScreensTest : public ::testing::Test {};

TEST_F(ResetScreensTest, GameResetRecreatesTheWorldKeepingSettingsAndTopGuns) {
  GameDirectory game;
  ASSERT_NO_FATAL_FAILURE(make_lived_in_game(game));
  Session vredit;
  ASSERT_TRUE(start_at_main_menu(vredit, game));
  vredit.type("G");
  ASSERT_TRUE(vredit.expect_screen("Reset game (y/n)? ->"));
  EXPECT_TRUE(vredit.expect_screen("This will erase all existing"));
  vredit.type("x");  // ignored
  vredit.type("Y");
  ASSERT_TRUE(vredit.expect_screen("(Press a Key)"));
  for (const char* line :
       {"File players.dat has been created and initialized.",
        "File enemies.dat has been created and initialized.",
        "File weapons.dat has been created and initialized.",
        "File shields.dat has been created and initialized.",
        "Resetting file today.dat...Finished.", "Resetting file bartalk.dat...Finished."}) {
    EXPECT_NE(vredit.screen().text().find(line), std::string::npos) << line;
  }
  EXPECT_EQ(vredit.screen().text().find("topguns.dat"), std::string::npos);

  EXPECT_EQ(game.read_file("players.dat").size(), 296u);
  EXPECT_EQ(game.read_file("enemies.dat").size(), 9520u);
  EXPECT_EQ(game.read_file("weapons.dat").size(), 435u);
  EXPECT_EQ(game.read_file("shields.dat").size(), 435u);
  EXPECT_EQ(game.read_file("yestrday.dat"), "");
  EXPECT_EQ(game.read_file("cboard.dat").substr(0, 19), "   ^KChalkboard\r\n^J");
  EXPECT_EQ(game.read_file("topguns.dat"), kHallOfFame);
  EXPECT_FALSE(game.has_file("mail.1"));
  EXPECT_FALSE(game.has_file("mail.200"));

  const auto config = game.read_config();
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->sysop_name, "Night Sysop");
  EXPECT_EQ(config->space_fights, 40);
  EXPECT_EQ(config->last_maintenance, RecordDate{});
  EXPECT_EQ(config->days_running, 0);
  EXPECT_EQ(game.read_file("vrcfg.dat").size(), 134u);

  vredit.type(" ");
  ASSERT_TRUE(vredit.expect_screen("(C,G,P,E,W,S,Q)=>"));
  quit_editor(vredit);
}

// Without topguns.dat the reset writes it too, and its line is the last one
// before "##(Press a Key)": the screen has scrolled by then, and both of
// those line breaks still show as blank lines above the key prompt.
TEST_F(ResetScreensTest, GameResetCreatesMissingTopGunsAndEndsWithTheKeyPrompt) {
  GameDirectory game;
  ASSERT_NO_FATAL_FAILURE(make_lived_in_game(game));
  ASSERT_TRUE(game.remove_file("topguns.dat"));
  Session vredit;
  ASSERT_TRUE(start_at_main_menu(vredit, game));
  vredit.type("G");
  ASSERT_TRUE(vredit.expect_screen("Reset game (y/n)? ->"));
  vredit.type("Y");
  ASSERT_TRUE(vredit.expect_screen("(Press a Key)"));
  const auto& screen = vredit.screen();
  EXPECT_EQ(screen.line(24), "(Press a Key)");
  EXPECT_EQ(screen.line(23), "");
  EXPECT_EQ(screen.line(22), "");
  EXPECT_EQ(screen.line(21), "Resetting file topguns.dat...Finished.");
  EXPECT_EQ(screen.line(19), "Resetting file bartalk.dat...Finished.");
  EXPECT_EQ(game.read_file("topguns.dat"), "   ^KTop Guns\r\n^J~~~~~~~~~~~~~~");
  vredit.type(" ");
  ASSERT_TRUE(vredit.expect_screen("(C,G,P,E,W,S,Q)=>"));
  quit_editor(vredit);
}

TEST_F(ResetScreensTest, GameResetAnsweredNoChangesNothing) {
  GameDirectory game;
  ASSERT_NO_FATAL_FAILURE(make_lived_in_game(game));
  Session vredit;
  const auto before = game.snapshot();
  ASSERT_TRUE(start_at_main_menu(vredit, game));
  vredit.type("G");
  ASSERT_TRUE(vredit.expect_screen("Reset game (y/n)? ->"));
  vredit.type("N");
  ASSERT_TRUE(vredit.expect_screen("(C,G,P,E,W,S,Q)=>"));
  quit_editor(vredit);
  EXPECT_EQ(game.snapshot(), before);
}

// Reset Menu runs: the keys typed before R, and the files that the run must
// have rewritten. Mail goes with every run; everything else stays byte for
// byte.
TEST_F(ResetScreensTest, ResetMenuRecreatesOnlyTheSelectedFiles) {
  struct Case {
    const char* keys;
    std::vector<std::string> rewritten;
  };
  const Case cases[] = {
      {"", {}},
      {"55", {}},  // chosen, then chosen away again
      {"5", {"cboard.dat"}},
      {"x48", {"yestrday.dat", "today.dat", "players.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("keys \"") + c.keys + "\"");
    GameDirectory game;
    ASSERT_NO_FATAL_FAILURE(make_lived_in_game(game));
    Session vredit;
    auto expected = game.snapshot();
    for (const char* mail : {"mail.1", "mail.2", "mail.200"}) {
      expected.erase(mail);
    }

    ASSERT_TRUE(start_at_main_menu(vredit, game));
    vredit.type("R");
    ASSERT_TRUE(vredit.expect_screen("1 - 8 to toggle yes or no"));
    ASSERT_TRUE(vredit.expect_screen("R")) << "command line";
    ASSERT_TRUE(vredit.expect_screen(" 8. Players File   : NO"));
    vredit.type(c.keys);
    if (std::string(c.keys) == "55") {
      ASSERT_TRUE(vredit.expect_screen(" 5. Chalkboard File: NO"));
    } else if (std::string(c.keys) == "5") {
      ASSERT_TRUE(vredit.expect_screen(" 5. Chalkboard File: YES"));
    }
    vredit.type("R");
    ASSERT_TRUE(vredit.expect_screen("(Press a Key)"));

    auto after = game.snapshot();
    for (const std::string& name : c.rewritten) {
      ASSERT_TRUE(after.count(name)) << name;
      EXPECT_NE(after[name], expected[name]) << name;
      after[name] = expected[name];
    }
    EXPECT_EQ(after, expected);

    vredit.type(" ");
    ASSERT_TRUE(vredit.expect_screen("(C,G,P,E,W,S,Q)=>"));
    quit_editor(vredit);
  }
}

TEST_F(ResetScreensTest, ResetMenuQuitChangesNothing) {
  GameDirectory game;
  ASSERT_NO_FATAL_FAILURE(make_lived_in_game(game));
  Session vredit;
  const auto before = game.snapshot();
  ASSERT_TRUE(start_at_main_menu(vredit, game));
  vredit.type("R");
  ASSERT_TRUE(vredit.expect_screen("Reset  Quit"));
  vredit.type("1238");
  ASSERT_TRUE(vredit.expect_screen(" 8. Players File   : YES"));
  vredit.type("Q");
  ASSERT_TRUE(vredit.expect_screen("(C,G,P,E,W,S,Q)=>"));
  quit_editor(vredit);
  EXPECT_EQ(game.snapshot(), before);
}

// A board that cannot be replaced (a directory stands in its place): the
// screen says so instead of "Finished.", and the other steps still run.
TEST_F(ResetScreensTest, GameResetShowsAStepThatFailed) {
  GameDirectory game;
  ASSERT_NO_FATAL_FAILURE(make_lived_in_game(game));
  ASSERT_TRUE(game.remove_file("cboard.dat"));
  ASSERT_EQ(mkdir(game.file_path("cboard.dat").c_str(), 0755), 0);
  Session vredit;
  ASSERT_TRUE(start_at_main_menu(vredit, game));
  vredit.type("G");
  ASSERT_TRUE(vredit.expect_screen("Reset game (y/n)? ->"));
  vredit.type("y");
  ASSERT_TRUE(vredit.expect_screen("(Press a Key)"));
  EXPECT_TRUE(vredit.expect_screen("Resetting file cboard.dat...failed: "));
  EXPECT_TRUE(vredit.expect_screen("The reset is not complete."));
  EXPECT_EQ(vredit.screen().text().find("cboard.dat...Finished."), std::string::npos);
  EXPECT_EQ(game.read_file("bartalk.dat").substr(0, 17), "   ^KBar Talk\r\n^J");
  vredit.type(" ");
  ASSERT_TRUE(vredit.expect_screen("(C,G,P,E,W,S,Q)=>"));
  quit_editor(vredit);
}

}  // namespace
