// What a socket caller's line carries: every wait for a key gets the screen
// before it in one write, whatever checks for keys the screen made while it
// was printed (the menu prompt's type-ahead check, the file display's check
// after every line, the pager's pages), and however the keys arrived: a line
// typed ahead in one packet is echoed in the write of the next real wait.
// The caller is on a local packet socket, on which every send of the door
// arrives as one packet, so counting packets counts writes.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::kPressAKey;
using session::kQuitQuestion;
using session::kZapAKey;
using session::play;
using session::prompt;
using session::zap_a_key;

// A screen the caller waits for, by name: the keys that bring it (none for
// the first), then its text, which must reach the line in one write.
struct Screen {
  const char* name;
  session::Step step;
};

class PacketCaller : public session::Conversation {
 public:
  PacketCaller() : Conversation(session::TerminalScreen(25, 80, session::Charset::cp437)) {}
  ~PacketCaller() override {
    if (caller_ >= 0) {
      close(caller_);
    }
    handed_over();
  }

  bool open() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0) {
      return false;
    }
    caller_ = pair[0];
    door_side_ = pair[1];  // inherited by the door
    // A screen fits into one packet.
    const int buffer = 1 << 20;
    setsockopt(door_side_, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    setsockopt(caller_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    return true;
  }
  int door_side() const { return door_side_; }
  void handed_over() {
    if (door_side_ >= 0) {
      close(door_side_);
      door_side_ = -1;
    }
  }
  void type(std::string_view keys) override {
    if (send(caller_, keys.data(), keys.size(), MSG_NOSIGNAL) < 0) {
      ADD_FAILURE() << "the door's end of the line is closed";
    }
  }
  // Packets that arrived since the last call.
  int take_packets() {
    const int packets = packets_;
    packets_ = 0;
    return packets;
  }

 protected:
  bool pump(session::Milliseconds timeout) override {
    struct pollfd ready = {caller_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) {
      return true;
    }
    char packet[1 << 16];
    const ssize_t got = recv(caller_, packet, sizeof packet, MSG_DONTWAIT);
    if (got <= 0) {
      return got < 0 && (errno == EAGAIN || errno == EINTR);
    }
    ++packets_;
    received(std::string_view(packet, static_cast<size_t>(got)));
    return true;
  }

 private:
  int caller_ = -1;
  int door_side_ = -1;
  int packets_ = 0;
};

TEST(LineWritesSessionTest, EveryWaitForAKeyGetsItsScreenInOneWrite) {
  PlayerRecord pilot = session::jane_as_ace();
  session::GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {pilot}));
  PacketCaller line;
  ASSERT_TRUE(line.open());
  ASSERT_TRUE(game.write_file("door.cfg", session::door_config("DOOR32", "node1")));
  ASSERT_TRUE(game.make_directory("node1"));
  std::string top_guns;  // longer than a page of the pager
  for (int line = 1; line <= 25; ++line) {
    top_guns += "\r\n^KTop Gun " + std::to_string(line);
  }
  ASSERT_TRUE(game.write_file("topguns.dat", top_guns));
  ASSERT_TRUE(game.write_file("node1/DOOR32.SYS", session::door32_sys({.comm_type = 2,
                                                                       .handle = line.door_side(),
                                                                       .name = "Jane Pilot",
                                                                       .minutes = 45,
                                                                       .emulation = 1,
                                                                       .node = 1})));
  session::SessionOptions options;
  options.faketime = session::kMonday;
  session::Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg"}, options));
  line.handed_over();

  // The call has 45 minutes.
  const std::string at_prompt = prompt("Ace", 45);
  const std::string pause = zap_a_key("Ace");
  const Screen screens[] = {
      {"the title picture (and the telnet offer)", {"", {kZapAKey}}},
      {"the title screen", {" ", {kPressAKey}}},
      {"the log-on", {" ", {pause}}},
      {"the main menu", {" ", {at_prompt}}},
      {"a page of the instructions", {"I", {"<S>top, <N>onstop or <ENTER> for more? "}}},
      {"the end of the instructions", {"S", {pause}}},
      {"the main menu after them", {" ", {at_prompt}}},
      {"a page of the top guns", {"T", {"Press A Key Ace. S=stop =>"}}},
      {"the rest of the top guns", {" ", {pause}}},
      {"the main menu again", {" ", {at_prompt}}},
      {"the camp", {"E", {at_prompt}}},
      {"the stats screen", {"V", {pause}}},
      {"the camp again", {" ", {at_prompt}}},
      {"the quit question", {"Q", {kQuitQuestion}}},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    ASSERT_TRUE(play(line, screen.step));
    EXPECT_EQ(line.take_packets(), 1);
  }
  line.type("Y");
  EXPECT_TRUE(line.expect("Returning to Starport BBS..."));
}

// A local logon on a line that is no terminal (as a BBS that runs the door
// on a pipe or socket of its own sees it): the name prompt and then the
// title picture, the local screen's set-up riding with it, one write each.
TEST(LineWritesSessionTest, ALocalLogonSendsOneWritePerWait) {
  PlayerRecord pilot = session::jane_as_ace();
  session::GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {pilot}));
  ASSERT_TRUE(game.write_file("door.cfg", session::door_config("DOOR32", "node1")));
  PacketCaller line;
  ASSERT_TRUE(line.open());
  const std::string voidrake = session::voidrake_path();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(game.path().c_str()) != 0 || dup2(line.door_side(), 0) < 0 ||
        dup2(line.door_side(), 1) < 0) {
      _exit(127);
    }
    execl(voidrake.c_str(), voidrake.c_str(), "door.cfg", "LOCAL", static_cast<char*>(nullptr));
    _exit(127);
  }
  line.handed_over();
  EXPECT_TRUE(line.expect("Please enter your name: "));
  EXPECT_EQ(line.take_packets(), 1) << "the name prompt";
  line.type("Jane Pilot\r");
  EXPECT_TRUE(line.expect(kZapAKey));
  EXPECT_EQ(line.take_packets(), 1) << "the title picture";
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// The side game reads its lines with door_gets: a whole line arriving at
// once (as a telnet client in line mode, or a quick typist, sends it) still
// costs one write, its echo riding with the screen that follows.
TEST(LineWritesSessionTest, TheSideGameAnswersALineTypedAheadInOneWrite) {
  if (session::oddsnap_path().empty()) {
    GTEST_SKIP() << "oddsnap is not part of this build";
  }
  PlayerRecord pilot = session::jane_as_ace();
  pilot.credits_on_hand = 5000;
  session::GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {pilot}));
  PacketCaller line;
  ASSERT_TRUE(line.open());
  ASSERT_TRUE(game.write_file("door.cfg", session::door_config("DOOR32", "node1")));
  ASSERT_TRUE(game.make_directory("node1"));
  ASSERT_TRUE(game.write_file("node1/DOOR32.SYS", session::door32_sys({.comm_type = 2,
                                                                       .handle = line.door_side(),
                                                                       .name = "Jane Pilot",
                                                                       .minutes = 45,
                                                                       .emulation = 1,
                                                                       .node = 1})));
  // The hand-over file the game writes before it starts the side game.
  ASSERT_TRUE(game.write_file("dropfile.dat",
                              "1\r\nJane Pilot\r\nAce\r\nStarport BBS\r\nThe "
                              "Sysop\r\n38400\r\n38400\r\n45\r\n0\r\n0"));
  session::SessionOptions options;
  options.faketime = session::kMonday;
  session::Session s;
  ASSERT_TRUE(s.start(game.path(), {session::oddsnap_path(), "door.cfg"}, options));
  line.handed_over();

  // Each key sent in one packet.
  const Screen screens[] = {
      {"the game menu", {"", {"(P,Q)=>"}}},
      {"the wager question", {"P", {"0 to quit)?\n"}}},
      {"the first guess, after a wager typed ahead", {"10\r", {"Enter a number from 1-100.\n"}}},
      {"the guess again, after a refused one typed ahead",
       {"200\r", {"Number must be between 1-100!!\nEnter a number from 1-100.\n"}}},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    ASSERT_TRUE(play(line, screen.step));
    EXPECT_EQ(line.take_packets(), 1);
  }
}

// The local tools draw with curses on a terminal, whose writes cannot be
// told apart from the other end, so strace counts them: the writes to
// standard output between one read of a key and the next.
std::vector<int> writes_per_key(const std::string& trace_path) {
  std::vector<int> writes;
  std::ifstream trace(trace_path);
  std::string line;
  int since_read = 0;
  bool reading = false;
  while (std::getline(trace, line)) {
    if (line.starts_with("read(0,")) {
      if (reading) {
        writes.push_back(since_read);
      }
      reading = true;
      since_read = 0;
    } else if (line.starts_with("write(1,")) {
      ++since_read;
    }
  }
  return writes;  // what follows the last key (the way out) is left out
}

TEST(LineWritesSessionTest, TheLocalToolsSendOneWriteForAKey) {
  if (access("/usr/bin/strace", X_OK) != 0) {
    GTEST_SKIP() << "strace is not installed (scripts/deps installs it)";
  }
  struct Visit {
    std::string program;
    const char* menu;
    const char* page_key;
    const char* page;  // the last text the page draws
  } visits[] = {
      {session::vredit_path(), "(C,G,P,E,W,S,Q)=>", "C", "Edit  Save  Quit"},
      {session::oddsetup_path(), "(C,I,U,Q)=>", "C", "5000"},
  };
  for (const Visit& visit : visits) {
    if (visit.program.empty()) {
      continue;
    }
    SCOPED_TRACE(visit.program);
    session::GameDirectory game;
    ASSERT_TRUE(game.create());
    const std::string trace = game.file_path("writes.trace");
    // The leak checker of a sanitizer build stops the world with ptrace,
    // which a traced program cannot do.
    session::SessionOptions options;
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    options.environment.push_back(std::string("ASAN_OPTIONS=") +
                                  (sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0");
    session::Session s;
    ASSERT_TRUE(s.start(
        game.path(),
        {"/usr/bin/strace", "-qq", "-e", "trace=read,write", "-o", trace, visit.program}, options));
    if (!s.expect_screen(visit.menu)) {
      GTEST_SKIP() << "strace cannot trace here (no ptrace allowed?)";
    }
    // The page, a key that changes nothing, back to the menu, the way out.
    s.type(visit.page_key);
    ASSERT_TRUE(s.expect_screen(visit.page));
    s.type("x");
    s.type("Q");
    ASSERT_TRUE(s.expect_screen(visit.menu));
    s.type("Q");
    ASSERT_EQ(s.wait_exit(), 0);
    // The page, nothing for the "x", the menu again.
    EXPECT_EQ(writes_per_key(trace), (std::vector<int>{1, 0, 1}));
  }
}

}  // namespace
