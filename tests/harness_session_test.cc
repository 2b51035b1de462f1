// The harness itself: the screen as a terminal shows it, the conversation
// with a program on a pseudo-terminal or a caller on a socket, the clock
// wrapper and the game directory, checked against small programs whose
// behaviour is known.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest-spi.h"
#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::GameDirectory;
using session::kMainMenu;
using session::Milliseconds;
using session::Session;
using session::SessionOptions;
using session::TerminalScreen;
using ::testing::HasSubstr;
using ::testing::Not;

// One screen under test: the feeds go in separately, so a case can cut an escape sequence or a
// character between two reads. Rows left out of the list are not checked.
struct ScreenCase {
  const char* name;
  std::vector<std::string> feeds;                 // fed one after the other
  std::vector<std::pair<int, std::string>> rows;  // row (0-based), expected text
};

TEST(TerminalScreenTest, ShowsWhatATerminalWould) {
  // Exactly the width of the screen, so the next printable character decides whether the line
  // wraps.
  const std::string eighty_a(80, 'a');
  // Positions in the escape sequences count from 1, the rows checked here from 0. In "cursor
  // moves", 5;5H is row 4, column 4; two up puts U on row 2, three down puts D on row 5 in column
  // 5, six left puts L in column 0 and two right puts R in column 3. In the wrap case "next" is
  // followed by 76 of the second 80 letters, and the last four and the b go on to row 2.
  const std::vector<ScreenCase> cases = {
      {"plain lines", {"abc\r\ndef"}, {{0, "abc"}, {1, "def"}, {2, ""}}},
      {"position", {"\x1b[3;5HX\x1b[HY"}, {{0, "Y"}, {2, "    X"}}},
      {"position without numbers is home", {"zz\x1b[HA"}, {{0, "Az"}}},
      {"clear the screen", {"one\r\ntwo\x1b[2J"}, {{0, ""}, {1, ""}}},
      {"erase to end of line", {"hello\x1b[1;3H\x1b[K"}, {{0, "he"}}},
      {"erase to end of screen", {"ab\r\ncd\x1b[1;2H\x1b[J"}, {{0, "a"}, {1, ""}}},
      {"colours leave no trace", {"\x1b[1;31mred\x1b[0m \x1b[mplain"}, {{0, "red plain"}}},
      {"cursor moves",
       {"\x1b[5;5H\x1b[2AU\x1b[3BD\x1b[6DL\x1b[2CR"},
       {{2, "    U"}, {5, "L  R D"}}},
      {"a full line wraps once, not twice",
       {eighty_a + "\r\nnext", eighty_a + "b"},
       {{0, eighty_a}, {1, "next" + eighty_a.substr(4)}, {2, "aaaab"}}},
      {"backspace rubs out", {"abc\b \b"}, {{0, "ab"}}},
      {"UTF-8 split between reads", {"\xe2\x96", "\xa0 square"}, {{0, "\u25a0 square"}}},
      {"line drawing set", {"\x1b(0lqk\x1b(B x"}, {{0, "\u250c\u2500\u2510 x"}}},
      {"insert and delete characters", {"abcdef\x1b[1;2H\x1b[2P\x1b[1;1H\x1b[@"}, {{0, " adef"}}},
      {"repeat the last character", {"x\x1b[3b"}, {{0, "xxxx"}}},
      {"tab stops", {"a\tb"}, {{0, "a       b"}}},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One screen takes all feeds of a case, so a sequence left half read must survive until the
    // next feed.
    TerminalScreen screen;
    for (const std::string& feed : c.feeds) {
      screen.feed(feed, nullptr);
    }
    for (const auto& [row, text] : c.rows) {
      // A line comes back without the blanks at its right end, so an untouched row equals the
      // empty string.
      EXPECT_EQ(screen.line(row), text) << "row " << row;
    }
  }
}

TEST(TerminalScreenTest, ScrollsOnlyInsideTheScrollRegion) {
  TerminalScreen screen;
  // A status line on row 25, then the scroll region rows 1 to 23, as the door
  // kit lays out the local screen.
  screen.feed("\x1b[25;1Hstatus\x1b[1;23r\x1b[1;1H", nullptr);
  for (int i = 1; i <= 24; ++i) {
    screen.feed("line " + std::to_string(i) + "\r\n", nullptr);
  }
  EXPECT_EQ(screen.line(0), "line 3");
  EXPECT_EQ(screen.line(21), "line 24");
  EXPECT_EQ(screen.line(22), "");
  EXPECT_EQ(screen.line(23), "");
  EXPECT_EQ(screen.line(24), "status");
  // Inserting and deleting lines also stay inside the region.
  screen.feed("\x1b[1;1H\x1b[L", nullptr);
  EXPECT_EQ(screen.line(0), "");
  EXPECT_EQ(screen.line(1), "line 3");
  EXPECT_EQ(screen.line(24), "status");
}

// Colours, the window title and the carriage return must all vanish from the text, while the line
// feed stays. The reversed order of line feed and carriage return still gives a single line break.
TEST(TerminalScreenTest, StrippedTextKeepsCharactersAndLineFeedsOnly) {
  TerminalScreen screen;
  std::string text;
  screen.feed("\x1b[2J\x1b[1;32mGreen\x1b[0m\n\rnext\x1b]0;title\a line", &text);
  EXPECT_EQ(text, "Green\nnext line");
}

TEST(TerminalScreenTest, CallersLineIsShownThroughTheCp437Table) {
  TerminalScreen screen(25, 80, session::Charset::cp437);
  std::string text;
  // A full block, the small square and a box corner, between colour changes.
  screen.feed("\x1b[1;33m\xdb\xfe\x1b[0m\xc9 \x82t\xe9", &text);
  // The byte e9 would be an accented e in Latin-1 but is a capital theta in code page 437, so this
  // fails if the bytes are taken for Latin-1.
  EXPECT_EQ(screen.line(0), "\u2588\u25a0\u2554 \u00e9t\u0398");
  EXPECT_EQ(text, "\u2588\u25a0\u2554 \u00e9t\u0398");
}

TEST(TerminalScreenTest, CellsKeepTheirColours) {
  TerminalScreen screen;
  screen.feed("\x1b[1;33;44mA\x1b[0;7mB\x1b[0mC", nullptr);
  const session::ScreenCell a = screen.cell(0, 0);
  EXPECT_EQ(a.text, "A");
  // Colours are numbered 0 to 7 as in the escape codes: 33 gives foreground 3 and 44 gives
  // background 4. A colour that was never set, or was reset, reads -1.
  EXPECT_EQ(a.foreground, 3);
  EXPECT_EQ(a.background, 4);
  EXPECT_TRUE(a.bold);
  EXPECT_TRUE(screen.cell(0, 1).reverse);
  EXPECT_EQ(screen.cell(0, 2).foreground, -1);
  EXPECT_FALSE(screen.cell(0, 2).bold);
  EXPECT_EQ(screen.cursor_column(), 3);
}

TEST(TerminalScreenTest, AlternateScreenComesBackAsItWas) {
  TerminalScreen screen;
  screen.feed("main", nullptr);
  screen.feed("\x1b[?1049h", nullptr);
  EXPECT_EQ(screen.line(0), "");
  // The cursor is sent home first because "main" left it in column 4. Writing over the same row
  // shows that the two screens do not share their cells.
  screen.feed("\x1b[Hfull screen", nullptr);
  EXPECT_EQ(screen.line(0), "full screen");
  screen.feed("\x1b[?1049l", nullptr);
  EXPECT_EQ(screen.line(0), "main");
}

TEST(SessionTest, ConversationConsumesOutputInOrder) {
  Session s;
  ASSERT_TRUE(s.start("/", {"/bin/sh", "-c", "printf 'one two one three'"}));
  ASSERT_TRUE(s.expect("one"));
  // The first match used up the output as far as its end, so this one has to find the second
  // "one". The text passed then runs from the end of the earlier match through the end of this
  // one.
  ASSERT_TRUE(s.expect("one"));
  EXPECT_EQ(s.passed(), " two one");
  ASSERT_TRUE(s.expect("three"));
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST(SessionTest, TypedKeysReachTheProgram) {
  Session s;
  ASSERT_TRUE(s.start("/", {"/bin/sh", "-c", "read line; echo \"got [$line]\"; exit 3"}));
  s.type_line("hello there");
  // The terminal may echo the typed line as well; only the program's own answer has the brackets
  // around it.
  ASSERT_TRUE(s.expect("got [hello there]"));
  EXPECT_EQ(s.wait_exit(), 3);
}

TEST(SessionTest, TerminalIsXtermOf80By25InUtf8) {
  Session s;
  ASSERT_TRUE(s.start("/", {"/bin/sh", "-c", "echo \"[$TERM $LC_ALL $(stty size)]\""}));
  // stty prints the rows before the columns.
  ASSERT_TRUE(s.expect("[xterm C.UTF-8 25 80]"));
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST(SessionTest, RunsInTheGivenDirectoryWithExtraEnvironment) {
  Session s;
  SessionOptions options;
  // An entry given here wins over the session's own setting, as TERM shows: it would otherwise be
  // xterm.
  options.environment = {"VOIDRAKE_PROBE=yes", "TERM=vt100"};
  ASSERT_TRUE(
      s.start("/tmp", {"/bin/sh", "-c", "echo \"[$(pwd) $VOIDRAKE_PROBE $TERM]\""}, options));
  ASSERT_TRUE(s.expect("[/tmp yes vt100]"));
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST(SessionTest, FrozenClockAndItsExitCode) {
  Session s;
  SessionOptions options;
  options.faketime = "2026-12-22 10:00:00";
  ASSERT_TRUE(s.start("/",
                      {"/bin/sh", "-c",
                       "date '+[%Y-%m-%d %H:%M:%S]'; sleep 1; "
                       "date '+[%Y-%m-%d %H:%M:%S]'; exit 4"},
                      options));
  ASSERT_TRUE(s.expect("[2026-12-22 10:00:00]"));
  // The second date comes after a real second of sleep, so the same time again proves that the
  // clock stands still. The exit code 4 must also come through the clock wrapper unchanged.
  ASSERT_TRUE(s.expect("[2026-12-22 10:00:00]"));
  EXPECT_EQ(s.wait_exit(), 4);
}

TEST(SessionTest, RunningClockStartsAtTheGivenMoment) {
  Session s;
  SessionOptions options;
  options.faketime = session::running_clock("2026-12-22 23:59:00", 60);
  // This needs bash, whose built-in printf prints the current time for -1 without starting another
  // process. The read holds the program until the test has let enough time pass.
  ASSERT_TRUE(s.start(
      "/", {"/bin/bash", "-c", "printf '[%(%Y-%m-%d %H:%M)T]' -1; read x; printf '[%(%d)T]' -1"},
      options));
  ASSERT_TRUE(s.expect("[2026-12-22 23:5"));
  // Two real seconds are two minutes of the program's clock (one process:
  // each new process under faketime starts its clock afresh).
  sleep(2);
  s.type_line("");
  ASSERT_TRUE(s.expect("[23]"));
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST(SessionTest, FailedExpectShowsWhatTheScreenHeld) {
  Session s;
  // The sleep keeps the program alive past the 300 milliseconds, so the expect below runs out of
  // time instead of meeting the program's end.
  ASSERT_TRUE(s.start("/", {"/bin/sh", "-c", "printf '" + std::string(kMainMenu) + "'; sleep 5"}));
  ASSERT_TRUE(s.expect("Main Menu"));
  // A failed expect reports a non-fatal failure itself, which is caught here and searched for the
  // screen's first row, numbered from 1. The row is still shown although the earlier expect has
  // already consumed its text.
  EXPECT_NONFATAL_FAILURE(s.expect("Rebel Camp", Milliseconds(300)),
                          " 1|" + std::string(kMainMenu));
}

TEST(SessionTest, ProgramEndingEarlyFailsTheExpectAtOnce) {
  Session s;
  ASSERT_TRUE(s.start("/", {"/bin/sh", "-c", "printf 'bye'"}));
  EXPECT_NONFATAL_FAILURE(s.expect("never shown", Milliseconds(5000)), "ended without showing");
}

TEST(SessionTest, EndsARunningProgramWhenItGoes) {
  // The process id in the name keeps test runs going on at the same time from seeing each other's
  // marker.
  const std::string marker = "/tmp/voidrake-harness-" + std::to_string(getpid());
  {
    Session s;
    ASSERT_TRUE(s.start("/", {"/bin/sh", "-c", "sleep 3; touch " + marker}));
    s.settle(Milliseconds(100));
  }
  struct stat info;
  // Longer than the program's three seconds, so a shell that survived its session would have made
  // the marker by now.
  sleep(4);
  EXPECT_NE(stat(marker.c_str(), &info), 0) << "the program outlived its session";
  unlink(marker.c_str());
}

TEST(SessionTest, LoopbackCallerTalksWithTheDoorSide) {
  session::LoopbackCaller line;
  ASSERT_TRUE(line.open());
  // The door's end as a program's standard input and output.
  Session s;
  // The shell inherits the descriptor and finds it by its number, so the line must be open before
  // the start. Its printf turns octal 333 into the byte db, a full block on the caller's screen.
  ASSERT_TRUE(s.start("/", {"/bin/sh", "-c",
                            "exec <&" + std::to_string(line.door_side()) + " >&" +
                                std::to_string(line.door_side()) +
                                "; printf 'ready\\333'; read word; printf 'got [%s]' \"$word\""}));
  line.handed_over();
  ASSERT_TRUE(line.expect("ready\u2588"));
  line.type("hello\n");
  ASSERT_TRUE(line.expect("got [hello]"));
  // The raw search sees the bytes before they are translated, and still finds those that the
  // expects above have gone past.
  EXPECT_TRUE(line.expect_raw("ready\xdb"));
  EXPECT_EQ(s.wait_exit(), 0);
  // The program has exited by now, so the line itself must notice that its other end is gone.
  EXPECT_NONFATAL_FAILURE(line.expect("more", Milliseconds(5000)), "ended without showing");
}

TEST(GameDirectoryTest, HoldsTheShippedInstallationAndTheDefaultWorld) {
  std::string path;
  {
    GameDirectory game;
    ASSERT_TRUE(game.create()) << game.error();
    path = game.path();
    for (const char* name :
         {"vrcfg.dat", "players.dat", "enemies.dat", "weapons.dat", "shields.dat", "cboard.dat",
          "bartalk.dat", "today.dat", "yestrday.dat", "topguns.dat", "menu.dat", "lockout.dat",
          "lockin.dat", "voidrake.ans", "instruct.doc", "taunt.dat", "door.cfg"}) {
      EXPECT_TRUE(game.has_file(name)) << name;
    }
    // Two records of 148 bytes: the header and one free slot.
    EXPECT_EQ(game.read_file("players.dat").size(), 296u);
    const auto header = game.read_pilot(0);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->accuracy, 1) << "pilot_count of the header";
    // Only records 0 and 1 exist, and reading beyond the end gives no value instead of a blank
    // pilot.
    EXPECT_FALSE(game.read_pilot(2).has_value());

    PlayerRecord pilot = blank_pilot();
    pilot.bbs_name = "Jane Pilot";
    // Slot 2 starts at byte 296, just where the file ends, so this write makes it one record
    // longer.
    ASSERT_TRUE(game.write_pilot(2, pilot));
    EXPECT_EQ(game.read_file("players.dat").size(), 3u * 148u);
    EXPECT_EQ(game.read_pilot(2)->bbs_name, "Jane Pilot");
    // The length 11 takes in the zero byte that ends the name in the file.
    EXPECT_EQ(game.read_file("players.dat").substr(2 * 148, 11), std::string("Jane Pilot\0", 11));
  }
  struct stat info;
  // Leaving the inner block destroyed the directory object, which must take its files with it;
  // only the copied path is left to check.
  EXPECT_NE(stat(path.c_str(), &info), 0) << "the game directory was left behind";
}

TEST(GameDirectoryTest, GameWithPilotsCountsThemAndSkipsTheMaintenance) {
  GameDirectory game;
  PlayerRecord second = session::jane_as_ace();
  second.alias = "Nova";
  // Both pilots have the same caller name, so the aliases alone tell whether the slots were filled
  // in the order given.
  ASSERT_TRUE(session::make_game(game, {session::jane_as_ace(), second}));
  EXPECT_EQ(game.read_pilot(0)->accuracy, 2) << "pilot_count of the header";
  EXPECT_EQ(game.read_pilot(1)->alias, "Ace");
  EXPECT_EQ(game.read_pilot(2)->alias, "Nova");
  // With this date stored, a start on the same day takes the maintenance as done.
  EXPECT_EQ(game.read_config()->last_maintenance, session::kMondayDate);
}

TEST(GameDirectoryTest, VreditRunsInItOnThePseudoTerminal) {
  GameDirectory game;
  // The directory starts without a game, so the files checked below come from vredit and not from
  // the harness.
  ASSERT_TRUE(game.create_empty()) << game.error();
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::vredit_path(), "--new-game"}));
  EXPECT_EQ(s.wait_exit(Milliseconds(30000)), 0);
  EXPECT_THAT(s.output(), Not(HasSubstr("not complete")));
  EXPECT_EQ(game.read_file("players.dat").size(), 296u);
}

}  // namespace
