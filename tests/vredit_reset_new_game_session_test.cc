// vredit --new-game, the command-line Game Reset of install scripts: run in
// a game directory on a terminal, as a sysop would from a shell.
#include <sys/stat.h>

#include <string>

#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::GameDirectory;
using session::Session;

// Each test runs the editor once in a game directory of its own and judges the run by the terminal
// lines, the exit status and the files left behind. The directory starts empty, so a test puts in
// the files it needs before starting the session. Files are read only after wait_exit, when the
// process can no longer change them. Exit status 0 stands for a finished reset, 1 for a reset with
// a failed step and 2 for a bad argument.
class NewGameTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no session starts without its
  // directory.
  void SetUp() override { ASSERT_TRUE(game_.create_empty()); }
  GameDirectory game_;
};

TEST_F(NewGameTest, EmptyDirectoryBecomesADefaultWorld) {
  Session s;
  ASSERT_TRUE(s.start(game_.path(), {session::vredit_path(), "--new-game"}));
  ASSERT_TRUE(s.expect("Created vrcfg.dat with the default settings."));
  ASSERT_TRUE(s.expect("Resetting file players.dat."));
  ASSERT_TRUE(s.expect("File players.dat has been created and initialized."));
  ASSERT_TRUE(s.expect("Resetting file enemies.dat."));
  ASSERT_TRUE(s.expect("File enemies.dat has been created and initialized."));
  ASSERT_TRUE(s.expect("Resetting file today.dat...Finished."));
  ASSERT_TRUE(s.expect("Resetting file topguns.dat...Finished."));
  EXPECT_EQ(s.wait_exit(), 0);

  const auto config = game_.read_config();
  // Must stop the test on failure, because the next line dereferences the optional.
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(*config, default_config());
  EXPECT_EQ(game_.read_file("vrcfg.dat").size(), 134u);
  EXPECT_EQ(game_.read_file("players.dat").size(), 296u);
  EXPECT_EQ(game_.read_file("enemies.dat").size(), 9520u);
  EXPECT_EQ(game_.read_file("weapons.dat").size(), 435u);
  EXPECT_EQ(game_.read_file("shields.dat").size(), 435u);
  EXPECT_TRUE(game_.has_file("yestrday.dat"));
  // The caret codes are stored as two plain characters: 3 spaces, 2 for ^K, 10 letters and 2 for
  // the line break make 17.
  EXPECT_EQ(game_.read_file("cboard.dat").substr(0, 17), "   ^KChalkboard\r\n");
}

// An existing configuration keeps the sysop's settings; the game's day count
// and maintenance date start again, the top guns and other files stay.
TEST_F(NewGameTest, ExistingGameIsResetKeepingSettingsAndTopGuns) {
  GameConfig config = default_config();
  config.bbs_title = "Night Owl";
  config.space_fights = 40;
  config.last_maintenance = {2026, 12, 20};
  config.days_running = 12;
  ASSERT_TRUE(game_.write_config(config));
  // The Veteran line sets this list apart from a newly created one, so a rewrite would show.
  const std::string hall = "   ^KTop Guns\r\n^J~~~~~~~~~~~~~~\r\n^PVeteran";
  ASSERT_TRUE(game_.write_file("topguns.dat", hall));
  // No players.dat exists here, so the mail must go without any pilot record pointing to it.
  ASSERT_TRUE(game_.write_file("mail.1", "\r\nhello"));
  ASSERT_TRUE(game_.write_file("mail.200", "\r\nhello"));
  ASSERT_TRUE(game_.write_file("menu.dat", "kept"));

  Session s;
  ASSERT_TRUE(s.start(game_.path(), {session::vredit_path(), "--new-game"}));
  ASSERT_TRUE(s.expect("Resetting file bartalk.dat...Finished."));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(s.output().find("vrcfg.dat"), std::string::npos);
  EXPECT_EQ(s.output().find("topguns.dat"), std::string::npos);

  // Copying the written settings means every field not cleared below must survive: space_fights
  // stays 40 while days_running goes from 12 to 0.
  GameConfig expected = config;
  expected.last_maintenance = {};
  expected.days_running = 0;
  // An empty optional never equals a value, so an unreadable configuration fails here too.
  EXPECT_EQ(game_.read_config(), expected);
  EXPECT_EQ(game_.read_file("topguns.dat"), hall);
  EXPECT_FALSE(game_.has_file("mail.1"));
  EXPECT_FALSE(game_.has_file("mail.200"));
  EXPECT_EQ(game_.read_file("menu.dat"), "kept");
  EXPECT_EQ(game_.read_file("players.dat").size(), 296u);
}

TEST_F(NewGameTest, StepThatFailsGivesExitOneAndSaysSo) {
  // A directory where cboard.dat belongs: the board cannot be replaced.
  ASSERT_EQ(mkdir(game_.file_path("cboard.dat").c_str(), 0755), 0);
  Session s;
  ASSERT_TRUE(s.start(game_.path(), {session::vredit_path(), "--new-game"}));
  ASSERT_TRUE(s.expect("Resetting file cboard.dat...failed: "));
  ASSERT_TRUE(s.expect("The reset is not complete."));
  ASSERT_TRUE(s.expect("vredit: the game reset is not complete; see the lines above."));
  EXPECT_EQ(s.wait_exit(), 1);
  EXPECT_EQ(s.output().find("cboard.dat...Finished."), std::string::npos);
  // The other steps still did their work.
  EXPECT_EQ(game_.read_file("enemies.dat").size(), 9520u);
}

TEST_F(NewGameTest, UnknownArgumentGivesUsage) {
  Session s;
  ASSERT_TRUE(s.start(game_.path(), {session::vredit_path(), "--reset-everything"}));
  ASSERT_TRUE(s.expect("Usage: vredit"));
  EXPECT_EQ(s.wait_exit(), 2);
  // Even a newly created vrcfg.dat would show up, since the directory began empty.
  EXPECT_TRUE(game_.snapshot().empty());
}

}  // namespace
