// The door kit as a caller meets it through the game: voidrake started by a
// BBS with each kind of drop file, a DOOR32.SYS caller on a loopback telnet
// connection, a caller who hangs up in the middle of a prompt, and the time
// and idle limits with faketime's running clock.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::Conversation;
using session::door_config;
using session::GameDirectory;
using session::is_what_you_want;
using session::kAliasQuestion;
using session::kMonday;
using session::kNamePrompt;
using session::kPressAKey;
using session::kQuitQuestion;
using session::kZapAKey;
using session::LoopbackCaller;
using session::Session;
using session::SessionOptions;
using ::testing::HasSubstr;
using ::testing::Not;

// DOOR.SYS of a caller Jane Pilot with 75 minutes.
std::string door_sys(int minutes = 75) {
  return session::door_sys(
      {.port = "COM1:", .speed = 38400, .name = "Jane Pilot", .minutes = minutes});
}

std::string door32_sys(int comm_type, int handle, int emulation) {
  return session::door32_sys({.comm_type = comm_type,
                              .handle = handle,
                              .name = "Jane Pilot",
                              .minutes = 45,
                              .emulation = emulation,
                              .node = 1});
}

// A caller brought in by the BBS, from the title screens to the main menu's
// first prompt as a new pilot "Ace", which shows the minutes left.
bool enlist(Conversation& caller, const std::string& name, bool ansi, int minutes,
            std::string enter = "\r") {
  if (!session::pass_title(caller, ansi)) {
    return false;
  }
  if (!ansi) {
    EXPECT_THAT(caller.output(), Not(HasSubstr("ANSI Enabled!")));
  }
  return session::enlist(caller, {.name = name, .enter = enter}, minutes);
}

bool quit(Conversation& caller) {
  return session::quit_at_prompt(caller, "Ace", "Returning to Starport BBS...");
}

class DoorVoidrakeSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session::make_game(game));
    ASSERT_TRUE(game.make_directory("node1"));
  }
  GameDirectory game;
};

TEST_F(DoorVoidrakeSessionTest, EveryDropFileTypeBringsTheCallerIn) {
  struct Case {
    const char* type;
    const char* drop_path;
    std::vector<std::pair<std::string, std::string>> files;
    std::string name;
    bool ansi;
    int minutes;
  };
  const Case cases[] = {
      {"GAP", "node1", {{"DOOR.SYS", door_sys()}}, "Jane Pilot", true, 75},
      {"pcb",
       "node1/",
       {{"pcboard.sys", session::pcboard_sys()}, {"users", session::pcboard_users()}},
       "JANE PILOT",
       false,
       30},
      {"SF", "node1\\", {{"SFDOORS.DAT", session::sfdoors_dat()}}, "JANE PILOT", true, 50},
      {"RBBS", "node1", {{"dorinfo1.def", session::dorinfo1_def()}}, "JANE PILOT", false, 40},
      {"WC", "node1", {{"CALLINFO.BBS", session::callinfo_bbs()}}, "JANE PILOT", true, 55},
      {"TriBBS", "node1", {{"tribbs.sys", session::tribbs_sys()}}, "Jane Pilot", true, 65},
      {"WWIV", "node1", {{"chain.txt", session::chain_txt()}}, "Jane Pilot", true, 45},
      {"DOOR32", "node1", {{"door32.sys", door32_sys(0, 0, 0)}}, "Jane Pilot", false, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    GameDirectory directory;
    ASSERT_TRUE(session::make_game(directory));
    ASSERT_TRUE(directory.make_directory("node1"));
    ASSERT_TRUE(directory.write_file("door.cfg", door_config(c.type, c.drop_path)));
    for (const auto& [name, bytes] : c.files) {
      ASSERT_TRUE(directory.write_file("node1/" + name, bytes));
    }
    // DOOR32 comm type 0 is a local call: the terminal is the sysop's console,
    // which has its status line whatever the caller's terminal can do, and
    // gets UTF-8; a remote caller's terminal program gets CP437.
    const bool remote = std::string_view(c.type) != "DOOR32";
    SessionOptions options;
    options.faketime = kMonday;
    options.charset = remote ? session::Charset::cp437 : session::Charset::utf8;
    Session s;
    ASSERT_TRUE(s.start(directory.path(), {session::voidrake_path(), "door.cfg"}, options));
    ASSERT_TRUE(enlist(s, c.name, c.ansi, c.minutes));
    ASSERT_TRUE(quit(s));
    EXPECT_EQ(s.wait_exit(), 0);
    if (!c.ansi && remote) {
      // Every text, but no colour or cursor sequence and no title picture.
      EXPECT_EQ(s.raw_output().find('\033'), std::string::npos);
      EXPECT_EQ(s.raw_output().find('\xDB'), std::string::npos);  // the picture's full blocks
    }
    const auto pilot = directory.read_pilot(1);
    ASSERT_TRUE(pilot.has_value());
    EXPECT_EQ(pilot->bbs_name, c.name);
    EXPECT_EQ(pilot->alias, "Ace");
  }
}

// ---- DOOR32.SYS over a real TCP connection ----------------------------------------

// The caller's end of a loopback connection; the other end is handed to the
// game. A real client answers the BBS's negotiation at any time, so every
// send carries an option answer too.
TEST_F(DoorVoidrakeSessionTest, Door32CallerPlaysOverTelnetAndHangsUpAtAPrompt) {
  LoopbackCaller line;
  ASSERT_TRUE(line.open());
  line.answer_negotiation_with_every_send(true);
  line.speak_telnet(true);
  ASSERT_TRUE(game.write_file("door.cfg", door_config("DOOR32", "node1")));
  ASSERT_TRUE(game.write_file("node1/DOOR32.SYS", door32_sys(2, line.door_side(), 1)));
  SessionOptions options;
  options.faketime = kMonday;
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg"}, options));
  line.handed_over();
  // The telnet client ends lines with CR LF.
  ASSERT_TRUE(enlist(line, "Jane Pilot", true, 45, "\r\n"));
  EXPECT_THAT(line.raw_output(), HasSubstr("\033["));  // colours reach the caller
  // The kit offers to echo and suppress go-ahead, and refuses the terminal
  // type that the client offered with every key only once.
  EXPECT_TRUE(line.raw_output().starts_with("\xFF\xFB\x01\xFF\xFB\x03"));
  const std::string refusal = "\xFF\xFE\x18";
  const size_t first_refusal = line.raw_output().find(refusal);
  EXPECT_NE(first_refusal, std::string::npos);
  EXPECT_EQ(line.raw_output().find(refusal, first_refusal + 1), std::string::npos);
  // Hanging up at the quit question: the game ends by itself, and the record
  // is as the main menu saved it, the pilot taken off line as by a quit. The
  // local terminal showed nothing of the call all along.
  line.type("Q");
  ASSERT_TRUE(line.expect(kQuitQuestion));
  line.hang_up();
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_THAT(s.output(), Not(HasSubstr("Pick one")));
  EXPECT_THAT(s.output(), Not(HasSubstr("really want to quit")));
  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->alias, "Ace");
  EXPECT_FALSE(pilot->on_line);
}

TEST_F(DoorVoidrakeSessionTest, CallerWhoHangsUpWhileTypingTheAliasLeavesNoPilot) {
  LoopbackCaller line;
  ASSERT_TRUE(line.open());
  line.answer_negotiation_with_every_send(true);
  line.speak_telnet(true);
  ASSERT_TRUE(game.write_file("door.cfg", door_config("DOOR32", "node1")));
  ASSERT_TRUE(game.write_file("node1/DOOR32.SYS", door32_sys(2, line.door_side(), 1)));
  const std::string players_before = game.read_file("players.dat");
  SessionOptions options;
  options.faketime = kMonday;
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg"}, options));
  line.handed_over();
  ASSERT_TRUE(line.expect(kZapAKey));
  line.type(" ");
  ASSERT_TRUE(line.expect(kPressAKey));
  line.type(" ");
  ASSERT_TRUE(line.expect("pilot? (y/n)=> "));
  line.type("Y");
  ASSERT_TRUE(line.expect("What alias would you like as your call sign in Voidrake 1.0?"));
  line.type("Ac");
  ASSERT_TRUE(line.expect("Ac"));
  line.hang_up();
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("players.dat"), players_before);
}

TEST_F(DoorVoidrakeSessionTest, PlainTelnetClientSendsEachKeyAtOnce) {
  // A caller's telnet client on a terminal of its own; the connection it
  // makes to the test's port is handed to the game as the DOOR32.SYS socket.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  SessionOptions terminal;
  terminal.charset = session::Charset::cp437;
  Session client;
  ASSERT_TRUE(client.start(
      game.path(), {"telnet", "127.0.0.1", std::to_string(ntohs(address.sin_port))}, terminal));
  pollfd calling = {listener, POLLIN, 0};
  ASSERT_EQ(poll(&calling, 1, 10000), 1) << client.describe();
  const int door_side = accept(listener, nullptr, nullptr);
  close(listener);
  ASSERT_GE(door_side, 0);
  ASSERT_TRUE(game.write_file("door.cfg", door_config("DOOR32", "node1")));
  ASSERT_TRUE(game.write_file("node1/DOOR32.SYS", door32_sys(2, door_side, 1)));
  SessionOptions options;
  options.faketime = kMonday;
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg"}, options));
  close(door_side);

  // Single keys, no Enter after any of them: in line mode the client would
  // hold each one until Enter.
  ASSERT_TRUE(client.expect(kZapAKey));
  client.type(" ");
  ASSERT_TRUE(client.expect(kPressAKey));
  client.type(" ");
  ASSERT_TRUE(client.expect("pilot? (y/n)=> "));
  client.type("y");
  ASSERT_TRUE(client.expect(kAliasQuestion));
  // The game echoes the alias; the client, told so, does not echo it too.
  client.type("Ace");
  ASSERT_TRUE(client.expect("Ace"));
  client.type(session::keys::kEnter);
  ASSERT_TRUE(client.expect(is_what_you_want("Ace")));
  EXPECT_THAT(client.passed(), Not(HasSubstr("AceAce")));
  client.type("n");
  ASSERT_TRUE(client.expect("What alias would you like"));
  // The client's escape character, then its own quit: the caller hangs up.
  client.type("\x1d");
  ASSERT_TRUE(client.expect("telnet>"));
  client.type_line("quit");
  EXPECT_EQ(client.wait_exit(), 0);
  EXPECT_EQ(s.wait_exit(), 0);
}

// ---- the limits, with a clock that runs 60 times as fast ------------------------------

TEST_F(DoorVoidrakeSessionTest, TheTimeAllowedEndsTheCall) {
  ASSERT_TRUE(game.write_file("node1/DOOR.SYS", door_sys(1)));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", "node1")));
  const std::string players_before = game.read_file("players.dat");
  SessionOptions options;
  options.faketime = session::running_clock(kMonday, 60);
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg"}, options));
  ASSERT_TRUE(s.expect(kZapAKey));
  ASSERT_TRUE(s.expect("\nSorry, your time has expired!\n"));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("players.dat"), players_before);
}

TEST_F(DoorVoidrakeSessionTest, ThreeIdleMinutesEndALocalCall) {
  SessionOptions options;
  options.faketime = session::running_clock(kMonday, 60);
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"}, options));
  ASSERT_TRUE(s.expect(kNamePrompt));
  s.type_line("Jane Pilot");
  ASSERT_TRUE(s.expect("ANSI Enabled!"));
  ASSERT_TRUE(s.expect(kZapAKey));
  // The local screen's status line names the caller and the time.
  ASSERT_TRUE(s.expect_screen("(LOCAL)"));
  EXPECT_THAT(s.screen().line(23), HasSubstr("Jane Pilot"));
  EXPECT_THAT(s.screen().line(23), HasSubstr("Voidrake 1.0"));
  ASSERT_TRUE(s.expect("\nKeyboard input time has expired!\n"));
  EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
