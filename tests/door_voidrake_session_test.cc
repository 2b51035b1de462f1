// The door kit as a caller meets it through the game: voidrake started by a
// BBS with each kind of drop file, a DOOR32.SYS caller on a loopback telnet
// connection, a caller who hangs up in the middle of a prompt, and the time
// and idle limits with faketime's running clock.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::GameDirectory;
using session::Session;
using session::SessionOptions;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kMonday = "2026-12-22 10:00:00";

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line + "\r\n";
  }
  return text;
}

// vrcfg.dat: last_maintenance at offsets 75 (i16 year), 77 (month), 78 (day).
bool make_game(GameDirectory& game) {
  if (!game.create()) {
    ADD_FAILURE() << game.error();
    return false;
  }
  std::string config = game.read_file("vrcfg.dat");
  if (config.size() != 134) {
    return false;
  }
  config[75] = static_cast<char>(2026 & 0xff);
  config[76] = static_cast<char>(2026 >> 8);
  config[77] = 12;
  config[78] = 22;
  return game.write_file("vrcfg.dat", config) && mkdir(game.file_path("node1").c_str(), 0755) == 0;
}

bool write_door_config(const GameDirectory& game, const std::string& type,
                       const std::string& drop_path) {
  return game.write_file("door.cfg",
                         crlf({type, drop_path, "Starport BBS", "John Smith", "38400"}));
}

// Both ends a caller can be on: the pseudo-terminal of the session, or a
// socket of the test's own.
struct Caller {
  std::function<bool(std::string_view)> expect;
  std::function<void(std::string_view)> type;
  std::function<std::string()> passed;  // what the last expect read past
};

Caller on_terminal(Session& s) {
  return {[&s](std::string_view text) { return s.expect(text); },
          [&s](std::string_view keys) { s.type(keys); }, [&s]() { return s.passed(); }};
}

// A new caller enlists as Ace and reaches the main menu, which shows the
// minutes left.
bool enlist(const Caller& caller, const std::string& name, bool ansi, int minutes,
            std::string_view enter = "\r") {
  if (ansi) {
    if (!caller.expect("ANSI Enabled!") || !caller.expect("Zap a Key")) {
      return false;
    }
    caller.type(" ");
  }
  if (!caller.expect("Press A Key")) {
    return false;
  }
  if (!ansi) {
    EXPECT_THAT(caller.passed(), Not(HasSubstr("ANSI Enabled!")));
  }
  caller.type(" ");
  if (!caller.expect("pilot? (y/n)=> ")) {
    return false;
  }
  caller.type("Y");
  if (!caller.expect("Welcome to Voidrake 1.0, " + name + "!") ||
      !caller.expect("What alias would you like as your call sign in Voidrake 1.0?")) {
    return false;
  }
  caller.type("Ace");
  caller.type(enter);
  if (!caller.expect("Ace is what you want? (y/n)=> ")) {
    return false;
  }
  caller.type("Y");
  if (!caller.expect("(Pick your ship Ace)=>")) {
    return false;
  }
  caller.type("D");
  if (!caller.expect("What is your gender (M/F)? ")) {
    return false;
  }
  caller.type("F");
  if (!caller.expect("Zap a Key, Ace")) {
    return false;
  }
  caller.type(" ");
  return caller.expect("[TL: " + std::to_string(minutes) + "] Pick one Ace =>");
}

bool quit(const Caller& caller) {
  caller.type("Q");
  if (!caller.expect("Do you really want to quit? (y/n)=> ")) {
    return false;
  }
  caller.type("Y");
  return caller.expect("Returning to Starport BBS...");
}

class DoorVoidrakeSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (session::voidrake_path().empty()) {
      GTEST_SKIP() << "voidrake is not part of this build";
    }
    ASSERT_TRUE(make_game(game));
  }
  GameDirectory game;
};

// ---- one drop file of every type, written as BBS software writes them --------

std::string door_sys() {
  return crlf({"COM1:",
               "38400",
               "8",
               "1",
               "38400",
               "Y",
               "N",
               "Y",
               "Y",
               "Jane Pilot",
               "Springfield, IL",
               "217-555-0100",
               "217-555-0199",
               "SECRET",
               "100",
               "12",
               "12/20/26",
               "4500",
               "75",
               "GR",
               "23",
               "Y",
               "1",
               "1",
               "12/31/99",
               "4",
               "Z",
               "0",
               "0",
               "0",
               "9999",
               "01/01/70",
               "C:\\BBS\\MAIN",
               "C:\\BBS\\GEN",
               "John Smith",
               "Janey",
               "00:05",
               "Y",
               "N",
               "Y",
               "7",
               "0",
               "12/20/26",
               "10:15",
               "10:15",
               "32768",
               "0",
               "0",
               "0",
               "Hello",
               "0",
               "0"});
}

std::string pcboard_sys() {
  std::string record(128, ' ');
  record.replace(0, 2, "-1");
  record[11] = 'N';  // no graphics
  record.replace(18, 5, "2400 ");
  record.replace(84, 25, "JANE PILOT               ");
  record[109] = 30;  // minutes, little-endian
  record[110] = 0;
  record[111] = 2;
  record[125] = '1';
  return record;
}

std::string users() {
  std::string record(400, ' ');
  record.replace(0, 25, "JANE PILOT               ");
  record.replace(25, 24, "SPRINGFIELD IL          ");
  record[107] = 20;
  return record + std::string(400, ' ');  // the BBS's other users follow
}

std::string sfdoors_dat() {
  return crlf({"4",        "JANE PILOT", "SECRET", "JANE", "9600",  "1", "50", "36000",
               "C:\\SF\\", "TRUE",       "25",     "0",    "0",     "0", "0",  "0",
               "0",        "0",          "0",      "0",    "FALSE", "0", "0",  "1"});
}

std::string dorinfo1_def() {
  return crlf({"STARPORT BBS", "JOHN", "SMITH", "COM1", "19200 BAUD,N,8,1", " 0", "JANE", "PILOT",
               "SPRINGFIELD, IL", "0", "30", "40", "-1"});
}

std::string callinfo_bbs() {
  std::vector<std::string> lines = {"JANE PILOT", "4", "SPRINGFIELD, IL", "30", "55", "COLOR"};
  while (lines.size() < 35) {
    lines.push_back("0");
  }
  lines[28] = "COM2";
  lines[32] = "MNP/ARQ Connection";
  lines[34] = "1";
  return crlf(lines);
}

std::string tribbs_sys() {
  return crlf({"4", "Jane Pilot", "SECRET", "25", "N", "Y", "65", "217-555-0100", "Springfield, IL",
               "01/01/70", "1", "1", "19200", "38400", "Y", "N", "Starport BBS", "John Smith",
               "Janey"});
}

std::string chain_txt() {
  return crlf({"4",
               "Janey",
               "Jane Pilot",
               "",
               "33",
               "F",
               "1234.00",
               "12/20/26",
               "80",
               "25",
               "50",
               "0",
               "0",
               "1",
               "1",
               "2759.000",
               "C:\\WWIV\\GFILES\\",
               "C:\\WWIV\\DATA\\",
               "NODE1.LOG",
               "2400",
               "1",
               "Starport BBS",
               "John Smith",
               "0",
               "0"});
}

std::string door32_sys(int comm_type, int handle, int emulation) {
  return crlf({std::to_string(comm_type), std::to_string(handle), "38400", "Starport BBS 2.0", "4",
               "Jane Pilot", "Janey", "30", "45", std::to_string(emulation), "1"});
}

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
       {{"pcboard.sys", pcboard_sys()}, {"users", users()}},
       "JANE PILOT",
       false,
       30},
      {"SF", "node1\\", {{"SFDOORS.DAT", sfdoors_dat()}}, "JANE PILOT", true, 50},
      {"RBBS", "node1", {{"dorinfo1.def", dorinfo1_def()}}, "JANE PILOT", false, 40},
      {"WC", "node1", {{"CALLINFO.BBS", callinfo_bbs()}}, "JANE PILOT", true, 55},
      {"TriBBS", "node1", {{"tribbs.sys", tribbs_sys()}}, "Jane Pilot", true, 65},
      {"WWIV", "node1", {{"chain.txt", chain_txt()}}, "Jane Pilot", true, 45},
      {"DOOR32", "node1", {{"door32.sys", door32_sys(0, 0, 0)}}, "Jane Pilot", false, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    GameDirectory directory;
    ASSERT_TRUE(make_game(directory));
    ASSERT_TRUE(write_door_config(directory, c.type, c.drop_path));
    for (const auto& [name, bytes] : c.files) {
      ASSERT_TRUE(directory.write_file("node1/" + name, bytes));
    }
    SessionOptions options;
    options.faketime = kMonday;
    Session s;
    ASSERT_TRUE(s.start(directory.path(), {session::voidrake_path(), "door.cfg"}, options));
    const Caller caller = on_terminal(s);
    ASSERT_TRUE(enlist(caller, c.name, c.ansi, c.minutes));
    ASSERT_TRUE(quit(caller));
    EXPECT_EQ(s.wait_exit(), 0);
    // DOOR32 comm type 0 is a local call: the terminal is the sysop's console,
    // which has its status line whatever the caller's terminal can do.
    const bool remote = std::string_view(c.type) != "DOOR32";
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
// game. What arrives is read through the harness's terminal emulator so
// colours and cursor moves are stripped as a caller's screen would show it.
class TelnetCaller {
 public:
  bool open() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return false;
    }
    caller_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(caller_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
      return false;
    }
    door_side_ = accept(listener, nullptr, nullptr);  // inherited by the game
    close(listener);
    return door_side_ >= 0;
  }
  ~TelnetCaller() {
    handed_over();
    hang_up();
  }
  int door_side() const { return door_side_; }
  void handed_over() {
    if (door_side_ >= 0) {
      close(door_side_);
      door_side_ = -1;
    }
  }
  void hang_up() {
    if (caller_ >= 0) {
      close(caller_);
      caller_ = -1;
    }
  }
  void send(std::string_view bytes) {
    // A real client answers the BBS's negotiation at any time.
    const std::string with_noise = "\xFF\xFB\x18" + std::string(bytes);
    ASSERT_EQ(write(caller_, with_noise.data(), with_noise.size()),
              static_cast<ssize_t>(with_noise.size()));
  }
  bool expect(std::string_view text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (true) {
      const size_t found = text_.find(text, consumed_);
      if (found != std::string::npos) {
        passed_ = text_.substr(consumed_, found + text.size() - consumed_);
        consumed_ = found + text.size();
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      pollfd ready = {caller_, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
        ADD_FAILURE() << "the caller never saw: " << text << "\nafter: " << text_.substr(consumed_);
        return false;
      }
      char bytes[4096];
      const ssize_t got = read(caller_, bytes, sizeof bytes);
      if (got <= 0) {
        ADD_FAILURE() << "the line closed before: " << text;
        return false;
      }
      raw_.append(bytes, static_cast<size_t>(got));
      screen_.feed(std::string_view(bytes, static_cast<size_t>(got)), &text_);
    }
  }
  Caller caller() {
    return {[this](std::string_view text) { return expect(text); },
            [this](std::string_view keys) { send(keys); }, [this]() { return passed_; }};
  }
  const std::string& raw() const { return raw_; }

 private:
  int caller_ = -1;
  int door_side_ = -1;
  session::TerminalScreen screen_;
  std::string raw_;
  std::string text_;
  size_t consumed_ = 0;
  std::string passed_;
};

TEST_F(DoorVoidrakeSessionTest, Door32CallerPlaysOverTelnetAndHangsUpAtAPrompt) {
  TelnetCaller line;
  ASSERT_TRUE(line.open());
  ASSERT_TRUE(write_door_config(game, "DOOR32", "node1"));
  ASSERT_TRUE(game.write_file("node1/DOOR32.SYS", door32_sys(2, line.door_side(), 1)));
  SessionOptions options;
  options.faketime = kMonday;
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg"}, options));
  line.handed_over();
  const Caller caller = line.caller();
  // The telnet client ends lines with CR LF.
  ASSERT_TRUE(enlist(caller, "Jane Pilot", true, 45, "\r\n"));
  EXPECT_THAT(line.raw(), HasSubstr("\033["));  // colours reach the caller
  // The local terminal shows nothing of the call.
  s.settle(std::chrono::milliseconds(100));
  EXPECT_THAT(s.output(), Not(HasSubstr("Pick one")));

  // Hanging up at the quit question: the game ends by itself, and the record
  // is as the main menu saved it, the pilot still marked as playing.
  caller.type("Q");
  ASSERT_TRUE(caller.expect("Do you really want to quit? (y/n)=> "));
  line.hang_up();
  EXPECT_EQ(s.wait_exit(), 0);
  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->alias, "Ace");
  EXPECT_TRUE(pilot->on_line);
}

TEST_F(DoorVoidrakeSessionTest, CallerWhoHangsUpWhileTypingTheAliasLeavesNoPilot) {
  TelnetCaller line;
  ASSERT_TRUE(line.open());
  ASSERT_TRUE(write_door_config(game, "DOOR32", "node1"));
  ASSERT_TRUE(game.write_file("node1/DOOR32.SYS", door32_sys(2, line.door_side(), 1)));
  const std::string players_before = game.read_file("players.dat");
  SessionOptions options;
  options.faketime = kMonday;
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg"}, options));
  line.handed_over();
  ASSERT_TRUE(line.expect("Zap a Key"));
  line.send(" ");
  ASSERT_TRUE(line.expect("Press A Key"));
  line.send(" ");
  ASSERT_TRUE(line.expect("pilot? (y/n)=> "));
  line.send("Y");
  ASSERT_TRUE(line.expect("What alias would you like as your call sign in Voidrake 1.0?"));
  line.send("Ac");
  ASSERT_TRUE(line.expect("Ac"));
  line.hang_up();
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("players.dat"), players_before);
}

// ---- the limits, with a clock that runs 60 times as fast ------------------------------

TEST_F(DoorVoidrakeSessionTest, TheTimeAllowedEndsTheCall) {
  std::string drop = door_sys();
  drop.replace(drop.find("\r\n75\r\n"), 6, "\r\n1\r\n");  // line 19: one minute
  ASSERT_TRUE(game.write_file("node1/DOOR.SYS", drop));
  ASSERT_TRUE(write_door_config(game, "GAP", "node1"));
  const std::string players_before = game.read_file("players.dat");
  SessionOptions options;
  options.faketime = session::running_clock(kMonday, 60);
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg"}, options));
  ASSERT_TRUE(s.expect("Zap a Key"));
  ASSERT_TRUE(s.expect("\nSorry, your time has expired!\n"));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("players.dat"), players_before);
}

TEST_F(DoorVoidrakeSessionTest, ThreeIdleMinutesEndALocalCall) {
  SessionOptions options;
  options.faketime = session::running_clock(kMonday, 60);
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"}, options));
  ASSERT_TRUE(s.expect("\u25a0 Please enter your name: "));
  s.type_line("Jane Pilot");
  ASSERT_TRUE(s.expect("ANSI Enabled!"));
  ASSERT_TRUE(s.expect("Zap a Key"));
  // The local screen's status line names the caller and the time.
  ASSERT_TRUE(s.expect_screen("(LOCAL)"));
  EXPECT_THAT(s.screen().line(23), HasSubstr("Jane Pilot"));
  EXPECT_THAT(s.screen().line(23), HasSubstr("Voidrake 1.0"));
  ASSERT_TRUE(s.expect("\nKeyboard input time has expired!\n"));
  EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
