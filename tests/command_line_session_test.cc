// The programs' command lines as a sysop meets them: --help, --version and
// an unknown option on every program, on the game-directory command and on
// voidrake-who, and the game-directory command's refusal of a live game and
// its --upgrade.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::GameDirectory;
using session::source_dir;

struct Answer {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs a command in `directory` (which receives the two output files) and
// keeps its standard output and error apart.
Answer run_apart(const GameDirectory& directory, const std::vector<std::string>& command) {
  std::vector<std::string> shell = {
      "/bin/sh", "-c",
      "cd \"$0\" && shift && \"$@\" >.out 2>.err </dev/null; status=$?; "
      "mv .out out.txt; mv .err err.txt; exit $status",
      directory.path(), "-"};
  shell.insert(shell.end(), command.begin(), command.end());
  std::string ignored;
  const int status = session::run_to_end(shell, ignored);
  Answer run;
  run.exit_code = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  run.out = directory.read_file("out.txt");
  run.err = directory.read_file("err.txt");
  directory.remove_file("out.txt");
  directory.remove_file("err.txt");
  return run;
}

// The game-directory command as the repository runs it, with this build's
// programs (scripts/new-game names release build's by default).
std::vector<std::string> setup_command(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {source_dir() + "/scripts/new-game"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  command.push_back(session::vredit_path());
  command.push_back(session::oddsetup_path());
  return command;
}

struct Program {
  std::string name;
  std::vector<std::string> command;
};

std::vector<Program> programs() {
  return {
      {"voidrake", {session::voidrake_path()}},
      {"oddsnap", {session::oddsnap_path()}},
      {"vredit", {session::vredit_path()}},
      {"oddsetup", {session::oddsetup_path()}},
      {"voidrake-who", {VOIDRAKE_WHO_PROGRAM}},
      // The installed command is this script; run it on this build's programs.
      {"voidrake-setup",
       {"/usr/bin/env", "VOIDRAKE_SETUP_VREDIT=" + session::vredit_path(),
        "VOIDRAKE_SETUP_ODDSETUP=" + session::oddsetup_path(),
        "VOIDRAKE_SETUP_DATA=" + source_dir() + "/data", source_dir() + "/scripts/voidrake-setup"}},
  };
}

TEST(CommandLineSessionTest, EveryProgramAnswersHelpVersionAndUnknownOptions) {
  GameDirectory scratch;
  ASSERT_TRUE(scratch.create_empty()) << scratch.error();
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    const char* answer;  // "usage", "version" or "unknown"
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, "usage"},
      {{"--version"}, 0, "version"},
      {{"--no-such-option"}, 2, "unknown"},
      // Wherever --help stands, it is answered; nothing else is looked at.
      {{"door.cfg", "--help"}, 0, "usage"},
      {{"--no-such-option", "--version"}, 0, "version"},
  };
  for (const Program& program : programs()) {
    for (const Case& c : cases) {
      std::vector<std::string> command = program.command;
      command.insert(command.end(), c.arguments.begin(), c.arguments.end());
      SCOPED_TRACE(program.name + " " + c.arguments[0] +
                   (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
      const Answer run = run_apart(scratch, command);
      EXPECT_EQ(run.exit_code, c.exit_code);
      const std::string usage = "Usage: " + program.name + " ";
      if (std::string(c.answer) == "usage") {
        EXPECT_TRUE(run.out.starts_with(usage)) << run.out;
        EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
      } else if (std::string(c.answer) == "version") {
        // The project's version, then perhaps the tree's git description.
        const std::string version = program.name + " (Voidrake) " VOIDRAKE_PROJECT_VERSION;
        EXPECT_TRUE(run.out.starts_with(version + "\n") || run.out.starts_with(version + " (git "))
            << run.out;
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
        EXPECT_EQ(run.err, "");
      } else {
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(
            run.err.starts_with(program.name + ": unknown option --no-such-option\n" + usage))
            << run.err;
      }
    }
  }
  // Nothing was written where the programs ran.
  EXPECT_TRUE(scratch.snapshot().empty());
}

TEST(CommandLineSessionTest, TheGameStillTakesItsConfigurationFileName) {
  GameDirectory scratch;
  ASSERT_TRUE(scratch.create_empty()) << scratch.error();
  // A configuration file name that is not an option is the door's, as before.
  const Answer run = run_apart(scratch, {session::voidrake_path(), "node7.cfg"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("ERROR: Unable to open file: NODE7.CFG!"), std::string::npos) << run.err;
}

TEST(CommandLineSessionTest, SetupRefusesADirectoryThatHoldsAGame) {
  struct Case {
    const char* held;  // the one file of a game the directory has; "" for a whole game
  };
  for (const Case c : {Case{""}, Case{"players.dat"}, Case{"vrcfg.dat"}}) {
    SCOPED_TRACE(*c.held ? c.held : "a whole game");
    GameDirectory game;
    if (*c.held) {
      ASSERT_TRUE(game.create_empty()) << game.error();
      ASSERT_TRUE(game.write_file(c.held, "sysop's own bytes\r\n"));
    } else {
      ASSERT_TRUE(game.create()) << game.error();
    }
    GameDirectory scratch;
    ASSERT_TRUE(scratch.create_empty()) << scratch.error();
    const auto before = game.snapshot();
    const Answer run = run_apart(scratch, setup_command({game.path()}));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("already holds a game; nothing was changed."), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("--upgrade " + game.path()), std::string::npos) << run.err;
    EXPECT_EQ(game.snapshot(), before);
  }
}

TEST(CommandLineSessionTest, SetupUpgradeAddsWhatIsMissingAndKeepsTheRest) {
  GameDirectory game;
  ASSERT_TRUE(game.create()) << game.error();
  // A game that has been played, set up by its sysop, and made by an
  // older release that had no side game and no instructions.
  ASSERT_TRUE(
      game.write_file("players.dat", game.read_file("players.dat") + std::string(148, 'P')));
  ASSERT_TRUE(game.write_file("today.dat", "Jane destroyed a Pirate.\r\n"));
  ASSERT_TRUE(game.write_file("mail.1", "a letter\r\n"));
  ASSERT_TRUE(game.write_file("menu.dat", "the sysop's own menu\r\n"));
  std::string settings = game.read_file("vrcfg.dat");
  settings[0] = static_cast<char>(settings[0] ^ 0x5a);
  ASSERT_TRUE(game.write_file("vrcfg.dat", settings));
  for (const char* name :
       {"guess.bat", "oddcfg.dat", "oddcfg.lck", "instruct.doc", "try-node.sh"}) {
    ASSERT_TRUE(game.remove_file(name)) << name;
  }
  ASSERT_TRUE(game.write_file("games.dat", ""));
  const auto before = game.snapshot();

  GameDirectory scratch;
  ASSERT_TRUE(scratch.create_empty()) << scratch.error();
  const Answer run = run_apart(scratch, setup_command({"--upgrade", game.path()}));
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

  const auto after = game.snapshot();
  for (const auto& [name, bytes] : before) {
    if (name != "games.dat") {
      EXPECT_EQ(after.at(name), bytes) << name << " changed";
    }
  }
  for (const char* name : {"guess.bat", "instruct.doc"}) {
    std::string output;
    ASSERT_EQ(session::run_to_end({"cat", source_dir() + "/data/" + name}, output), 0);
    EXPECT_EQ(game.read_file(name), output) << name;
  }
  struct stat info {};
  ASSERT_EQ(stat(game.file_path("guess.bat").c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR) << "guess.bat must run";
  // The side game's settings are back (two 130-byte paths and the jackpot),
  // and the Game Room names it: its title line and the command line.
  EXPECT_EQ(game.read_file("oddcfg.dat").size(), 130u + 130u + 4u);
  EXPECT_EQ(game.read_file("games.dat"), "Oddsnap\r\nguess.bat\r\n");
  EXPECT_TRUE(game.has_file("try-node.sh"));
  EXPECT_NE(run.out.find("Added guess.bat."), std::string::npos) << run.out;

  // A second upgrade has nothing left to add and changes nothing.
  const auto upgraded = game.snapshot();
  const Answer again = run_apart(scratch, setup_command({"--upgrade", game.path()}));
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(game.snapshot(), upgraded);
}

TEST(CommandLineSessionTest, SetupUpgradeRefusesADirectoryWithoutAGame) {
  GameDirectory empty;
  ASSERT_TRUE(empty.create_empty()) << empty.error();
  GameDirectory scratch;
  ASSERT_TRUE(scratch.create_empty()) << scratch.error();
  const Answer run = run_apart(scratch, setup_command({"--upgrade", empty.path()}));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("holds no game"), std::string::npos) << run.err;
  EXPECT_TRUE(empty.snapshot().empty());
}

}  // namespace
