// vredit's start-up, main menu and configuration page on a terminal: the
// creation dialogue, the range rules of the page, and what S and Q leave in
// vrcfg.dat.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "records/record_codec.h"
#include "tests/session_harness.h"

namespace {

using session::GameDirectory;
using session::Session;
using ::testing::HasSubstr;

class VreditConfigTest : public ::testing::Test {
 protected:
  bool start() { return s_.start(game_.path(), {session::vredit_path()}); }
  GameDirectory game_;
  Session s_;
};

std::string config_bytes(const GameConfig& config) {
  const GameConfigBytes bytes = encode_config(config);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(VreditConfigTest, CreationWithYesWritesTheDefaults) {
  ASSERT_TRUE(game_.create_empty());
  ASSERT_TRUE(start());
  ASSERT_TRUE(s_.expect_screen("File vrcfg.dat does not exist!"));
  ASSERT_TRUE(s_.expect_screen("Would you like to create it (y/n)?"));
  s_.type("xy");
  ASSERT_TRUE(s_.expect_screen("File vrcfg.dat now exists.  You can now edit the file"));
  EXPECT_EQ(game_.read_file("vrcfg.dat").size(), 134u);
  EXPECT_EQ(game_.read_file("vrcfg.dat"), config_bytes(default_config()));
  s_.type(" ");
  ASSERT_TRUE(s_.expect_screen("(C,G,P,E,W,S,Q)=>"));
  s_.type("q");
  EXPECT_EQ(s_.wait_exit(), 0);
}

TEST_F(VreditConfigTest, CreationWithNoWritesNothing) {
  ASSERT_TRUE(game_.create_empty());
  ASSERT_TRUE(start());
  ASSERT_TRUE(s_.expect_screen("Would you like to create it (y/n)?"));
  s_.type("N");
  ASSERT_TRUE(s_.expect_screen("without the file vrcfg.dat"));
  ASSERT_TRUE(s_.expect_screen("Oh well, maybe next time."));
  s_.type(" ");
  EXPECT_EQ(s_.wait_exit(), 0);
  EXPECT_TRUE(game_.snapshot().empty());
}

TEST_F(VreditConfigTest, RangeRulesOfThePage) {
  ASSERT_TRUE(game_.create());
  ASSERT_TRUE(start());
  ASSERT_TRUE(s_.expect_screen("Main Menu"));
  s_.type("C");
  ASSERT_TRUE(s_.expect_screen("10. Tournament Mode"));
  // item, entry: each outside its range but the last two
  s_.type(
      "E3\r"
      "0\r");
  s_.type(
      "E6\r"
      "30001\r");
  s_.type(
      "E5\r"
      "366\r");
  s_.type(
      "E8\r"
      "101\r");
  s_.type(
      "E7\r"
      "0\r");
  s_.type(
      "E4\r"
      "999\r");
  s_.type(
      "E1\r"
      "Night Owl Sysop\r");
  s_.type(
      "E2\r"
      "The Long Line BBS and more\r");  // cut at 20 characters
  s_.type(
      "E9\r"
      "xy");
  s_.type(
      "E10\r"
      "n");
  ASSERT_TRUE(s_.expect_screen(" 9. Turn expired players into NPCs : YES"));
  EXPECT_THAT(s_.screen().line(0), HasSubstr(" 1. Sysop's Name"));
  EXPECT_EQ(s_.screen().line(0), " 1. Sysop's Name                   : Night Owl Sysop");
  EXPECT_EQ(s_.screen().line(5), " 6. Start Money                    : 500");
  s_.type("S");
  s_.type("Q");
  ASSERT_TRUE(s_.expect_screen("Main Menu"));

  GameConfig expected = default_config();
  expected.player_fights = 3;
  expected.start_credits = 500;
  expected.deletion_days = 15;
  expected.interest_rate = 10;
  expected.resurrection_days = 3;
  expected.space_fights = 999;
  expected.sysop_name = "Night Owl Sysop";
  expected.bbs_title = "The Long Line BBS an";
  expected.delete_expired = 1;
  EXPECT_EQ(game_.read_config(), expected);

  // The edges that are accepted as typed.
  s_.type("C");
  ASSERT_TRUE(s_.expect_screen("10. Tournament Mode"));
  s_.type(
      "E3\r"
      "99\r"
      "E6\r"
      "30000\r"
      "E5\r"
      "365\r"
      "E10\r"
      "Y"
      "S"
      "Q");
  ASSERT_TRUE(s_.expect_screen("Main Menu"));
  expected.player_fights = 99;
  expected.start_credits = 30000;
  expected.deletion_days = 365;
  expected.tournament_mode = 1;
  EXPECT_EQ(game_.read_config(), expected);
  s_.type("Q");
  EXPECT_EQ(s_.wait_exit(), 0);
}

TEST_F(VreditConfigTest, QuitWithoutSaveLeavesTheFileAndReloadsTheCopy) {
  ASSERT_TRUE(game_.create());
  const std::string before = game_.read_file("vrcfg.dat");
  ASSERT_TRUE(start());
  ASSERT_TRUE(s_.expect_screen("Main Menu"));
  s_.type("C");
  ASSERT_TRUE(s_.expect_screen("10. Tournament Mode"));
  s_.type(
      "E4\r"
      "50\r");
  ASSERT_TRUE(s_.expect_screen(" 4. Space Fights                   : 50"));
  // Item numbers outside 1 to 10 change nothing.
  s_.type(
      "E0\r"
      "E11\r"
      "E99\r");
  s_.type("Q");
  ASSERT_TRUE(s_.expect_screen("Main Menu"));
  EXPECT_EQ(game_.read_file("vrcfg.dat"), before);
  s_.type("C");
  ASSERT_TRUE(s_.expect_screen(" 4. Space Fights                   : 25"));
  s_.type("QQ");
  EXPECT_EQ(s_.wait_exit(), 0);
  EXPECT_EQ(game_.read_file("vrcfg.dat"), before);
}

// A node runs the day's maintenance while the page is open: S keeps the date
// and the day counter the maintenance wrote, or the next start would run the
// day again.
TEST_F(VreditConfigTest, SaveKeepsTheMaintenanceThatRanMeanwhile) {
  ASSERT_TRUE(game_.create());
  ASSERT_TRUE(start());
  ASSERT_TRUE(s_.expect_screen("Main Menu"));
  s_.type("C");
  ASSERT_TRUE(s_.expect_screen("10. Tournament Mode"));
  GameConfig maintained = *game_.read_config();
  maintained.last_maintenance = RecordDate{2026, 12, 22};
  maintained.days_running = 7;
  ASSERT_TRUE(game_.write_config(maintained));
  s_.type(
      "E3\r"
      "5\r");
  ASSERT_TRUE(s_.expect_screen(" 3. Player Fights                  : 5"));
  s_.type("SQ");
  ASSERT_TRUE(s_.expect_screen("Main Menu"));
  GameConfig expected = maintained;
  expected.player_fights = 5;
  EXPECT_EQ(game_.read_config(), expected);
  s_.type("Q");
  EXPECT_EQ(s_.wait_exit(), 0);
}

TEST_F(VreditConfigTest, MainMenuIgnoresOtherKeysAndQuitClears) {
  ASSERT_TRUE(game_.create());
  ASSERT_TRUE(start());
  ASSERT_TRUE(s_.expect_screen("(C,G,P,E,W,S,Q)=>"));
  const size_t menu_drawn = s_.output().size();
  s_.type("xZ9 ");
  s_.type("Q");
  EXPECT_EQ(s_.wait_exit(), 0);
  // Everything the editor wrote after the menu, read once it has ended:
  // neither a page nor a message, and Q still quit from the menu.
  const std::string after_menu = s_.output().substr(menu_drawn);
  for (const char* page_text : {"Edit  ", "Press a Key", "Enter", "Sysop"}) {
    EXPECT_EQ(after_menu.find(page_text), std::string::npos) << page_text;
  }
}

TEST_F(VreditConfigTest, SmallTerminalIsRefusedWithAMessage) {
  ASSERT_TRUE(game_.create());
  session::SessionOptions options;
  options.rows = 24;
  ASSERT_TRUE(s_.start(game_.path(), {session::vredit_path()}, options));
  ASSERT_TRUE(
      s_.expect("vredit needs a terminal of at least 80 x 25 characters; this one has 80 x 24."));
  EXPECT_EQ(s_.wait_exit(), 1);
}

TEST_F(VreditConfigTest, TerminalsThatCannotShowTheScreenAreRefusedWithAMessage) {
  ASSERT_TRUE(game_.create());
  const std::string before = game_.read_file("vrcfg.dat");
  const struct {
    const char* term;
    const char* message;
  } cases[] = {
      {"TERM=dumb", "vredit needs a terminal that can place its cursor; this one cannot."},
      {"TERM=no-such-terminal", "vredit cannot use this terminal (TERM is not known)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    Session s;
    session::SessionOptions options;
    options.environment = {c.term};
    ASSERT_TRUE(s.start(game_.path(), {session::vredit_path()}, options));
    ASSERT_TRUE(s.expect(c.message));
    EXPECT_EQ(s.wait_exit(), 1);
  }
  EXPECT_EQ(game_.read_file("vrcfg.dat"), before);
}

// A vrcfg.dat the sysop's user may not read is named as such, neither as
// missing (which would offer to create it anew) nor as damaged. Root may
// read anything, so under root the editor runs as nobody.
TEST_F(VreditConfigTest, AConfigurationThatMayNotBeReadIsToldApartFromAMissingOne) {
  ASSERT_TRUE(game_.create());
  const std::string file = game_.path() + "/vrcfg.dat";
  const std::string before = game_.read_file("vrcfg.dat");
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  std::vector<std::string> command = {session::vredit_path()};
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(game_.path().c_str(), 0755), 0);
    command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
               session::vredit_path()};
  }
  ASSERT_TRUE(s_.start(game_.path(), command));
  ASSERT_TRUE(
      s_.expect_screen("vrcfg.dat may not be opened (no permission, or a read-only disk)."));
  s_.type(" ");
  EXPECT_EQ(s_.wait_exit(), 1);
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(game_.read_file("vrcfg.dat"), before);
}

// The colour a cell shows, as a terminal palette index: a terminal of eight
// colours shows the bright ones as bold.
int shown_color(int color, bool bold) {
  if (color < 0) {
    color = 7;
  }
  return bold && color < 8 ? color + 8 : color;
}

// Every window keeps the colours of its texts, whatever the terminal: on a
// terminal of eight colours white and light grey once took the colour of
// the window they stood in.
TEST_F(VreditConfigTest, TextsKeepTheirColoursOnTerminalsOfEightColoursToo) {
  ASSERT_TRUE(game_.create());
  // Palette indexes: 0 black, 1 red, 5 magenta, 7 light grey, 10 light
  // green, 12 light blue, 15 white.
  const struct {
    int row;
    int column;
    const char* text;
    int foreground;
    int background;
    bool main_menu;
  } cells[] = {
      {4, 3, "M", 15, 0, true},     // "Main Menu" in a blue window
      {5, 0, "-", 12, 0, true},     //
      {6, 1, "C", 5, 0, true},      //
      {0, 1, "1", 15, 0, false},    // an item number in the yellow window
      {0, 4, "S", 10, 0, false},    // its name
      {21, 1, "E", 1, 7, false},    // the command bar, white on light grey
      {21, 2, "d", 0, 7, false},    // black there, not the window's bold
      {21, 40, " ", 15, 7, false},  // and its blanks
  };
  for (const char* term : {"TERM=linux", "TERM=xterm", "TERM=screen", "TERM=xterm-256color"}) {
    SCOPED_TRACE(term);
    Session s;
    session::SessionOptions options;
    options.environment = {term};
    ASSERT_TRUE(s.start(game_.path(), {session::vredit_path()}, options));
    for (const bool main_menu : {true, false}) {
      if (main_menu) {
        ASSERT_TRUE(s.expect_screen("(C,G,P,E,W,S,Q)=>"));
      } else {
        s.type("C");
        ASSERT_TRUE(s.expect_screen("dit  "));
      }
      for (const auto& c : cells) {
        if (c.main_menu != main_menu) {
          continue;
        }
        const session::ScreenCell cell = s.screen().cell(c.row, c.column);
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", column " << c.column);
        EXPECT_EQ(cell.text, c.text);
        if (c.text[0] != ' ') {
          EXPECT_EQ(shown_color(cell.foreground, cell.bold), c.foreground);
        }
        EXPECT_EQ(cell.background < 0 ? 0 : cell.background, c.background);
      }
    }
    s.type("QQ");
    EXPECT_EQ(s.wait_exit(), 0);
  }
}

}  // namespace
