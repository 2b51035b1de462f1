// A session: a whole program of the suite on a pseudo-terminal, or a caller
// on a line of its own, that a test types keys at and reads from.
//
// A test reads like a conversation with the program:
//
//   session::GameDirectory game;
//   ASSERT_TRUE(game.create());
//   session::Session s;
//   ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"}));
//   ASSERT_TRUE(s.expect("Please enter your name: "));
//   s.type_line("Jane Pilot");
//
// Each expect waits (up to its timeout) until the text appears in the text
// stream after the previous match, and consumes the stream up to the end of
// the match, so the next expect only looks further on. The stream and the
// screen come from the terminal of terminal_screen.h. A failed expect
// reports what the program had written since the last match and what the
// screen held. Every wait is for text; none is for a length of time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/faked_clock.h"
#include "tests/terminal_screen.h"

namespace session {

using Milliseconds = std::chrono::milliseconds;
inline constexpr Milliseconds kDefaultTimeout{10000};

// A wait's budget times VOIDRAKE_TEST_TIMEOUT_SCALE (a whole number from 1 to
// 100; 1 when unset or not such a number). A build several times slower than
// the normal one, as the sanitizers' is, sets it so that a wait on a slow
// machine still gives up only on a program that has gone wrong. Every
// expect and wait_exit applies it to its timeout; a test's own waiting loop
// takes its budget from here. A settle, which proves that nothing came, is
// not stretched.
Milliseconds scaled_timeout(Milliseconds timeout);

// Keys as a terminal sends them.
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kEscape = "\x1b";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kF6 = "\x1b[17~";
inline constexpr std::string_view kF7 = "\x1b[18~";
inline constexpr std::string_view kF9 = "\x1b[20~";
inline constexpr std::string_view kF10 = "\x1b[21~";
inline constexpr std::string_view kAltD =
    "\x1b"
    "d";
}  // namespace keys

// One end of a conversation: whatever a test types keys at and reads a
// terminal's text from. The logon sequences of game_fixtures.h take one,
// so the same steps serve a program on the local terminal and a caller on a
// socket.
class Conversation {
 public:
  explicit Conversation(TerminalScreen screen) : screen_(std::move(screen)) {}
  virtual ~Conversation() = default;
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  // Sends bytes as typed keys.
  virtual void type(std::string_view keys) = 0;
  void type_line(std::string_view text);  // text, then Enter

  // Waits until `text` appears in the stream after the previous match and
  // consumes the stream through it. On a timeout, or when the other end
  // goes without showing it, adds a test failure with what was shown, and
  // returns false.
  bool expect(std::string_view text, Milliseconds timeout = kDefaultTimeout);
  // What the last successful expect consumed: the stream from the end of the
  // match before it through the end of its own match.
  const std::string& passed() const { return passed_; }
  // Waits until the screen holds `text` somewhere (for full-screen programs,
  // whose output is drawn in pieces). Consumes nothing.
  bool expect_screen(std::string_view text, Milliseconds timeout = kDefaultTimeout);
  // Waits until the raw bytes after the previous raw match hold `bytes`, and
  // consumes them through it (for checks of the exact bytes on a line).
  bool expect_raw(std::string_view bytes, Milliseconds timeout = kDefaultTimeout);

  const TerminalScreen& screen() const { return screen_; }
  // Everything received as the text stream.
  const std::string& output() const { return output_; }
  // Everything received, byte for byte.
  const std::string& raw_output() const { return raw_output_; }
  // The stream after the last match.
  std::string unread() const { return output_.substr(consumed_); }
  // Reads whatever comes within `timeout`: for proving that nothing came.
  void settle(Milliseconds timeout);
  // The screen and the unread stream, for a failure message.
  std::string describe() const;

 protected:
  // Reads what is there within at most `timeout` and hands it to received();
  // false when nothing more can come.
  virtual bool pump(Milliseconds timeout) = 0;
  void received(std::string_view bytes) { received(bytes, bytes); }
  // What the terminal shows differs from the bytes on the line (a telnet
  // client takes its commands out).
  void received(std::string_view bytes, std::string_view shown);
  // A fresh screen and stream, for a new start.
  void restart(TerminalScreen screen);

 private:
  // Waits until `found` gives true; `what` names the wait in a failure.
  template <typename Found>
  bool wait_for(Found found, std::string_view what, Milliseconds timeout);

  TerminalScreen screen_;
  std::string output_;
  std::string raw_output_;
  size_t consumed_ = 0;
  size_t raw_consumed_ = 0;
  std::string passed_;
};

struct SessionOptions {
  // Empty: the real clock. Otherwise the FAKETIME of libfaketime, preloaded
  // (tests/faked_clock.h): "2026-12-22 10:00:00" stops the clock at that moment (which also fixes
  // the programs' random seed); "@2026-12-22 10:00:00 x60" starts there and runs 60 times as fast
  // (see running_clock).
  std::string faketime;
  // NAME=value entries added to (or replacing those of) the inherited
  // environment. TERM=xterm and LC_ALL=C.UTF-8 are set unless given here.
  std::vector<std::string> environment;
  int rows = 25;
  int columns = 80;
  // What the terminal takes the program's bytes for: UTF-8 for a terminal in
  // a UTF-8 locale, CP437 for a BBS caller's terminal program.
  Charset charset = Charset::utf8;
};

// faketime's form for a clock that starts at `from` and runs `speed` times
// as fast, for time limits and idle minutes without real minutes of waiting.
std::string running_clock(std::string_view from, int speed);

// A program on a pseudo-terminal of its own.
class Session : public Conversation {
 public:
  Session() : Conversation(TerminalScreen()) {}
  // Kills the program (its whole process group) if it still runs.
  ~Session() override;

  // Starts command[0] (a path, or a name looked up on PATH) with the rest as
  // arguments, in `directory`, on a new pseudo-terminal of the options' size.
  bool start(const std::string& directory, const std::vector<std::string>& command,
             const SessionOptions& options = {});

  void type(std::string_view keys) override;

  // Waits for the program to end and reads what it wrote until then. Its
  // exit code, or nothing (with a test failure) on a timeout or a signal.
  std::optional<int> wait_exit(Milliseconds timeout = kDefaultTimeout);

  bool running() const { return pid_ > 0 && !exited_; }
  pid_t pid() const { return pid_; }

 protected:
  bool pump(Milliseconds timeout) override;

 private:
  void reap(bool block);

  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
  // Outlives the program, whose children may still use it.
  FakedClock clock_;
  bool end_of_output_ = false;
  int wait_status_ = 0;
};

}  // namespace session
