// services/telnet-connect as voidrake-telnet@.service runs it for one
// telnet connection: the connection is its descriptor 0 (here one end of a
// loopback pair), it asks the caller's name, takes a free node and runs the
// game as a DOOR32 socket door on that same descriptor.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/game_fixtures.h"
#include "tests/loopback_caller.h"

namespace {

using session::GameDirectory;
using session::LoopbackCaller;
using session::Session;
using ::testing::HasSubstr;

constexpr const char* kNamePrompt = "Your name (ASCII letters, digits and spaces, at most 20): ";

// The script with `line`'s door side as its descriptor 0, as systemd hands
// it the connection, on the test day's clock. Its terminal (the session's)
// should see nothing.
bool start_connect(Session& s, const LoopbackCaller& line, const GameDirectory& game, int nodes,
                   int first_node) {
  const std::string script = std::string(VOIDRAKE_SOURCE_DIR) + "/services/telnet-connect";
  const std::string as_stdin = "exec \"$0\" \"$@\" <&" + std::to_string(line.door_side());
  return s.start(game.path(),
                 {"/bin/sh", "-c", as_stdin, script, game.path(), session::voidrake_path(),
                  std::to_string(nodes), "60", std::to_string(first_node)},
                 session::preloaded_clock());
}

TEST(TelnetConnectTest, ACallerNamesHimselfPlaysAsADoor32SocketDoorAndQuits) {
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game));
  LoopbackCaller line;
  ASSERT_TRUE(line.open());
  // A telnet client answers the negotiation at any time, also while the
  // name is typed; none of it may reach the name.
  line.answer_negotiation_with_every_send(true);
  line.speak_telnet(true);
  Session s;
  ASSERT_TRUE(start_connect(s, line, game, 4, 101));
  line.handed_over();
  ASSERT_TRUE(line.expect(kNamePrompt));
  // Three tries: a character no name has, a name too long (whose rest must
  // not become the next try), then a good one with blanks around it.
  for (const std::string& refused : {std::string("Jane_Pilot"), std::string(45, 'x')}) {
    line.type(refused + "\r\n");
    ASSERT_TRUE(
        line.expect("A name is made of ASCII letters, digits and spaces, at most 20 of them."));
    ASSERT_TRUE(line.expect(kNamePrompt));
  }
  line.type("  Jane Pilot \r\n");
  ASSERT_TRUE(session::pass_title(line));
  ASSERT_TRUE(session::enlist(line, {.name = "Jane Pilot", .enter = "\r\n"}, 60));
  ASSERT_TRUE(session::quit_at_prompt(line, "Ace", "Returning to Voidrake by telnet..."));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(s.output(), "");  // no complaint of the script, nothing of the call

  EXPECT_EQ(game.read_file("telnet-nodes/node1/DOOR32.SYS"),
            "2\r\n0\r\n38400\r\nVoidrake telnet\r\n1\r\nJane Pilot\r\nJane Pilot\r\n10\r\n60\r\n"
            "1\r\n101\r\n");
  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->bbs_name, "Jane Pilot");
  EXPECT_THAT(game.read_file("voidrake.log"),
              HasSubstr("voidrake node 101: call start: caller \"Jane Pilot\", 38400 bps\n"));
}

TEST(TelnetConnectTest, ACallerFindsEveryNodeInUse) {
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game));
  ASSERT_TRUE(game.make_directory("telnet-nodes"));
  // The one node held as a running game holds it.
  const int held =
      open(game.file_path("telnet-nodes/node1.lock").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  LoopbackCaller line;
  ASSERT_TRUE(line.open());
  Session s;
  ASSERT_TRUE(start_connect(s, line, game, 1, 1));
  line.handed_over();
  ASSERT_TRUE(line.expect(kNamePrompt));
  line.type("Jane Pilot\r\n");
  ASSERT_TRUE(line.expect("Sorry, the one node of this game is in use. Please call again later."));
  EXPECT_EQ(s.wait_exit(), 0);
  close(held);
  EXPECT_EQ(game.read_file("voidrake.log"), "");
}

}  // namespace
