// services/telnet-connect as voidrake-telnet@.service runs it for one
// telnet connection: the connection is its descriptor 0 (here one end of a
// loopback pair), it asks the caller's name, takes a free node and runs the
// game as a DOOR32 socket door on that same descriptor.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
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
using ::testing::HasSubstr;

constexpr const char* kNamePrompt = "Your name (ASCII letters, digits and spaces, at most 20): ";

// The script on `line`'s door side, with the clock preloaded at the test
// day; its own output (there should be none) goes to /dev/null.
pid_t start_connect(LoopbackCaller& line, const GameDirectory& game, int nodes, int first_node) {
  const std::string script = std::string(VOIDRAKE_SOURCE_DIR) + "/services/telnet-connect";
  std::vector<std::string> arguments = {script,
                                        game.path(),
                                        session::voidrake_path(),
                                        std::to_string(nodes),
                                        "60",
                                        std::to_string(first_node)};
  const session::SessionOptions clock = session::preloaded_clock();
  const pid_t child = fork();
  if (child == 0) {
    dup2(line.door_side(), 0);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    for (const std::string& entry : clock.environment) {
      putenv(const_cast<char*>(entry.c_str()));
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    execv(script.c_str(), argv.data());
    _exit(127);
  }
  line.handed_over();
  return child;
}

int wait_for(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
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
  const pid_t child = start_connect(line, game, 4, 101);
  ASSERT_GT(child, 0);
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
  EXPECT_EQ(wait_for(child), 0);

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
  const pid_t child = start_connect(line, game, 1, 1);
  ASSERT_TRUE(line.expect(kNamePrompt));
  line.type("Jane Pilot\r\n");
  ASSERT_TRUE(line.expect("Sorry, the one node of this game is in use. Please call again later."));
  EXPECT_EQ(wait_for(child), 0);
  close(held);
  EXPECT_EQ(game.read_file("voidrake.log"), "");
}

}  // namespace
