// The kit in processes of its own: door_probe (a door on the kit alone) is
// started on a pseudo-terminal, on pipes or on a loopback TCP connection, in
// a fresh directory with the files a BBS would leave there.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::crlf_lines;
using session::door_config;
using session::GameDirectory;
using session::LoopbackCaller;
using session::Session;
using session::SessionOptions;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kProbe = DOOR_PROBE_PROGRAM;

// DOOR.SYS as a BBS writes it for Jane Doe; DOOR32.SYS for a telnet (2) or
// serial (1) line on `handle`.
std::string door_sys(const std::string& port = "COM2:", int speed = 14400, int minutes = 90) {
  return session::door_sys({.port = port, .speed = speed, .minutes = minutes});
}

std::string door32_sys(int comm_type, int handle) {
  return session::door32_sys({.comm_type = comm_type, .handle = handle});
}

class DoorProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.create_empty()) << game.error(); }

  bool start(Session& s, const std::vector<std::string>& arguments,
             const SessionOptions& options = {}) {
    std::vector<std::string> command = {kProbe};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return s.start(game.path(), command, options);
  }

  // A local logon up to the probe's first key wait.
  bool local_logon(Session& s, const SessionOptions& options = {}) {
    if (!game.write_file("door.cfg", door_config("GAP", "."))) {
      return false;
    }
    if (!start(s, {"door.cfg", "LOCAL"}, options) || !s.expect("\u25a0 Local Logon\n") ||
        !s.expect("\u25a0 Please enter your name: ")) {
      return false;
    }
    s.type_line("   ");  // blank: asked again
    if (!s.expect("\u25a0 Please enter your name: ")) {
      return false;
    }
    // The sysop's keys belong to the program's key waits, not to the name
    // prompt: F9 here does not end anything.
    s.type(session::keys::kF9);
    s.type_line("Jane Doe");
    return s.expect("name=Jane Doe|alias=Jane Doe|ansi=1|security=0|minutes=60|speed=0|port=0|") &&
           s.expect("local=1|") && s.expect("[TL: 60] ");
  }

  GameDirectory game;
};

TEST_F(DoorProcessTest, StartUpErrorsGoToStandardErrorWithExitCodeOne) {
  std::string short_door_sys = door_sys();
  short_door_sys.resize(short_door_sys.find("Janey"));  // 35 lines
  std::string nameless_door_sys = door_sys();
  nameless_door_sys.replace(nameless_door_sys.find("JANE DOE"), 8, "   ");  // line 10, blanks
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {"no arguments", {}, {}, "\u25a0 ERROR: Config file name not specified on command line!"},
      {"no such file", {}, {"nothere.cfg"}, "\u25a0 ERROR: Unable to open file: NOTHERE.CFG!"},
      {"four lines, even for LOCAL",
       {{"door.cfg", crlf_lines({"GAP", ".", "Starport BBS", "John Smith"})}},
       {"door.cfg", "local"},
       "\u25a0 Error reading file: DOOR.CFG!"},
      {"unknown type",
       {{"door.cfg", door_config("maximus", ".")}},
       {"door.cfg"},
       "\u25a0 Invalid BBS type MAXIMUS!"},
      {"no drop file",
       {{"door.cfg", door_config("GAP", "node1")}},
       {"door.cfg"},
       "\u25a0 ERROR: node1/DOOR.SYS not found!"},
      {"drop file that cannot be read",
       {{"door.cfg", door_config("GAP", ".")}, {"door.sys/keep", ""}},
       {"door.cfg"},
       "\u25a0 ERROR opening file: ./DOOR.SYS!"},
      {"drop file too short",
       {{"door.cfg", door_config("GAP", ".")}, {"DOOR.SYS", short_door_sys}},
       {"door.cfg"},
       "\u25a0 Error reading file: ./DOOR.SYS!"},
      {"PCBOARD.SYS shorter than its record",
       {{"door.cfg", door_config("PCB", ".")},
        {"PCBOARD.SYS", std::string(127, ' ')},
        {"USERS", std::string(400, ' ')}},
       {"door.cfg"},
       "\u25a0 Error reading file: ./PCBOARD.SYS!"},
      {"no USERS",
       {{"door.cfg", door_config("PCB", ".")}, {"PCBOARD.SYS", std::string(128, ' ')}},
       {"door.cfg"},
       "\u25a0 ERROR: ./USERS not found!"},
      {"IRQ 16",
       {{"door.cfg", door_config("GAP", ".")}, {"DOOR.SYS", door_sys()}},
       {"door.cfg", "16"},
       "\u25a0 ERROR: Invalid Nonstandard IRQ!"},
      {"IRQ not a number",
       {{"door.cfg", door_config("GAP", ".")}, {"DOOR.SYS", door_sys()}},
       {"door.cfg", "fast"},
       "\u25a0 ERROR: Invalid Nonstandard IRQ!"},
      {"drop file without a caller name",
       {{"door.cfg", door_config("GAP", ".")}, {"DOOR.SYS", nameless_door_sys}},
       {"door.cfg"},
       "\u25a0 ERROR: No caller name in ./DOOR.SYS!"},
      {"DOOR32.SYS naming a closed descriptor",
       {{"door.cfg", door_config("DOOR32", ".")}, {"DOOR32.SYS", door32_sys(2, 97)}},
       {"door.cfg"},
       "\u25a0 ERROR: Line handle 97 of ./DOOR32.SYS is not open!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameDirectory directory;
    ASSERT_TRUE(directory.create_empty());
    for (const auto& [name, bytes] : c.files) {
      if (name.find('/') != std::string::npos) {
        ASSERT_EQ(mkdir(directory.file_path(name.substr(0, name.find('/'))).c_str(), 0755), 0);
      }
      ASSERT_TRUE(directory.write_file(name, bytes));
    }
    Session s;
    std::vector<std::string> command = {kProbe};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    ASSERT_TRUE(s.start(directory.path(), command));
    EXPECT_EQ(s.wait_exit(), 1);
    // The message and nothing else: no colour, no clearing, no caller data.
    std::string shown = s.output();
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) {
      shown.pop_back();
    }
    EXPECT_EQ(shown, c.message);
  }
}

TEST_F(DoorProcessTest, FilesThatAreNotWhatTheySeemAreRefusedAtStartUp) {
  // A FIFO would hang the node in its open, a link to /dev/zero fill its
  // memory; no drop file a BBS writes comes near 9 MiB.
  struct Case {
    const char* label;
    std::string type;
    std::function<bool(const GameDirectory&)> make;
    std::string message;
  };
  const Case cases[] = {
      {"a FIFO for DOOR.SYS", "GAP",
       [](const GameDirectory& g) { return mkfifo(g.file_path("DOOR.SYS").c_str(), 0644) == 0; },
       "\u25a0 ERROR opening file: ./DOOR.SYS!"},
      {"door.sys a link to /dev/zero", "GAP",
       [](const GameDirectory& g) {
         return symlink("/dev/zero", g.file_path("door.sys").c_str()) == 0;
       },
       "\u25a0 ERROR opening file: ./DOOR.SYS!"},
      {"a DOOR.SYS of 9 MiB", "GAP",
       [](const GameDirectory& g) {
         return g.write_file("DOOR.SYS", door_sys()) &&
                truncate(g.file_path("DOOR.SYS").c_str(), 9 << 20) == 0;
       },
       "\u25a0 ERROR: ./DOOR.SYS is too large to be a drop file!"},
      {"a FIFO for USERS", "PCB",
       [](const GameDirectory& g) {
         return g.write_file("PCBOARD.SYS", std::string(128, ' ')) &&
                mkfifo(g.file_path("USERS").c_str(), 0644) == 0;
       },
       "\u25a0 ERROR opening file: ./USERS!"},
      {"a FIFO for the configuration file", "",
       [](const GameDirectory& g) { return mkfifo(g.file_path("door.cfg").c_str(), 0644) == 0; },
       "\u25a0 ERROR: Unable to open file: DOOR.CFG!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameDirectory directory;
    ASSERT_TRUE(directory.create_empty());
    if (!c.type.empty()) {
      ASSERT_TRUE(directory.write_file("door.cfg", door_config(c.type, ".")));
    }
    ASSERT_TRUE(c.make(directory));
    Session s;
    ASSERT_TRUE(s.start(directory.path(), {kProbe, "door.cfg"}));
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_THAT(s.output(), HasSubstr(c.message));
  }
  // A drop file the BBS user may not read is no missing one (root reads all).
  if (geteuid() != 0) {
    ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", ".")));
    ASSERT_TRUE(game.write_file("DOOR.SYS", door_sys()));
    ASSERT_EQ(chmod(game.file_path("DOOR.SYS").c_str(), 0), 0);
    Session s;
    ASSERT_TRUE(start(s, {"door.cfg"}));
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_THAT(s.output(), HasSubstr("\u25a0 ERROR: No permission to read ./DOOR.SYS!"));
  }
}

// Runs the probe with standard output and standard error on pipes of their
// own, in the C locale, and collects both until it ends.
struct CapturedRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

CapturedRun run_captured(const std::string& directory, const std::vector<std::string>& command) {
  CapturedRun run;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    return run;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (chdir(directory.c_str()) != 0) {
      _exit(126);
    }
    setenv("LC_ALL", "C", 1);
    std::vector<char*> argv;
    for (const auto& argument : command) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  for (auto [fd, text] : {std::pair{out[0], &run.out}, std::pair{err[0], &run.err}}) {
    char bytes[4096];
    ssize_t got;
    while ((got = ::read(fd, bytes, sizeof bytes)) > 0) {
      text->append(bytes, static_cast<size_t>(got));
    }
    ::close(fd);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    run.exit_code = WEXITSTATUS(status);
  }
  return run;
}

TEST_F(DoorProcessTest, StartUpErrorsAreTheExactBytesOnStandardError) {
  // 0xFE is the small square; the bell pair comes before or after the line
  // end as each message has it.
  struct Case {
    const char* label;
    std::string config_file;
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {"no arguments", "", {}, "\xFE ERROR: Config file name not specified on command line!\a\a\n"},
      {"four lines",
       crlf_lines({"GAP", ".", "Starport BBS", "John Smith"}),
       {"door.cfg"},
       "\xFE Error reading file: DOOR.CFG!\n\a\a"},
      {"unknown type", door_config("qbbs", "."), {"door.cfg"}, "\xFE Invalid BBS type QBBS!\a\a\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (!c.config_file.empty()) {
      ASSERT_TRUE(game.write_file("door.cfg", c.config_file));
    }
    std::vector<std::string> command = {kProbe};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const CapturedRun run = run_captured(game.path(), command);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");  // nothing reaches the caller
  }
}

TEST_F(DoorProcessTest, DropFilesAreFoundInAnyCaseWithAnySeparator) {
  ASSERT_EQ(mkdir(game.file_path("node1").c_str(), 0755), 0);
  ASSERT_TRUE(game.write_file("node1/door.sys", door_sys()));
  for (const std::string& drop_path :
       std::vector<std::string>{"node1", "node1/", "node1\\", game.path() + "/node1"}) {
    SCOPED_TRACE(drop_path);
    ASSERT_TRUE(game.write_file("door.cfg", door_config("gap", drop_path)));
    Session s;
    ASSERT_TRUE(start(s, {"door.cfg", "7"}));
    EXPECT_TRUE(
        s.expect("name=JANE DOE|alias=Janey|ansi=1|security=110|minutes=90|speed=14400|port=2|"
                 "node=3|irq=7|local=0|location=Springfield, IL|phone=217-555-0100|ec=0|"
                 "bbs=Starport BBS|sysop=John Smith|locked=38400\n"));
    EXPECT_TRUE(s.expect("[TL: 90] "));
    s.type("q");
    EXPECT_EQ(s.wait_exit(), 0);
  }
}

TEST_F(DoorProcessTest, PcboardFilesAreReadAtTheirByteOffsets) {
  std::string pcboard(128, ' ');
  pcboard[11] = 'Y';
  pcboard.replace(18, 5, "9600 ");
  pcboard.replace(84, 8, "JANE DOE");
  pcboard[109] = 75;  // minutes, little-endian
  pcboard[110] = 0;
  pcboard[111] = 4;
  pcboard[125] = '1';
  std::string users(400, ' ');
  users[107] = 40;
  users.replace(25, 14, "SPRINGFIELD IL");
  users.replace(61, 12, "217-555-0100");
  ASSERT_TRUE(game.write_file("pcboard.sys", pcboard));
  ASSERT_TRUE(game.write_file("users", users + std::string(400, 'x')));  // a second record
  ASSERT_TRUE(game.write_file("door.cfg", door_config("PCB", ".")));
  Session s;
  ASSERT_TRUE(start(s, {"door.cfg"}));
  EXPECT_TRUE(
      s.expect("name=JANE DOE|alias=JANE DOE|ansi=1|security=40|minutes=75|speed=9600|port=1|"
               "node=4|irq=0|local=0|location=SPRINGFIELD IL|phone=217-555-0100|"));
  s.type("q");
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST_F(DoorProcessTest, ADoorSysOnComZeroIsALocalCall) {
  ASSERT_TRUE(game.write_file("DOOR.SYS", door_sys("COM0:", 14400)));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", ".")));
  Session s;
  ASSERT_TRUE(start(s, {"door.cfg"}));
  EXPECT_TRUE(s.expect("speed=0|port=0|"));
  EXPECT_TRUE(s.expect("local=1|"));
  // A local call has the status line on the local screen.
  EXPECT_TRUE(s.expect_screen("(LOCAL)"));
  s.type("q");
  EXPECT_EQ(s.wait_exit(), 0);
}

// ---- a caller on a loopback TCP connection -------------------------------

TEST_F(DoorProcessTest, Door32CallerOnATelnetSocket) {
  LoopbackCaller line;
  ASSERT_TRUE(line.open());
  ASSERT_TRUE(game.write_file("DOOR32.SYS", door32_sys(2, line.door_side())));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("DOOR32", ".")));
  Session s;
  ASSERT_TRUE(start(s, {"door.cfg"}));
  line.handed_over();
  ASSERT_TRUE(
      line.expect_raw("name=Jane Doe|alias=Janey|ansi=1|security=30|minutes=45|speed=38400|"
                      "port=1|node=2|irq=0|local=0|"));
  ASSERT_TRUE(line.expect_raw("[TL: 45] "));
  // Negotiation in the middle of the keys is no key; CR LF and CR NUL are
  // one Enter each.
  line.type("\xFF\xFB\x1Fg");
  ASSERT_TRUE(line.expect_raw("line? "));
  line.type(std::string("ab\xFF\xFA\x18\x00xterm\xFF\xF0", 13) + "c\r\n");
  ASSERT_TRUE(line.expect_raw("got<abc>\n\r[TL: 45] "));
  line.type("g");
  ASSERT_TRUE(line.expect_raw("line? "));
  line.type(std::string("xy\r\0", 4));
  ASSERT_TRUE(line.expect_raw("got<xy>\n\r[TL: 45] "));
  line.type("x");
  ASSERT_TRUE(line.expect_raw("xy=10,"));
  EXPECT_THAT(line.raw_output(), Not(HasSubstr("key=")));
  // A 255 of the game's output travels doubled.
  line.type("h");
  ASSERT_TRUE(line.expect_raw("high\xFF\xFF\xFE\n\r"));
  // The caller hangs up at the prompt: the program ends by itself, and
  // nothing of the call reached the local terminal all along.
  line.hang_up();
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_THAT(s.output(), Not(HasSubstr("high")));
}

TEST_F(DoorProcessTest, KeysTypedDuringAPauseAreThrownAwayAtTheNextPrompt) {
  LoopbackCaller line;
  ASSERT_TRUE(line.open());
  ASSERT_TRUE(game.write_file("DOOR32.SYS", door32_sys(2, line.door_side())));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("DOOR32", ".")));
  Session s;
  ASSERT_TRUE(start(s, {"door.cfg"}));
  line.handed_over();
  ASSERT_TRUE(line.expect_raw("[TL: 45] "));
  // The read of "s" left the line empty; the "x" comes during the second's
  // pause after it, and the prompt after the pause must still look.
  line.type("s");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  line.type("x");
  ASSERT_TRUE(line.expect_raw("after the pause\n\r"));
  line.type("y");
  ASSERT_TRUE(line.expect_raw("key=121\n\r"));
  EXPECT_THAT(line.raw_output(), Not(HasSubstr("key=120")));
  line.type("q");
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST_F(DoorProcessTest, Door32CallerHangsUpInTheMiddleOfALine) {
  LoopbackCaller line;
  ASSERT_TRUE(line.open());
  ASSERT_TRUE(game.write_file("door32.sys", door32_sys(2, line.door_side())));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("DOOR32", ".")));
  Session s;
  ASSERT_TRUE(start(s, {"door.cfg"}));
  line.handed_over();
  ASSERT_TRUE(line.expect_raw("[TL: 45] "));
  line.type("ghalf a li");
  ASSERT_TRUE(line.expect_raw("half a li"));
  line.hang_up();
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_THAT(s.output(), Not(HasSubstr("got<")));
}

TEST_F(DoorProcessTest, Door32CallerOnASerialLine) {
  // A pseudo-terminal stands in for the serial port the BBS hands down.
  int modem = -1, port = -1;
  ASSERT_EQ(openpty(&modem, &port, nullptr, nullptr, nullptr), 0);
  fcntl(modem, F_SETFD, FD_CLOEXEC);
  ASSERT_TRUE(game.write_file("DOOR32.SYS", door32_sys(1, port)));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("DOOR32", ".")));
  Session s;
  ASSERT_TRUE(start(s, {"door.cfg"}));
  ::close(port);
  std::string received;
  auto expect = [&](std::string_view text) {
    const auto until =
        std::chrono::steady_clock::now() + session::scaled_timeout(session::kDefaultTimeout);
    while (received.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd ready = {modem, POLLIN, 0};
      if (poll(&ready, 1, 100) > 0) {
        char bytes[4096];
        const ssize_t got = ::read(modem, bytes, sizeof bytes);
        if (got > 0) {
          received.append(bytes, static_cast<size_t>(got));
        }
      }
    }
    return received.find(text) != std::string::npos;
  };
  ASSERT_TRUE(expect("name=Jane Doe|alias=Janey|")) << received;
  ASSERT_TRUE(expect("[TL: 45] "));
  ASSERT_EQ(::write(modem, "h", 1), 1);
  ASSERT_TRUE(expect("high\xFF\xFE\n\r")) << received;  // no telnet doubling on a serial line
  ASSERT_EQ(::write(modem, "q", 1), 1);
  EXPECT_EQ(s.wait_exit(), 0);
  ::close(modem);
}

// Resident memory of a process in KiB; -1 once it has ended.
long resident_kib(pid_t pid) {
  FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (status == nullptr) {
    return -1;
  }
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmRSS: %ld", &kib) == 1) {
      break;
    }
  }
  std::fclose(status);
  return kib;
}

TEST_F(DoorProcessTest, ACallerWhoFloodsTheLineCannotGrowTheNodeNorOutstayHisTime) {
  std::string text;
  for (int line = 1; line <= 100; ++line) {
    text += "line " + std::to_string(line) + "\r\n";
  }
  ASSERT_TRUE(game.write_file("show.txt", text));
  // At a menu and in the file display (its more-question waits for S, N or
  // Enter, and the flood sends none of them).
  for (const char* command : {"m", "f"}) {
    SCOPED_TRACE(command);
    // A socket pair stands in for the telnet connection; the caller's end
    // sends without ever blocking, as a flooding client would.
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const int caller = ends[0];
    fcntl(caller, F_SETFD, FD_CLOEXEC);
    ASSERT_TRUE(game.write_file(
        "DOOR32.SYS", session::door32_sys({.comm_type = 2, .handle = ends[1], .minutes = 3})));
    ASSERT_TRUE(game.write_file("door.cfg", door_config("DOOR32", ".")));
    SessionOptions options;
    options.faketime = session::running_clock("2026-12-22 10:00:00", 60);  // 3 s of time
    Session s;
    ASSERT_TRUE(start(s, {"door.cfg"}, options));
    ::close(ends[1]);
    std::string received;
    auto receive = [&]() {
      char bytes[4096];
      ssize_t got;
      while ((got = ::recv(caller, bytes, sizeof bytes, MSG_DONTWAIT)) > 0) {
        received.append(bytes, static_cast<size_t>(got));
      }
      return got != 0;  // false once the door has gone
    };
    auto wait_for = [&](std::string_view wanted, size_t from = 0) {
      const auto until =
          std::chrono::steady_clock::now() + session::scaled_timeout(session::kDefaultTimeout);
      while (received.find(wanted, from) == std::string::npos &&
             std::chrono::steady_clock::now() < until) {
        pollfd ready = {caller, POLLIN, 0};
        poll(&ready, 1, 100);
        if (!receive()) {
          break;
        }
      }
      return received.find(wanted, from) != std::string::npos;
    };
    ASSERT_TRUE(wait_for("[TL: 3] ")) << received;
    ASSERT_EQ(::send(caller, "p", 1, MSG_NOSIGNAL), 1);
    ASSERT_TRUE(wait_for("pid=")) << received;
    const size_t pid_at = received.find("pid=");
    ASSERT_TRUE(wait_for("\n", pid_at)) << received;
    const pid_t pid = std::atoi(received.c_str() + pid_at + 4);
    const long idle = resident_kib(pid);
    ASSERT_GT(idle, 0);
    ASSERT_EQ(::send(caller, command, 1, MSG_NOSIGNAL), 1);
    // About 4 MB of keys a second, while the caller reads what comes back.
    const std::string flood(64 * 1024, 'a');
    long peak = idle;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until && peak - idle < 256 * 1024) {
      if (::send(caller, flood.data(), flood.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0 &&
          errno != EAGAIN) {
        break;  // the door has closed the line
      }
      const long now = resident_kib(pid);
      if (!receive() || now < 0) {
        break;
      }
      peak = std::max(peak, now);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_LT(peak - idle, 4 * 1024) << "KiB grown under the flood";
    EXPECT_EQ(s.wait_exit(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(wait_for("Sorry, your time has expired!")) << received.substr(received.size() / 2);
    ::close(caller);
  }
}

// ---- a caller on standard input/output that is no terminal ------------------

struct PipedDoor {
  pid_t pid = -1;
  int to_door = -1;
  int from_door = -1;
  std::string received;
  session::FakedClock clock;

  // On two pipes, or with `terminal` on a pseudo-terminal of its own (as a
  // BBS that hands its doors a terminal); with `faketime`, on that clock.
  bool start(const std::string& directory, const std::vector<std::string>& command,
             bool terminal = false, const std::string& faketime = "") {
    int in[2], out[2];
    if (terminal) {
      if (openpty(&out[0], &in[0], nullptr, nullptr, nullptr) != 0) {
        return false;
      }
      fcntl(out[0], F_SETFD, FD_CLOEXEC);
      fcntl(in[0], F_SETFD, FD_CLOEXEC);
      in[1] = fcntl(out[0], F_DUPFD_CLOEXEC, 0);
      out[1] = in[0];
    } else if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
      return false;
    }
    std::vector<std::string> clock_environment;
    if (!faketime.empty()) {
      std::string error;
      if (!clock.create(error)) {
        ADD_FAILURE() << error;
        return false;
      }
      clock_environment = clock.environment(faketime);
    }
    pid = fork();
    if (pid == 0) {
      for (const std::string& entry : clock_environment) {
        const size_t equals = entry.find('=');
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
      }
      setsid();  // a group of its own, which the destructor ends whole
      if (terminal) {
        ioctl(in[0], TIOCSCTTY, 0);
      }
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      if (chdir(directory.c_str()) != 0) {
        _exit(126);
      }
      std::vector<char*> argv;
      for (const auto& argument : command) {
        argv.push_back(const_cast<char*>(argument.c_str()));
      }
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    ::close(in[0]);
    if (!terminal) {
      ::close(out[1]);
    }
    to_door = in[1];
    from_door = out[0];
    return pid > 0;
  }
  bool expect(std::string_view text) {
    const auto until =
        std::chrono::steady_clock::now() + session::scaled_timeout(session::kDefaultTimeout);
    while (received.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "never saw " << text << " in " << received;
        return false;
      }
      pollfd ready = {from_door, POLLIN, 0};
      if (poll(&ready, 1, 100) > 0) {
        char bytes[4096];
        const ssize_t got = ::read(from_door, bytes, sizeof bytes);
        if (got <= 0) {
          return received.find(text) != std::string::npos;
        }
        received.append(bytes, static_cast<size_t>(got));
      }
    }
    return true;
  }
  // The exit code, or -1 when the door did not end by itself in time.
  int wait_exit() {
    const auto until =
        std::chrono::steady_clock::now() + session::scaled_timeout(session::kDefaultTimeout);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  ~PipedDoor() {
    if (to_door >= 0) {
      ::close(to_door);
    }
    if (from_door >= 0) {
      ::close(from_door);
    }
    if (pid > 0) {
      kill(-pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

TEST_F(DoorProcessTest, CarrierLossOnStandardInputOutputEndsTheCall) {
  ASSERT_TRUE(game.write_file("DOOR.SYS", door_sys()));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", ".")));
  enum class Loss { end_of_input, reader_gone, hang_up_signal };
  for (Loss loss : {Loss::end_of_input, Loss::reader_gone, Loss::hang_up_signal}) {
    SCOPED_TRACE(static_cast<int>(loss));
    PipedDoor door;
    ASSERT_TRUE(door.start(game.path(), {kProbe, "door.cfg"}));
    ASSERT_TRUE(door.expect("[TL: 90] "));
    ASSERT_EQ(::write(door.to_door, "g", 1), 1);
    ASSERT_TRUE(door.expect("line? "));
    if (loss == Loss::end_of_input) {
      ::close(door.to_door);
      door.to_door = -1;
    } else if (loss == Loss::reader_gone) {
      ::close(door.from_door);
      door.from_door = -1;
      // The next output finds nobody to read it.
      ASSERT_EQ(::write(door.to_door, "abc", 3), 3);
    } else {
      kill(door.pid, SIGHUP);
    }
    EXPECT_EQ(door.wait_exit(), 0);
    EXPECT_EQ(game.read_file("end_reason.txt"), "lost_carrier");
    ASSERT_TRUE(game.remove_file("end_reason.txt"));
  }
}

TEST_F(DoorProcessTest, ACallerWhoGoesWhileTheProgramPrintsLetsItFinishItsStep) {
  ASSERT_TRUE(game.write_file("DOOR.SYS", door_sys()));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", ".")));
  PipedDoor door;
  ASSERT_TRUE(door.start(game.path(), {kProbe, "door.cfg"}));
  ASSERT_TRUE(door.expect("[TL: 90] "));
  ::close(door.from_door);
  door.from_door = -1;
  // Far more output than a pipe holds, then the file: the call ends at the
  // next key wait, with the file written.
  ASSERT_EQ(::write(door.to_door, "w", 1), 1);
  EXPECT_EQ(door.wait_exit(), 0);
  EXPECT_EQ(game.read_file("written.txt"), "done\r\n");
}

TEST_F(DoorProcessTest, AReaderThatStopsReadingIsACallerGoneAndAHangUpEndsAWrite) {
  ASSERT_TRUE(game.write_file("DOOR.SYS", door_sys()));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", ".")));
  struct Case {
    const char* label;
    bool terminal;
    bool hang_up;  // else the reader just stops: three minutes on a fast clock
  };
  const Case cases[] = {
      {"pipe, stalled", false, false},
      {"pipe, hung up", false, true},
      {"terminal, stalled", true, false},
      {"terminal, hung up", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    game.remove_file("written.txt");
    PipedDoor door;
    ASSERT_TRUE(door.start(game.path(), {kProbe, "door.cfg"}, c.terminal,
                           c.hang_up ? "" : session::running_clock("2026-12-22 10:00:00", 60)));
    ASSERT_TRUE(door.expect("[TL: 90] "));
    // Far more output than the line holds; the reader takes the first line
    // and then nothing more, while the door goes on writing.
    ASSERT_EQ(::write(door.to_door, "w", 1), 1);
    ASSERT_TRUE(door.expect("0000 the quick"));
    if (c.hang_up) {
      kill(door.pid, SIGHUP);
    }
    // The step that printed is finished, then the call ends.
    EXPECT_EQ(door.wait_exit(), 0);
    EXPECT_EQ(game.read_file("written.txt"), "done\r\n");
  }
}

TEST_F(DoorProcessTest, ASocketThatTakesNothingMoreIsACallerGone) {
  LoopbackCaller line;
  ASSERT_TRUE(line.open(4096));
  ASSERT_TRUE(game.write_file("DOOR32.SYS", door32_sys(2, line.door_side())));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("DOOR32", ".")));
  SessionOptions options;
  options.faketime = session::running_clock("2026-12-22 10:00:00", 60);
  Session s;
  ASSERT_TRUE(start(s, {"door.cfg"}, options));
  line.handed_over();
  ASSERT_TRUE(line.expect_raw("[TL: 45] "));
  // The caller's end stays open but reads nothing more, like a connection
  // whose other end has vanished from the network.
  line.type("w");
  EXPECT_EQ(s.wait_exit(std::chrono::seconds(20)), 0);
  EXPECT_EQ(game.read_file("written.txt"), "done\r\n");
}

TEST_F(DoorProcessTest, ARemoteLineGetsTheBytesAsTheyAre) {
  ASSERT_TRUE(game.write_file("DOOR.SYS", door_sys()));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", ".")));
  PipedDoor door;
  ASSERT_TRUE(door.start(game.path(), {kProbe, "door.cfg"}));
  ASSERT_TRUE(door.expect("[TL: 90] "));
  ASSERT_EQ(::write(door.to_door, "h", 1), 1);
  ASSERT_TRUE(door.expect("high\xFF\xFE\n\r"));                    // CP437, no UTF-8, no doubling
  EXPECT_EQ(door.received.find("\033[24;1H"), std::string::npos);  // no status line
  ASSERT_EQ(::write(door.to_door, "q", 1), 1);
  EXPECT_EQ(door.wait_exit(), 0);
}

// A colour the caller's screen already has costs nothing, unless a file sent
// a rendition the colours do not hold (here reverse) or an external program
// had the line: then the colour goes out in the full form, which takes away
// whatever was left, as it did before colours were kept.
TEST_F(DoorProcessTest, AColourAlreadyShownIsSentAgainOnlyWhenTheScreenMayHaveAnother) {
  ASSERT_TRUE(game.write_file("DOOR.SYS", door_sys()));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", ".")));
  const struct {
    const char* file;
    const char* after_the_file;
  } cases[] = {
      {"\033[1;33;44mthe same colour\r\n", "shown\n\r[TL: 90] \033[2J"},
      {"\033[7mreversed\r\n", "shown\n\r[TL: 90] \033[0;1;33;44m\033[2J"},
      {"\033[4;0;1;33;44munderlined, then reset\r\n", "shown\n\r[TL: 90] \033[2J"},
      // A sequence cut short does not hide the one after it.
      {"cut short \033[\r\n\033[7mreversed\r\n", "shown\n\r[TL: 90] \033[0;1;33;44m\033[2J"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(game.write_file("show.txt", c.file));
    PipedDoor door;
    ASSERT_TRUE(door.start(game.path(), {kProbe, "door.cfg"}));
    ASSERT_TRUE(door.expect("ansi=1|"));
    ASSERT_TRUE(door.expect("[TL: 90] "));
    ASSERT_EQ(::write(door.to_door, "c", 1), 1);  // yellow on blue, then a clear
    ASSERT_TRUE(door.expect("\033[0;1;33;44m\033[2J\033[Hcleared\n\r[TL: 90] "));
    ASSERT_EQ(::write(door.to_door, "f", 1), 1);
    ASSERT_TRUE(door.expect("shown\n\r[TL: 90] "));
    ASSERT_EQ(::write(door.to_door, "c", 1), 1);
    EXPECT_TRUE(door.expect(std::string(c.after_the_file) + "\033[Hcleared"));
    ASSERT_EQ(::write(door.to_door, "q", 1), 1);
    EXPECT_EQ(door.wait_exit(), 0);
  }
  // An external program may have left any colour: the next one goes out whole.
  PipedDoor door;
  ASSERT_TRUE(door.start(game.path(), {kProbe, "door.cfg"}));
  ASSERT_TRUE(door.expect("[TL: 90] "));
  ASSERT_EQ(::write(door.to_door, "c", 1), 1);
  ASSERT_TRUE(door.expect("\033[0;1;33;44m\033[2J\033[Hcleared\n\r[TL: 90] "));
  ASSERT_EQ(::write(door.to_door, "rtrue\r", 6), 6);
  ASSERT_TRUE(door.expect("status=0\n\r[TL: 90] "));
  ASSERT_EQ(::write(door.to_door, "c", 1), 1);
  EXPECT_TRUE(door.expect("status=0\n\r[TL: 90] \033[0;1;33;44m\033[2J\033[Hcleared"));
  ASSERT_EQ(::write(door.to_door, "q", 1), 1);
  EXPECT_EQ(door.wait_exit(), 0);
}

// ---- the local console -----------------------------------------------------------

TEST_F(DoorProcessTest, LettersInTheControlRangeNeverReachALocalTerminalAsControls) {
  // 0x80, 0x85 and 0x9B are C, a with a grave and a cent sign in CP437, but
  // a terminal that honours 8-bit controls reads 0x9B as ESC [ and 0x85 as
  // a new line.
  ASSERT_TRUE(game.write_file("DOOR.SYS", door_sys("COM0:", 0)));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", ".")));
  struct Case {
    const char* locale;
    std::string shown;
  };
  const Case cases[] = {
      {"LC_ALL=C", "c1<Cac2J>"},                       // look-alike letters
      {"LC_ALL=C.UTF-8", "c1<\u00c7\u00e0\u00a22J>"},  // the glyphs themselves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    SessionOptions options;
    options.environment = {c.locale};
    Session s;
    ASSERT_TRUE(start(s, {"door.cfg"}, options));
    ASSERT_TRUE(s.expect("[TL: 90] "));
    s.type("e");
    ASSERT_TRUE(s.expect("[TL: 90] "));
    EXPECT_THAT(s.raw_output(), HasSubstr(c.shown));
    if (std::string(c.locale) == "LC_ALL=C") {
      // Not one byte of the control range (UTF-8 has them inside its letters).
      EXPECT_EQ(std::count_if(s.raw_output().begin(), s.raw_output().end(),
                              [](char byte) {
                                return static_cast<uint8_t>(byte) >= 0x80 &&
                                       static_cast<uint8_t>(byte) <= 0x9F;
                              }),
                0);
    }
    s.type("q");
    EXPECT_EQ(s.wait_exit(), 0);
  }
  // A remote caller's terminal speaks CP437: the bytes go as they are.
  PipedDoor door;
  ASSERT_TRUE(game.write_file("DOOR.SYS", door_sys()));
  ASSERT_TRUE(door.start(game.path(), {kProbe, "door.cfg"}));
  ASSERT_TRUE(door.expect("[TL: 90] "));
  ASSERT_EQ(::write(door.to_door, "e", 1), 1);
  EXPECT_TRUE(
      door.expect("c1<\x80\x85\x9B"
                  "2J>"));
  ASSERT_EQ(::write(door.to_door, "q", 1), 1);
  EXPECT_EQ(door.wait_exit(), 0);
}

TEST_F(DoorProcessTest, TypedLinesKeepPrintableCharactersOnly) {
  Session s;
  ASSERT_TRUE(local_logon(s));
  s.type("g");
  ASSERT_TRUE(s.expect("line? "));
  // A control character, an escape sequence, a bell, a backspace, UTF-8.
  s.type(
      "a\x01"
      "b\x1b[Ac\x07x\x7f\xc3\xb6"
      "d\r");
  ASSERT_TRUE(s.expect("got<abc\u00f6d>"));
  s.type("g");
  ASSERT_TRUE(s.expect("line? "));
  s.type_line("abcdefghijklmnopqrstuvwxyz");  // room for 20
  ASSERT_TRUE(s.expect("got<abcdefghijklmnopqrst>"));
  s.type("q");
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST_F(DoorProcessTest, StatusLineAndSysopKeys) {
  SessionOptions options;
  options.environment = {"SHELL=/bin/sh", "PS1=door-shell> "};
  Session s;
  ASSERT_TRUE(local_logon(s, options));
  const auto row = [&s](int number) { return s.screen().line(number - 1); };
  ASSERT_TRUE(s.expect_screen("Time Left:  60"));
  EXPECT_THAT(row(24), HasSubstr(" Jane Doe"));
  EXPECT_THAT(row(24), HasSubstr("Door Probe"));
  EXPECT_THAT(row(24), HasSubstr("Time On  :   0"));
  EXPECT_THAT(row(25), HasSubstr("Security Level: 0"));
  EXPECT_THAT(row(25), HasSubstr("[HOME] For Help    (LOCAL)       Time Left:  60"));

  s.type(session::keys::kHome);
  ASSERT_TRUE(s.expect_screen("[F6] Take 5 Minutes"));
  EXPECT_THAT(row(24), HasSubstr("[ALT]+[D] Drop To DOS"));
  EXPECT_THAT(row(25), HasSubstr("[F10] Chat Mode"));
  s.type(session::keys::kHome);
  ASSERT_TRUE(s.expect_screen("Time Left:  60"));

  s.type(session::keys::kF7);
  ASSERT_TRUE(s.expect_screen("Time Left:  65"));
  s.type("x");  // the sysop's keys are no keys of the program
  ASSERT_TRUE(s.expect("xy=10,"));
  ASSERT_TRUE(s.expect("[TL: 65] "));
  s.type(session::keys::kF6);
  s.type(session::keys::kF6);
  ASSERT_TRUE(s.expect_screen("Time Left:  55"));

  // Chat: the screen gives way to the chat and comes back afterwards.
  s.type(session::keys::kF10);
  ASSERT_TRUE(s.expect_screen("[ Chat Mode ]"));
  s.type("hello sysop");
  ASSERT_TRUE(s.expect_screen("hello sysop"));
  s.type(session::keys::kEscape);
  ASSERT_TRUE(s.expect_screen("xy=10,"));
  EXPECT_THAT(s.screen().text(), Not(HasSubstr("Chat Mode")));
  EXPECT_THAT(s.screen().text(), HasSubstr("name=Jane Doe"));

  // The shell, and the screen put back after it.
  s.type(session::keys::kAltD);
  ASSERT_TRUE(s.expect("Your sysop has dropped to DOS....."));
  ASSERT_TRUE(s.expect("Type EXIT to return to the door....."));
  // Keys go to the shell once it asks for them: typed before, the door
  // would still have the line.
  ASSERT_TRUE(s.expect("door-shell> "));
  s.type_line("echo in-the-$((40 + 2))-shell");
  ASSERT_TRUE(s.expect("in-the-42-shell"));
  ASSERT_TRUE(s.expect("door-shell> "));
  s.type_line("exit");
  ASSERT_TRUE(s.expect_screen("name=Jane Doe"));
  // The status line comes after the screen, maybe in a later piece.
  ASSERT_TRUE(s.expect_screen("Time Left:  55"));
  EXPECT_THAT(s.screen().text(), Not(HasSubstr("Type EXIT")));
  // The status line comes back in a write of its own, after the screen.
  ASSERT_TRUE(s.expect_screen("Time Left:  55"));
  EXPECT_THAT(row(25), HasSubstr("Time Left:  55"));
  // The keys work as before: the terminal is in the door's mode again.
  s.type("x");
  ASSERT_TRUE(s.expect("xy="));

  s.type(session::keys::kF9);
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("end_reason.txt"), "sysop");
}

TEST_F(DoorProcessTest, ShownFilesPauseEveryTwentyTwoLines) {
  std::string text;
  for (int line = 1; line <= 50; ++line) {
    text += "line " + std::to_string(line) + "\r\n";
  }
  ASSERT_TRUE(game.write_file("show.txt", text + "\x1a" + "after the end of the text"));
  Session s;
  ASSERT_TRUE(local_logon(s));
  const std::string prompt = "<S>top, <N>onstop or <ENTER> for more? ";
  // Enter: the next 22 lines; N: the rest without a stop.
  s.type("f");
  ASSERT_TRUE(s.expect("line 22\n" + prompt));
  s.type("\r");
  ASSERT_TRUE(s.expect("line 23\n"));
  ASSERT_TRUE(s.expect("line 44\n" + prompt));
  s.type("n");
  ASSERT_TRUE(s.expect("line 50\nshown"));
  EXPECT_THAT(s.passed(), Not(HasSubstr("<S>top")));
  EXPECT_THAT(s.output(), Not(HasSubstr("after the end")));
  // S stops at the first question.
  s.type("f");
  ASSERT_TRUE(s.expect(prompt));
  s.type("s");
  ASSERT_TRUE(s.expect("shown"));
  EXPECT_THAT(s.passed(), Not(HasSubstr("line 23")));
  // The question comes after the 22nd line also when that line is the last.
  text.clear();
  for (int line = 1; line <= 22; ++line) {
    text += "line " + std::to_string(line) + "\r\n";
  }
  ASSERT_TRUE(game.write_file("show.txt", text));
  s.type("f");
  ASSERT_TRUE(s.expect("line 22\n" + prompt));
  s.type("\r");
  ASSERT_TRUE(s.expect("shown"));
  // A file that is not what it seems is refused with a line that says why.
  struct Refused {
    std::function<bool()> make;
    std::string message;
  };
  const Refused refused[] = {
      {[&] { return mkfifo(game.file_path("show.txt").c_str(), 0644) == 0; },
       "\u25a0 show.txt is not a regular file and cannot be shown!\n"},
      {[&] { return symlink("/dev/zero", game.file_path("show.txt").c_str()) == 0; },
       "\u25a0 show.txt is not a regular file and cannot be shown!\n"},
      {[&] {
         return game.write_file("show.txt", "") &&
                truncate(game.file_path("show.txt").c_str(), 9 << 20) == 0;  // 9 MiB
       },
       "\u25a0 show.txt is too large to be shown!\n"},
  };
  for (const Refused& r : refused) {
    ASSERT_TRUE(game.remove_file("show.txt"));
    ASSERT_TRUE(r.make());
    s.type("f");
    ASSERT_TRUE(s.expect(r.message + "shown"));
  }
  // A missing file shows nothing.
  ASSERT_TRUE(game.remove_file("show.txt"));
  s.type("f");
  ASSERT_TRUE(s.expect("[TL: 60] shown\n"));
  s.type("q");
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST_F(DoorProcessTest, TimeTakenAwayEndsTheCallAtTheNextKeyWait) {
  Session s;
  ASSERT_TRUE(local_logon(s));
  for (int i = 0; i < 12; ++i) {
    s.type(session::keys::kF6);
  }
  ASSERT_TRUE(s.expect("\nSorry, your time has expired!\n"));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("end_reason.txt"), "time_limit");
}

TEST_F(DoorProcessTest, SysopTimeKeysHoldTheAllowanceAtItsLimit) {
  // A BBS that gives "unlimited" time writes a number near the 32-bit
  // limit; five more minutes must not wrap round to a call that is over.
  ASSERT_TRUE(game.write_file("DOOR.SYS", door_sys("COM0:", 0, 2147483645)));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", ".")));
  Session s;
  ASSERT_TRUE(start(s, {"door.cfg"}));
  ASSERT_TRUE(s.expect("[TL: 2147483645] "));
  s.type(session::keys::kF7);
  s.type("x");
  ASSERT_TRUE(s.expect("[TL: 2147483647] "));
  s.type(session::keys::kF7);  // already at the limit
  s.type("x");
  ASSERT_TRUE(s.expect("[TL: 2147483647] "));
  s.type(session::keys::kF6);
  s.type("x");
  ASSERT_TRUE(s.expect("[TL: 2147483642] "));
  EXPECT_THAT(s.output(), Not(HasSubstr("expired")));
  s.type("q");
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_FALSE(game.has_file("end_reason.txt")) << "the program ended the call itself";
}

TEST_F(DoorProcessTest, IdleMinutesAreCountedAfreshAtEveryKeyWait) {
  SessionOptions options;
  options.faketime = session::running_clock("2026-12-22 10:00:00", 60);
  Session s;
  ASSERT_TRUE(local_logon(s, options));
  // Two idle minutes (two real seconds), then a key: the call goes on.
  ASSERT_TRUE(s.expect_screen("Time On  :   2"));
  s.type("x");
  ASSERT_TRUE(s.expect("xy="));
  EXPECT_THAT(s.output(), Not(HasSubstr("expired")));
  // Three more idle minutes in the next wait end it.
  ASSERT_TRUE(s.expect("\nKeyboard input time has expired!\n"));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("end_reason.txt"), "idle");
}

TEST_F(DoorProcessTest, TheLocalNamePromptHasNoIdleLimit) {
  ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", ".")));
  SessionOptions options;
  options.faketime = session::running_clock("2026-12-22 10:00:00", 60);
  Session s;
  ASSERT_TRUE(start(s, {"door.cfg", "LOCAL"}, options));
  ASSERT_TRUE(s.expect("\u25a0 Please enter your name: "));
  s.settle(std::chrono::seconds(4));  // four minutes on the running clock
  s.type_line("Jane Doe");
  ASSERT_TRUE(s.expect("name=Jane Doe|"));
  EXPECT_THAT(s.output(), Not(HasSubstr("expired")));
  s.type("q");
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST_F(DoorProcessTest, TheTimeLimitHoldsPastMidnight) {
  SessionOptions options;
  options.faketime = session::running_clock("2026-12-22 23:59:30", 60);
  ASSERT_TRUE(game.write_file("DOOR.SYS", door_sys("COM0:", 0, 2)));
  ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", ".")));
  Session s;
  ASSERT_TRUE(start(s, {"door.cfg"}, options));
  ASSERT_TRUE(s.expect("[TL: 2] "));
  ASSERT_TRUE(s.expect_screen("Time On  :   1"));  // past midnight now
  s.type("x");
  ASSERT_TRUE(s.expect("[TL: 1] "));
  ASSERT_TRUE(s.expect("\nSorry, your time has expired!\n"));
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST_F(DoorProcessTest, ExternalProgramsFindTheGameDirectoryAndTheCaller) {
  ASSERT_TRUE(game.write_file("guess.bat", "#!/bin/sh\necho \"guess ran in $(pwd)\"\nexit 3\n"));
  ASSERT_EQ(chmod(game.file_path("guess.bat").c_str(), 0755), 0);
  Session s;
  ASSERT_TRUE(local_logon(s));
  s.type("r");
  ASSERT_TRUE(s.expect("command? "));
  s.type_line("echo \"config=$VOIDRAKE_DOOR_CONFIG local=$VOIDRAKE_LOCAL\"; guess.bat");
  ASSERT_TRUE(s.expect("config=" + game.path() + "/door.cfg local=1"));
  ASSERT_TRUE(s.expect("guess ran in " + game.path()));
  ASSERT_TRUE(s.expect("status=3"));
  s.type("r");
  ASSERT_TRUE(s.expect("command? "));
  s.type_line("exit 0");
  ASSERT_TRUE(s.expect("status=0"));
  s.type("q");
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST_F(DoorProcessTest, TheTerminalIsRestoredWhenTheDoorIsStopped) {
  ASSERT_TRUE(game.write_file("door.cfg", door_config("GAP", ".")));
  // The crash comes a moment after the command has ended, while the door is
  // back in its key wait with the terminal in raw mode.
  for (const char* stop :
       {"kill -TERM $PPID", "kill -HUP $PPID", "(sleep 0.5; kill -SEGV $PPID) &"}) {
    SCOPED_TRACE(stop);
    Session s;
    // The shell around the door shows the terminal's mode once it has ended.
    ASSERT_TRUE(s.start(game.path(),
                        {"/bin/sh", "-c", kProbe + " door.cfg LOCAL; stty -a | tr ' ' '\\n'"}));
    ASSERT_TRUE(s.expect("Please enter your name: "));
    s.type_line("Jane Doe");
    ASSERT_TRUE(s.expect("[TL: 60] "));
    s.type("r");
    ASSERT_TRUE(s.expect("command? "));
    s.type_line(stop);
    ASSERT_TRUE(s.expect("\nicanon\n"));
    EXPECT_TRUE(s.expect("\necho\n"));
    EXPECT_EQ(s.wait_exit(), 0);
  }
}

}  // namespace
