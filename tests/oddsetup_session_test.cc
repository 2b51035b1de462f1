// The side game's setup tool on a terminal: the creation dialogue, the
// configuration page with its path and jackpot rules and what S and Q leave
// in oddcfg.dat, and the Game Room entry that install and uninstall write
// into a games.dat kept in another directory.
#include <filesystem>
#include <string>
#include <string_view>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::GameDirectory;
using session::Session;

constexpr const char* kMenuPrompt = "(C,I,U,Q)=>";

// oddcfg.dat by hand: two 130-byte texts ended by zero bytes, then the
// jackpot, little-endian.
std::string config_bytes(std::string_view games_dat, std::string_view batch, uint32_t jackpot) {
  std::string bytes(games_dat);
  bytes.resize(130, '\0');
  bytes += batch;
  bytes.resize(260, '\0');
  for (int i = 0; i < 4; ++i) {
    bytes += static_cast<char>((jackpot >> (8 * i)) & 0xff);
  }
  return bytes;
}

// `count` entries "Game N" / "game_N.sh", CR LF line ends.
std::string entries(int first, int last) {
  std::string text;
  for (int n = first; n <= last; ++n) {
    text += "Game " + std::to_string(n) + "\r\ngame_" + std::to_string(n) + ".sh\r\n";
  }
  return text;
}

constexpr const char* kSideGameEntry = "Oddsnap\r\nguess.bat\r\n";

class OddsetupTest : public ::testing::Test {
 protected:
  bool start() { return s_.start(game_.path(), {session::oddsetup_path()}); }
  bool quit() {
    if (!s_.expect_screen(kMenuPrompt)) {
      return false;
    }
    s_.type("Q");
    return s_.wait_exit() == std::optional<int>(0);
  }
  GameDirectory game_;
  Session s_;
};

TEST_F(OddsetupTest, CreationRefusedWritesNothing) {
  ASSERT_TRUE(game_.create_empty());
  ASSERT_TRUE(start());
  ASSERT_TRUE(s_.expect_screen("*******WARNING*******"));
  ASSERT_TRUE(s_.expect_screen("File oddcfg.dat does not exist!"));
  ASSERT_TRUE(s_.expect_screen("Would you like to create it (y/n)?"));
  s_.type("xN");
  ASSERT_TRUE(s_.expect_screen("Sorry, but you can not use this editor or play Oddsnap"));
  ASSERT_TRUE(s_.expect_screen("without the file oddcfg.dat"));
  ASSERT_TRUE(s_.expect_screen("Oh well, maybe next time."));
  s_.type(" ");
  EXPECT_EQ(s_.wait_exit(), std::optional<int>(0));
  EXPECT_TRUE(game_.snapshot().empty());
}

TEST_F(OddsetupTest, CreationWritesTheNewRecord) {
  ASSERT_TRUE(game_.create_empty());
  ASSERT_TRUE(start());
  ASSERT_TRUE(s_.expect_screen("Would you like to create it (y/n)?"));
  s_.type("y");
  ASSERT_TRUE(s_.expect_screen("File oddcfg.dat now exists.  You can now edit the file"));
  // A blank for each path, the jackpot 5000 (88 13 00 00).
  EXPECT_EQ(game_.read_file("oddcfg.dat"), config_bytes(" ", " ", 5000));
  s_.type(" ");
  ASSERT_TRUE(s_.expect_screen("Main Menu"));
  EXPECT_TRUE(quit());
}

TEST_F(OddsetupTest, ConfigurationPageStoresPathsAndJackpotByItsRules) {
  ASSERT_TRUE(game_.create_empty());
  ASSERT_TRUE(
      game_.write_file("oddcfg.dat", config_bytes("/old/games.dat", "/old/guess.bat", 7777)));
  ASSERT_TRUE(start());
  ASSERT_TRUE(s_.expect_screen(kMenuPrompt));
  s_.type("C");
  // The page is drawn from the top, so its last value is the one to wait for.
  ASSERT_TRUE(s_.expect_screen("7777"));
  EXPECT_EQ(s_.screen().line(0), " 1. Path To Voidrake!     :");
  EXPECT_EQ(s_.screen().line(1), "/old/games.dat");
  EXPECT_EQ(s_.screen().line(4), "/old/guess.bat");
  EXPECT_EQ(s_.screen().line(7), "7777");

  // A path with "\" is stored with "/" and the file's name appended; an
  // empty one is just the name; a jackpot below 5,000 becomes 5000.
  s_.type("E1\r");
  ASSERT_TRUE(s_.expect_screen("Enter the path to Voidrake!."));
  s_.type("C:\\BBS\\GAMES.DAT\r");
  ASSERT_TRUE(s_.expect_screen("C:/BBS/GAMES.DAT/games.dat"));
  s_.type("E2\r");
  ASSERT_TRUE(s_.expect_screen("Enter the path to Oddsnap."));
  s_.type("\r");
  s_.type("E3\r");
  ASSERT_TRUE(s_.expect_screen("Enter amount for the jackpot (5,000 - 2,000,000,000)."));
  s_.type("4999\r");
  ASSERT_TRUE(s_.expect_screen("5000"));
  EXPECT_EQ(s_.screen().line(4), "/guess.bat");
  s_.type("S");
  s_.type("E3\r");
  ASSERT_TRUE(s_.expect_screen("Enter amount for the jackpot"));
  s_.type("2000000000\r");
  ASSERT_TRUE(s_.expect_screen("2000000000"));
  // Q without S drops the last change.
  s_.type("Q");
  ASSERT_TRUE(s_.expect_screen(kMenuPrompt));
  EXPECT_EQ(game_.read_file("oddcfg.dat"),
            config_bytes("C:/BBS/GAMES.DAT/games.dat", "/guess.bat", 5000));
  s_.type("C");
  ASSERT_TRUE(s_.expect_screen("5000"));
  EXPECT_EQ(s_.screen().line(7), "5000");

  // The edges: 2,000,000,000 is taken, ten nines are not; a path too long
  // to hold with "/games.dat" keeps the old one.
  s_.type("E3\r");
  ASSERT_TRUE(s_.expect_screen("Enter amount for the jackpot"));
  s_.type("2000000000\r");
  ASSERT_TRUE(s_.expect_screen("2000000000"));
  s_.type("S");
  s_.type("E1\r");
  ASSERT_TRUE(s_.expect_screen("Enter the path to Voidrake!."));
  s_.type(std::string(125, 'x') + "\r");
  ASSERT_TRUE(s_.expect_screen("That path is too long to hold with /games.dat"));
  s_.type(" ");
  ASSERT_TRUE(s_.expect_screen("C:/BBS/GAMES.DAT/games.dat"));
  EXPECT_EQ(s_.screen().line(1), "C:/BBS/GAMES.DAT/games.dat");
  s_.type("S");
  s_.type("E3\r");
  ASSERT_TRUE(s_.expect_screen("Enter amount for the jackpot"));
  s_.type("9999999999\r");
  ASSERT_TRUE(s_.expect_screen(" 3. Jackpot                  :"));
  ASSERT_TRUE(s_.expect_screen("5000"));
  s_.type("Q");
  ASSERT_TRUE(quit());
  EXPECT_EQ(game_.read_file("oddcfg.dat"),
            config_bytes("C:/BBS/GAMES.DAT/games.dat", "/guess.bat", 2000000000));
}

// The side game changes the jackpot on other nodes while the page is open:
// S saves the paths and keeps the jackpot the file holds by then, unless the
// sysop typed one.
TEST_F(OddsetupTest, SavingAPathKeepsAJackpotChangedMeanwhile) {
  ASSERT_TRUE(game_.create_empty());
  ASSERT_TRUE(
      game_.write_file("oddcfg.dat", config_bytes("/old/games.dat", "/old/guess.bat", 50000)));
  ASSERT_TRUE(start());
  ASSERT_TRUE(s_.expect_screen(kMenuPrompt));
  s_.type("C");
  ASSERT_TRUE(s_.expect_screen("50000"));
  // A caller on another node wins the jackpot of 50000; it starts again at
  // 5000, and stakes bring it to 5321.
  ASSERT_TRUE(
      game_.write_file("oddcfg.dat", config_bytes("/old/games.dat", "/old/guess.bat", 5321)));
  s_.type("E1\r");
  ASSERT_TRUE(s_.expect_screen("Enter the path to Voidrake!."));
  s_.type("/bbs\r");
  ASSERT_TRUE(s_.expect_screen("/bbs/games.dat"));
  EXPECT_EQ(s_.screen().line(7), "50000");
  // The page shows what the file holds after the save.
  s_.type("S");
  ASSERT_TRUE(s_.expect_screen("5321"));
  EXPECT_EQ(s_.screen().line(1), "/bbs/games.dat");
  EXPECT_EQ(s_.screen().line(7), "5321");
  s_.type("Q");
  ASSERT_TRUE(s_.expect_screen(kMenuPrompt));
  EXPECT_EQ(game_.read_file("oddcfg.dat"), config_bytes("/bbs/games.dat", "/old/guess.bat", 5321));

  // A jackpot typed is saved as typed.
  s_.type("C");
  ASSERT_TRUE(s_.expect_screen(" 3. Jackpot"));
  s_.type("E3\r");
  ASSERT_TRUE(s_.expect_screen("Enter amount for the jackpot"));
  s_.type("6000\r");
  ASSERT_TRUE(s_.expect_screen("6000"));
  s_.type("SQ");
  ASSERT_TRUE(quit());
  EXPECT_EQ(game_.read_file("oddcfg.dat"), config_bytes("/bbs/games.dat", "/old/guess.bat", 6000));
}

TEST_F(OddsetupTest, InstallAndUninstallInAGamesDatElsewhere) {
  struct Case {
    const char* what;
    char key;                // I or U
    const char* before;      // nullptr: no games.dat
    const char* message;     // on the screen afterwards
    std::string after;       // games.dat afterwards
    bool directory = false;  // games.dat is a directory (`before` unused)
  };
  const std::string eight = entries(1, 8);
  const std::string nine_with_side_game = entries(1, 2) + kSideGameEntry + entries(4, 9);
  const std::string twice = entries(1, 1) + kSideGameEntry + entries(2, 3) +
                            "Oddsnap Deluxe\r\nguess.bat\r\n" + entries(4, 4);
  const std::string eight_unended = eight + "Game 9";
  const std::string seven_unended = entries(1, 7) + "Game 8";
  const Case cases[] = {
      {"8 entries take a 9th", 'I', eight.c_str(), "Installing Oddsnap to GAMES.DAT...Done!",
       eight + kSideGameEntry},
      {"9 entries are full", 'I', nine_with_side_game.c_str(),
       "GAMES.DAT is full! You need to uninstall a game to install this one!", nine_with_side_game},
      {"an empty file", 'I', "", "Installing Oddsnap to GAMES.DAT...Done!", kSideGameEntry},
      {"already there", 'I', kSideGameEntry, "Oddsnap is already installed to GAMES.DAT!",
       kSideGameEntry},
      {"a last line without its end", 'I', "Game 1\r\ngame_1.sh",
       "Installing Oddsnap to GAMES.DAT...Done!", entries(1, 1) + kSideGameEntry},
      // A last name line without its end becomes an entry (with no command)
      // once the install ends it, so it counts: as the 9th it fills the list,
      // and the side game would be a 10th that the Game Room never lists.
      {"8 entries and an unended 9th name", 'I', eight_unended.c_str(),
       "GAMES.DAT is full! You need to uninstall a game to install this one!", eight + "Game 9"},
      {"7 entries and an unended 8th name", 'I', seven_unended.c_str(),
       "Installing Oddsnap to GAMES.DAT...Done!",
       entries(1, 7) + "Game 8\r\n\r\n" + kSideGameEntry},
      {"install into a directory", 'I', nullptr,
       "GAMES.DAT at that path is not a plain file! Check the path.", "", true},
      {"uninstall from a directory", 'U', nullptr,
       "GAMES.DAT at that path is not a plain file! Check the path.", "", true},
      // A DOS editor's end-of-text mark: nothing after it is read, so the
      // entry must come before it.
      {"an end-of-text mark", 'I', "Game 1\r\ngame_1.sh\r\n\x1a",
       "Installing Oddsnap to GAMES.DAT...Done!", entries(1, 1) + kSideGameEntry},
      {"install without a file", 'I', nullptr, "Cannot find file GAMES.DAT! Check the path.", ""},
      {"both entries go", 'U', twice.c_str(), "Oddsnap has been removed from GAMES.DAT.",
       entries(1, 4)},
      {"nothing to remove", 'U', eight.c_str(), "Oddsnap was not installed to GAMES.DAT!", eight},
      {"uninstall without a file", 'U', nullptr, "Cannot find file GAMES.DAT! Check the path.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDirectory game;
    ASSERT_TRUE(game.create_empty());
    ASSERT_TRUE(
        game.write_file("oddcfg.dat", config_bytes(game.file_path("bbs\\games.dat"), " ", 5000)));
    const std::string elsewhere = game.file_path("bbs");
    ASSERT_EQ(system(("mkdir " + elsewhere).c_str()), 0);
    if (c.directory) {
      ASSERT_TRUE(game.make_directory("bbs/games.dat"));
    } else if (c.before != nullptr) {
      ASSERT_TRUE(game.write_file("bbs/games.dat", c.before));
    }
    const auto config_before = game.read_file("oddcfg.dat");
    Session s;
    ASSERT_TRUE(s.start(game.path(), {session::oddsetup_path()}));
    ASSERT_TRUE(s.expect_screen(kMenuPrompt));
    s.type(std::string(1, c.key));
    ASSERT_TRUE(s.expect_screen(c.message));
    ASSERT_TRUE(s.expect_screen("(Press a Key)"));
    s.type(" ");
    ASSERT_TRUE(s.expect_screen(kMenuPrompt));
    s.type("Q");
    EXPECT_EQ(s.wait_exit(), std::optional<int>(0));

    if (c.directory) {
      EXPECT_TRUE(std::filesystem::is_directory(game.file_path("bbs/games.dat")));
    } else {
      EXPECT_EQ(game.has_file("bbs/games.dat"), c.before != nullptr);
      EXPECT_EQ(game.read_file("bbs/games.dat"), c.after);
    }
    // Nothing was left in the tool's own directory but oddcfg.dat, unchanged.
    const auto files = game.snapshot();
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(game.read_file("oddcfg.dat"), config_before);
  }
}

// A games.dat that is a link to a list kept elsewhere: the uninstall
// rewrites that list, as the install appends to it, and the link stays.
TEST_F(OddsetupTest, UninstallKeepsAGamesDatThatIsALink) {
  ASSERT_TRUE(game_.create_empty());
  ASSERT_TRUE(game_.make_directory("shared"));
  ASSERT_TRUE(game_.write_file("shared/games.dat", entries(1, 1) + kSideGameEntry));
  std::filesystem::create_symlink("shared/games.dat", game_.file_path("games.dat"));
  ASSERT_TRUE(
      game_.write_file("oddcfg.dat", config_bytes(game_.file_path("games.dat"), " ", 5000)));
  ASSERT_TRUE(start());
  ASSERT_TRUE(s_.expect_screen(kMenuPrompt));
  s_.type("U");
  ASSERT_TRUE(s_.expect_screen("Oddsnap has been removed from GAMES.DAT."));
  s_.type(" ");
  ASSERT_TRUE(quit());
  EXPECT_TRUE(std::filesystem::is_symlink(game_.file_path("games.dat")));
  EXPECT_EQ(game_.read_file("shared/games.dat"), entries(1, 1));
}

// A game directory moved or copied elsewhere keeps its oddcfg.dat, which
// names the old directory's games.dat: the install goes into this
// directory's own games.dat, the old directory's stays as it was, and
// oddcfg.dat keeps its bytes.
TEST_F(OddsetupTest, AMovedOrCopiedGameDirectoryInstallsIntoItsOwnGamesDat) {
  struct Case {
    const char* what;
    bool copied;    // else moved
    bool new_game;  // oddsetup --new-game, else the I key
  };
  const Case cases[] = {
      {"moved", false, false},
      {"copied", true, false},
      {"copied, --new-game", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDirectory top;
    ASSERT_TRUE(top.create_empty());
    const std::string old_dir = std::filesystem::canonical(top.path()).string() + "/old";
    const std::string config = config_bytes(old_dir + "/games.dat", old_dir + "/guess.bat", 12345);
    ASSERT_TRUE(top.make_directory("old"));
    ASSERT_TRUE(top.write_file("old/oddcfg.dat", config));
    ASSERT_TRUE(top.write_file("old/games.dat", entries(1, 1)));
    ASSERT_TRUE(top.write_file("old/guess.bat", "#!/bin/sh\n"));
    namespace fs = std::filesystem;
    if (c.copied) {
      fs::copy(top.file_path("old"), top.file_path("new"));
    } else {
      fs::rename(top.file_path("old"), top.file_path("new"));
    }
    const std::string new_dir = std::filesystem::canonical(top.file_path("new")).string();

    Session s;
    if (c.new_game) {
      ASSERT_TRUE(s.start(top.file_path("new"), {session::oddsetup_path(), "--new-game"}));
      ASSERT_TRUE(s.expect("oddcfg.dat names " + old_dir +
                           "/games.dat, in the game directory this one was moved or copied "
                           "from; " +
                           new_dir + "/games.dat is used."));
      ASSERT_TRUE(s.expect("Installed Oddsnap to " + new_dir + "/games.dat."));
      EXPECT_EQ(s.wait_exit(), std::optional<int>(0));
    } else {
      ASSERT_TRUE(s.start(top.file_path("new"), {session::oddsetup_path()}));
      ASSERT_TRUE(s.expect_screen(kMenuPrompt));
      ASSERT_TRUE(s.expect_screen("This game directory was moved or copied"));
      s.type("C");
      ASSERT_TRUE(s.expect_screen("12345"));
      ASSERT_TRUE(s.expect_screen("The batch file is read here as:"));
      EXPECT_EQ(s.screen().line(1), old_dir + "/games.dat");  // as stored
      EXPECT_EQ(s.screen().line(9),
                " This game directory was moved or copied: oddcfg.dat names another one's files.");
      EXPECT_EQ(s.screen().line(10), " GAMES.DAT is read here as:");
      EXPECT_EQ(s.screen().line(11), new_dir + "/games.dat");
      EXPECT_EQ(s.screen().line(13), new_dir + "/guess.bat");
      s.type("Q");
      ASSERT_TRUE(s.expect_screen(kMenuPrompt));
      s.type("I");
      ASSERT_TRUE(s.expect_screen("Installing Oddsnap to GAMES.DAT...Done!"));
      s.type(" ");
      ASSERT_TRUE(s.expect_screen(kMenuPrompt));
      s.type("Q");
      EXPECT_EQ(s.wait_exit(), std::optional<int>(0));
    }
    EXPECT_EQ(top.read_file("new/games.dat"), entries(1, 1) + kSideGameEntry);
    EXPECT_EQ(top.read_file("new/oddcfg.dat"), config);
    if (c.copied) {
      EXPECT_EQ(top.read_file("old/games.dat"), entries(1, 1));
      EXPECT_EQ(top.read_file("old/oddcfg.dat"), config);
    }
  }
}

// oddsetup --new-game, as scripts/new-game runs it: oddcfg.dat names this
// directory's games.dat and guess.bat, and games.dat gets the entry. A
// directory whose path does not fit oddcfg.dat's fields with the file's name
// is refused with nothing written, instead of storing a path cut short.
TEST_F(OddsetupTest, NewGameSetsUpItsDirectoryUnlessItsPathIsTooLong) {
  ASSERT_TRUE(game_.create_empty());
  const std::string here = std::filesystem::canonical(game_.path()).string();
  ASSERT_LT(here.size() + 10, 130u);
  ASSERT_TRUE(s_.start(game_.path(), {session::oddsetup_path(), "--new-game"}));
  EXPECT_EQ(s_.wait_exit(), std::optional<int>(0));
  EXPECT_EQ(game_.read_file("oddcfg.dat"),
            config_bytes(here + "/games.dat", here + "/guess.bat", 5000));
  EXPECT_EQ(game_.read_file("games.dat"), kSideGameEntry);

  // 129 characters in all hold the path and "/games.dat"; one more does not.
  const std::string deep(129 - here.size() - 1 - 10 + 1, 'd');
  ASSERT_TRUE(game_.make_directory(deep));
  Session deep_run;
  ASSERT_TRUE(deep_run.start(game_.file_path(deep), {session::oddsetup_path(), "--new-game"}));
  ASSERT_TRUE(deep_run.expect("the path of this directory is too long for oddcfg.dat"));
  EXPECT_EQ(deep_run.wait_exit(), std::optional<int>(1));
  EXPECT_FALSE(game_.has_file(deep + "/oddcfg.dat"));
  EXPECT_FALSE(game_.has_file(deep + "/games.dat"));
}

}  // namespace
