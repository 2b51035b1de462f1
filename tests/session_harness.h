// The session harness: runs a whole program of the suite on a pseudo-terminal
// in a fresh game directory, types keys at it and reads what it shows.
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
// Each expect waits (up to its timeout) until the text appears in the
// program's output after the previous match, and consumes the output up to
// the end of the match, so the next expect only looks further on. Output is
// read with every escape sequence (colours, cursor moves) stripped; for
// full-screen programs the small terminal emulator in TerminalScreen holds
// the 25 lines as a terminal would show them. A failed expect reports what
// the program had written since the last match and what the screen held.
//
// Files of the game directory are read and written as raw bytes, bypassing
// the code under test, so a test sees exactly what is on disk.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"

namespace session {

using Milliseconds = std::chrono::milliseconds;
inline constexpr Milliseconds kDefaultTimeout{10000};

// Absolute paths of the built programs and of the source tree. A program
// that is not part of this build gives an empty path.
std::string voidrake_path();
std::string vredit_path();
std::string oddsnap_path();
std::string oddsetup_path();
std::string source_dir();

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

// A temporary game directory, removed with everything in it when the object
// goes (set VOIDRAKE_KEEP_SESSION_DIRS=1 to keep it for a look afterwards).
class GameDirectory {
 public:
  GameDirectory() = default;
  ~GameDirectory();
  GameDirectory(const GameDirectory&) = delete;
  GameDirectory& operator=(const GameDirectory&) = delete;

  // A fresh directory holding the shipped installation and the default world,
  // made the way a sysop makes one: scripts/new-game with the built vredit.
  // False (with the reason in error()) when that fails.
  bool create();
  // Only an empty directory.
  bool create_empty();

  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  std::string file_path(std::string_view name) const;

  bool has_file(std::string_view name) const;
  // The file's bytes; empty when it is missing (has_file tells the two apart).
  std::string read_file(std::string_view name) const;
  bool write_file(std::string_view name, std::string_view bytes) const;
  bool remove_file(std::string_view name) const;
  // Every regular file of the directory with its bytes, to prove that a run
  // wrote nothing.
  std::map<std::string, std::string> snapshot() const;

  // players.dat slot (0 is the header), decoded with the record codec;
  // nothing when the file does not hold that slot.
  std::optional<PlayerRecord> read_pilot(int slot) const;
  // Encodes the record into that slot, extending the file when needed. The
  // header's count is left as it is.
  bool write_pilot(int slot, const PlayerRecord& record) const;
  std::optional<GameConfig> read_config() const;
  bool write_config(const GameConfig& config) const;

 private:
  std::string path_;
  std::string error_;
};

// An 80 x 25 terminal as far as the suite's programs use one: printable
// characters (UTF-8) with automatic wrap, CR, LF, BS, TAB, cursor moves and
// positioning, erasing in display and line, scroll region, inserting and
// deleting lines and characters, the DEC line-drawing set and the alternate
// screen. Colours and other modes are read and ignored.
class TerminalScreen {
 public:
  TerminalScreen(int rows = 25, int columns = 80);

  // Feeds output bytes; may end in the middle of a sequence or a character.
  // The printable text and line feeds also go to `text`, escape sequences
  // stripped, when it is not null.
  void feed(std::string_view bytes, std::string* text);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // One row (0-based), trailing blanks removed.
  std::string line(int row) const;
  // All rows joined with '\n', trailing blanks of each removed.
  std::string text() const;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }

 private:
  using Grid = std::vector<std::vector<std::string>>;
  void print(std::string cell);
  void line_feed();
  void reverse_line_feed();
  void scroll_up(int top, int bottom, int count);
  void scroll_down(int top, int bottom, int count);
  void clear_cells(int row, int from, int to);
  void control_sequence(char final, std::string_view parameters);
  void escape_sequence(char final);
  int parameter(size_t index, int fallback) const;

  int rows_;
  int columns_;
  Grid grid_;
  Grid saved_main_grid_;
  bool alternate_screen_ = false;
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;
  int scroll_top_ = 0;
  int scroll_bottom_;
  int saved_row_ = 0;
  int saved_column_ = 0;
  bool line_drawing_ = false;
  std::string last_printed_ = " ";

  enum class State { ground, escape, charset, control, operating_system, operating_system_escape };
  State state_ = State::ground;
  char charset_target_ = 0;
  std::string sequence_;
  std::vector<int> parameters_;
  std::string utf8_pending_;
  int utf8_needed_ = 0;
};

struct SessionOptions {
  // Empty: the real clock. Otherwise handed to faketime -f: "2026-12-22
  // 10:00:00" stops the clock at that moment (which also fixes the programs'
  // random seed); "@2026-12-22 10:00:00 x60" starts there and runs 60 times
  // as fast (see running_clock).
  std::string faketime;
  // NAME=value entries added to (or replacing those of) the inherited
  // environment. TERM=xterm and LC_ALL=C.UTF-8 are set unless given here.
  std::vector<std::string> environment;
  int rows = 25;
  int columns = 80;
};

// faketime's form for a clock that starts at `from` and runs `speed` times
// as fast, for time limits and idle minutes without real minutes of waiting.
std::string running_clock(std::string_view from, int speed);

class Session {
 public:
  Session() = default;
  // Kills the program (its whole process group) if it still runs.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Starts command[0] (a path, or a name looked up on PATH) with the rest as
  // arguments, in `directory`, on a new pseudo-terminal of the options' size.
  bool start(const std::string& directory, const std::vector<std::string>& command,
             const SessionOptions& options = {});

  // Sends bytes as typed keys.
  void type(std::string_view keys);
  void type_line(std::string_view text);  // text, then Enter

  // Waits until `text` appears in the stripped output after the previous
  // match and consumes the output through it. On a timeout, or when the
  // program ends without showing it, adds a test failure with what the
  // program showed, and returns false.
  bool expect(std::string_view text, Milliseconds timeout = kDefaultTimeout);
  // What the last successful expect consumed: the output from the end of the
  // match before it through the end of its own match.
  const std::string& passed() const { return passed_; }
  // Waits until the emulated screen holds `text` somewhere (for full-screen
  // programs, whose output is drawn in pieces). Consumes nothing.
  bool expect_screen(std::string_view text, Milliseconds timeout = kDefaultTimeout);

  // Waits for the program to end and reads what it wrote until then. Its
  // exit code, or nothing (with a test failure) on a timeout or a signal.
  std::optional<int> wait_exit(Milliseconds timeout = kDefaultTimeout);

  bool running() const { return pid_ > 0 && !exited_; }
  const TerminalScreen& screen() const { return screen_; }
  // Everything the program wrote, escape sequences stripped.
  const std::string& output() const { return output_; }
  // Everything the program wrote, byte for byte.
  const std::string& raw_output() const { return raw_output_; }
  // The stripped output after the last match.
  std::string unread() const { return output_.substr(consumed_); }
  // Reads whatever output is there within `timeout`.
  void settle(Milliseconds timeout);
  // The screen and the unread output, for a failure message.
  std::string describe() const;

 private:
  // Reads output for at most `timeout`; false when nothing more can come.
  bool pump(Milliseconds timeout);
  void reap(bool block);

  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
  bool end_of_output_ = false;
  int wait_status_ = 0;
  TerminalScreen screen_;
  std::string output_;
  std::string raw_output_;
  size_t consumed_ = 0;
  std::string passed_;
};

}  // namespace session
