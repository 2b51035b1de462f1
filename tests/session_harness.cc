/*
 * Runs a program on a pseudo-terminal and lets a test hold a conversation with it. A GameDirectory
 * supplies the files the program works on, and Session::start forks the program inside a
 * directory. Output is taken in only while Session::pump runs: it keeps the raw bytes and feeds
 * them to a TerminalScreen, which updates its grid of cells and appends the plain text to output_.
 * The waiting calls pump in short slices; expect searches the text after consumed_, while
 * expect_screen searches the grid as it stands. Failures are reported to googletest with
 * describe(), and the destructors end the program and remove the directory.
 */
#include "tests/session_harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "gtest/gtest.h"

namespace session {

// The path comes from a macro set by the build. An empty result means that the program is not part
// of the build, which Session::start reports as a failure when it is asked to run it.
std::string voidrake_path() {
#ifdef VOIDRAKE_PROGRAM
  return VOIDRAKE_PROGRAM;
#else
  return "";
#endif
}

std::string vredit_path() {
#ifdef VREDIT_PROGRAM
  return VREDIT_PROGRAM;
#else
  return "";
#endif
}

std::string oddsnap_path() {
#ifdef ODDSNAP_PROGRAM
  return ODDSNAP_PROGRAM;
#else
  return "";
#endif
}

std::string oddsetup_path() {
#ifdef ODDSETUP_PROGRAM
  return ODDSETUP_PROGRAM;
#else
  return "";
#endif
}

// There is no fallback here as there is for the programs: without the macro the harness does not
// compile.
std::string source_dir() {
  return VOIDRAKE_SOURCE_DIR;
}

namespace {

using Clock = std::chrono::steady_clock;

// Runs a command to its end with its output collected; the exit status as
// waitpid gives it, or -1 when it could not be started.
int run_to_end(const std::vector<std::string>& command, std::string& output) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    output = std::strerror(errno);
    return -1;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    output = std::strerror(errno);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return -1;
  }
  if (pid == 0) {
    // Output and errors share one pipe, so the caller gets them in the order they were written.
    dup2(pipe_ends[1], 1);
    dup2(pipe_ends[1], 2);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
      arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    // Descriptor 2 is the pipe by now, so this text ends up in the caller's output.
    const std::string message = "cannot run " + command[0] + ": " + std::strerror(errno) + "\n";
    (void)!write(2, message.data(), message.size());
    // _exit skips the exit handlers and stdio buffers copied from the test process, which would
    // otherwise run and flush a second time. 127 is the shell's status for a command that was not
    // found.
    _exit(127);
  }
  // The parent has to drop its own write end: as long as any copy is open, read never reports the
  // end and the loop below would hang.
  close(pipe_ends[1]);
  char buffer[4096];
  // The pipe is drained before waitpid. Waiting first could block both sides once the child had
  // filled the pipe.
  for (;;) {
    const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(pipe_ends[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string temporary_root() {
  const char* tmpdir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
}

bool read_whole_file(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  bytes.clear();
  char buffer[8192];
  bool ok = true;
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // Zero is the end of the file. After an error the caller gets false, and bytes holds
      // whatever was read until then.
      ok = got == 0;
      break;
    }
  }
  close(fd);
  return ok;
}

bool write_whole_file(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  // A write may take only part of the data, so the loop goes on from the first byte not yet
  // written. The file was cut to nothing on opening, so a failure midway leaves a shortened file.
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      close(fd);
      return false;
    }
    done += static_cast<size_t>(put);
  }
  // Some file systems report a failed write only at close, so its result counts as well.
  return close(fd) == 0;
}

// Shows control characters of program output readably in failure messages.
std::string visible(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 characters whole; an escape byte
    // becomes the four characters \x1b. The unsigned copy matters, since a signed char would
    // compare as negative here.
    if (c == '\n' || byte >= 0x20 || c == '\t') {
      shown += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    }
  }
  return shown;
}

// The DEC special graphics set, as ncurses draws boxes with it.
std::string line_drawing_character(char c) {
  // Each result fills one cell of the grid although it takes two or three bytes in UTF-8.
  // Characters without an entry stand for themselves.
  switch (c) {
    case 'j':
      return "\u2518";
    case 'k':
      return "\u2510";
    case 'l':
      return "\u250c";
    case 'm':
      return "\u2514";
    case 'n':
      return "\u253c";
    case 'q':
      return "\u2500";
    case 't':
      return "\u251c";
    case 'u':
      return "\u2524";
    case 'v':
      return "\u2534";
    case 'w':
      return "\u252c";
    case 'x':
      return "\u2502";
    case 'a':
      return "\u2592";
    case '`':
      return "\u25c6";
    case '~':
      return "\u00b7";
    case '0':
      return "\u2588";
    default:
      return std::string(1, c);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// GameDirectory

GameDirectory::~GameDirectory() {
  // path_ is set only once the directory exists, so an empty one means there is nothing to remove.
  if (path_.empty()) {
    return;
  }
  const char* keep = std::getenv("VOIDRAKE_KEEP_SESSION_DIRS");
  // Unset, empty, or a value starting with 0 means remove; anything else keeps the directory for a
  // look after the test.
  if (keep != nullptr && *keep != '\0' && *keep != '0') {
    std::fprintf(stderr, "session: kept game directory %s\n", path_.c_str());
    return;
  }
  std::error_code ignored;
  // The overload with an error code does not throw on file system errors; an exception leaving a
  // destructor would end the whole test run.
  std::filesystem::remove_all(path_, ignored);
}

bool GameDirectory::create_empty() {
  // mkdtemp writes the chosen name over the six X characters, so it needs a string it can change,
  // and the same string then holds the path.
  std::string pattern = temporary_root() + "/voidrake-session-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ =
        "cannot make a temporary directory under " + temporary_root() + ": " + std::strerror(errno);
    return false;
  }
  path_ = pattern;
  return true;
}

bool GameDirectory::create() {
  // Checked before anything is made, so a build without vredit leaves no directory behind.
  if (vredit_path().empty()) {
    error_ = "vredit is not part of this build, so no game directory can be made";
    return false;
  }
  if (!create_empty()) {
    return false;
  }
  std::string output;
  const int status = run_to_end({source_dir() + "/scripts/new-game", path_, vredit_path()}, output);
  // A script ended by a signal counts as failed too. path_ stays set in that case, so the
  // destructor still cleans up what the script left half done.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error_ = "scripts/new-game failed in " + path_ + ":\n" + output;
    return false;
  }
  return true;
}

std::string GameDirectory::file_path(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

// True for directories as well, and it follows symbolic links, so a dangling link counts as
// missing.
bool GameDirectory::has_file(std::string_view name) const {
  struct stat info;
  return stat(file_path(name).c_str(), &info) == 0;
}

// A missing or unreadable file gives the same empty string as an empty file; has_file tells a
// missing one apart.
std::string GameDirectory::read_file(std::string_view name) const {
  std::string bytes;
  if (!read_whole_file(file_path(name), bytes)) {
    return "";
  }
  return bytes;
}

bool GameDirectory::write_file(std::string_view name, std::string_view bytes) const {
  return write_whole_file(file_path(name), bytes);
}

bool GameDirectory::remove_file(std::string_view name) const {
  return unlink(file_path(name).c_str()) == 0;
}

// Covers the regular files directly in the directory; the S_ISREG test drops subdirectories along
// with the . and .. entries. The map is keyed by name, so two snapshots can be compared whatever
// order readdir returns. A directory that cannot be opened gives an empty map.
std::map<std::string, std::string> GameDirectory::snapshot() const {
  std::map<std::string, std::string> files;
  DIR* directory = opendir(path_.c_str());
  if (directory == nullptr) {
    return files;
  }
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    struct stat info;
    if (stat(file_path(name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      files[name] = read_file(name);
    }
  }
  closedir(directory);
  return files;
}

// Slots count from 0 and records lie end to end, so slot 2 starts after two records and needs a
// file of at least three. A missing file reads as empty and gives no record.
std::optional<PlayerRecord> GameDirectory::read_pilot(int slot) const {
  const std::string bytes = read_file("players.dat");
  const size_t offset = static_cast<size_t>(slot) * kPlayerRecordSize;
  // The slot's sign is tested first because the cast above turns a negative slot into a huge
  // offset.
  if (slot < 0 || bytes.size() < offset + kPlayerRecordSize) {
    return std::nullopt;
  }
  PlayerBytes record;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), kPlayerRecordSize,
              record.begin());
  return decode_player(record);
}

// Reads the whole file, replaces one record and writes everything back, so the other slots keep
// their bytes. A change the running program makes between the read and the write is lost.
bool GameDirectory::write_pilot(int slot, const PlayerRecord& record) const {
  if (slot < 0) {
    return false;
  }
  std::string bytes = read_file("players.dat");
  const size_t offset = static_cast<size_t>(slot) * kPlayerRecordSize;
  if (bytes.size() < offset + kPlayerRecordSize) {
    // Writing past the end fills the slots in between with zero bytes: slot 3 in a file of one
    // record adds two zeroed records before its own.
    bytes.resize(offset + kPlayerRecordSize, '\0');
  }
  const PlayerBytes encoded = encode_player(record);
  std::copy(encoded.begin(), encoded.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return write_file("players.dat", bytes);
}

std::optional<GameConfig> GameDirectory::read_config() const {
  const std::string bytes = read_file("vrcfg.dat");
  // A longer file is accepted and its extra bytes are ignored. write_config, however, replaces the
  // whole file and would drop them.
  if (bytes.size() < static_cast<size_t>(kGameConfigSize)) {
    return std::nullopt;
  }
  GameConfigBytes record;
  std::copy_n(bytes.begin(), kGameConfigSize, record.begin());
  return decode_config(record);
}

bool GameDirectory::write_config(const GameConfig& config) const {
  const GameConfigBytes encoded = encode_config(config);
  return write_file(
      "vrcfg.dat", std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
}

// ---------------------------------------------------------------------------
// TerminalScreen

TerminalScreen::TerminalScreen(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      grid_(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(columns), " ")),
      scroll_bottom_(rows - 1) {}

// Rows count from 0, and a row outside the screen gives an empty string. Trailing blanks are cut,
// so a test cannot tell a printed space at the end of a row from an untouched cell.
std::string TerminalScreen::line(int row) const {
  if (row < 0 || row >= rows_) {
    return "";
  }
  std::string text;
  for (const std::string& cell : grid_[static_cast<size_t>(row)]) {
    text += cell;
  }
  while (!text.empty() && text.back() == ' ') {
    text.pop_back();
  }
  return text;
}

// Rows are joined by a line feed with none after the last, so 24 blank rows give 23 line feeds.
// Text that runs over a row's end is found only if the search includes that line feed.
std::string TerminalScreen::text() const {
  std::string all;
  for (int row = 0; row < rows_; ++row) {
    all += line(row);
    if (row + 1 < rows_) {
      all += '\n';
    }
  }
  return all;
}

// Clears the cells from the first column up to, but not including, the second. Both are clamped to
// the row, so callers may pass an end such as column_ + n that lies beyond it.
void TerminalScreen::clear_cells(int row, int from, int to) {
  if (row < 0 || row >= rows_) {
    return;
  }
  from = std::max(from, 0);
  to = std::min(to, columns_);
  for (int column = from; column < to; ++column) {
    grid_[static_cast<size_t>(row)][static_cast<size_t>(column)] = " ";
  }
}

// The rows top to bottom, both included, move up one at a time; the top row is lost and the bottom
// one goes blank. Rows outside the range stay as they are. A count larger than the range just
// leaves it blank.
void TerminalScreen::scroll_up(int top, int bottom, int count) {
  for (int i = 0; i < count; ++i) {
    // Going downwards copies each row before it is overwritten. scroll_down runs the other way for
    // the same reason.
    for (int row = top; row < bottom; ++row) {
      grid_[static_cast<size_t>(row)] = grid_[static_cast<size_t>(row + 1)];
    }
    clear_cells(bottom, 0, columns_);
  }
}

void TerminalScreen::scroll_down(int top, int bottom, int count) {
  for (int i = 0; i < count; ++i) {
    for (int row = bottom; row > top; --row) {
      grid_[static_cast<size_t>(row)] = grid_[static_cast<size_t>(row - 1)];
    }
    clear_cells(top, 0, columns_);
  }
}

// The column stays as it is; a carriage return has to come separately. The region scrolls only
// when the cursor is on its last row. A cursor below the region stops at the last row of the
// screen.
void TerminalScreen::line_feed() {
  wrap_pending_ = false;
  if (row_ == scroll_bottom_) {
    scroll_up(scroll_top_, scroll_bottom_, 1);
  } else if (row_ < rows_ - 1) {
    ++row_;
  }
}

void TerminalScreen::reverse_line_feed() {
  wrap_pending_ = false;
  if (row_ == scroll_top_) {
    scroll_down(scroll_top_, scroll_bottom_, 1);
  } else if (row_ > 0) {
    --row_;
  }
}

// The wrap is delayed as on a real terminal: a character in the last column leaves the cursor
// there and sets wrap_pending_. On 80 columns the 80th character therefore scrolls nothing, and
// the 81st first moves to column 0 of the next line. Every character takes one cell, whatever its
// width.
void TerminalScreen::print(std::string cell) {
  if (wrap_pending_) {
    column_ = 0;
    line_feed();
  }
  grid_[static_cast<size_t>(row_)][static_cast<size_t>(column_)] = cell;
  last_printed_ = std::move(cell);
  if (column_ == columns_ - 1) {
    wrap_pending_ = true;
  } else {
    ++column_;
  }
}

// An index past the end, an omitted value (-1) and an explicit 0 all give the fallback. Commands
// for which 0 has a meaning of its own must read parameters_ directly.
int TerminalScreen::parameter(size_t index, int fallback) const {
  if (index >= parameters_.size() || parameters_[index] <= 0) {
    return fallback;
  }
  return parameters_[index];
}

// Handles the escapes of a single character; feed takes out the ones that open longer sequences
// before it gets here.
void TerminalScreen::escape_sequence(char final) {
  switch (final) {
    case '7':
      // One saved position serves both this pair and the control sequences s and u.
      saved_row_ = row_;
      saved_column_ = column_;
      break;
    case '8':
      row_ = saved_row_;
      column_ = saved_column_;
      wrap_pending_ = false;
      break;
    case 'D':
      line_feed();
      break;
    case 'E':
      column_ = 0;
      line_feed();
      break;
    case 'M':
      reverse_line_feed();
      break;
    // A full reset puts a new screen of the same size in place of this one, so the scroll region,
    // the saved cursor and the other screen's copy go with it.
    case 'c':
      *this = TerminalScreen(rows_, columns_);
      break;
    default:  // keypad modes, single shifts and the like change nothing on screen
      break;
  }
}

void TerminalScreen::control_sequence(char final, std::string_view parameters) {
  const bool private_mode = !parameters.empty() && (parameters[0] == '?' || parameters[0] == '>');
  // The list always ends up with at least one entry, which the direct reads of parameters_[0]
  // below depend on. -1 marks an omitted value: "5;" gives 5 and -1, and an empty string gives a
  // single -1. A leading question mark is neither digit nor separator, so "?1049" gives 1049.
  parameters_.clear();
  {
    int value = -1;
    for (const char c : parameters) {
      if (c >= '0' && c <= '9') {
        value = (value < 0 ? 0 : value * 10) + (c - '0');
        // The cap keeps the next multiplication by ten within an int, however many digits arrive.
        value = std::min(value, 100000);
      } else if (c == ';' || c == ':') {
        parameters_.push_back(value);
        value = -1;
      }
    }
    parameters_.push_back(value);
  }
  const int n = parameter(0, 1);
  switch (final) {
    case 'A':
      // The cursor stops at the top margin if it starts on or below it; from above the region it
      // may go up to row 0. The B case mirrors this at the bottom margin.
      row_ = std::max(row_ - n, row_ >= scroll_top_ ? scroll_top_ : 0);
      break;
    case 'B':
      row_ = std::min(row_ + n, row_ <= scroll_bottom_ ? scroll_bottom_ : rows_ - 1);
      break;
    case 'C':
      column_ = std::min(column_ + n, columns_ - 1);
      break;
    case 'D':
      column_ = std::max(column_ - n, 0);
      break;
    case 'E':
      row_ = std::min(row_ + n, rows_ - 1);
      column_ = 0;
      break;
    case 'F':
      row_ = std::max(row_ - n, 0);
      column_ = 0;
      break;
    case 'G':
    case '`':
      // Positions on the wire count from 1, those in the grid from 0.
      column_ = std::clamp(n - 1, 0, columns_ - 1);
      break;
    case 'd':
      row_ = std::clamp(n - 1, 0, rows_ - 1);
      break;
    case 'H':
    case 'f':
      // "5;10" becomes row 4 and column 9. An omitted part means 1, so a bare H goes to the top
      // left corner.
      row_ = std::clamp(parameter(0, 1) - 1, 0, rows_ - 1);
      column_ = std::clamp(parameter(1, 1) - 1, 0, columns_ - 1);
      break;
    case 'J': {
      // Read directly because 0, clear from the cursor to the end, is a mode and not a missing
      // value. An omitted mode means 0 too. The cursor does not move in any mode.
      const int mode = parameters_[0] < 0 ? 0 : parameters_[0];
      if (mode == 0) {
        clear_cells(row_, column_, columns_);
        for (int row = row_ + 1; row < rows_; ++row) {
          clear_cells(row, 0, columns_);
        }
      } else if (mode == 1) {
        for (int row = 0; row < row_; ++row) {
          clear_cells(row, 0, columns_);
        }
        // The cell under the cursor is cleared too, hence the + 1.
        clear_cells(row_, 0, column_ + 1);
      } else {
        for (int row = 0; row < rows_; ++row) {
          clear_cells(row, 0, columns_);
        }
      }
      break;
    }
    case 'K': {
      const int mode = parameters_[0] < 0 ? 0 : parameters_[0];
      if (mode == 0) {
        clear_cells(row_, column_, columns_);
      } else if (mode == 1) {
        clear_cells(row_, 0, column_ + 1);
      } else {
        clear_cells(row_, 0, columns_);
      }
      break;
    }
    case 'X':
      clear_cells(row_, column_, column_ + n);
      break;
    // Each inserted blank pushes the last cell off the row, and deletion in P adds a blank at the
    // end. Every row must keep exactly columns_ cells, because the rest of the class indexes them
    // without a check.
    case '@': {
      auto& cells = grid_[static_cast<size_t>(row_)];
      for (int i = 0; i < n && column_ < columns_; ++i) {
        cells.insert(cells.begin() + column_, " ");
        cells.pop_back();
      }
      break;
    }
    case 'P': {
      auto& cells = grid_[static_cast<size_t>(row_)];
      for (int i = 0; i < n && column_ < columns_; ++i) {
        cells.erase(cells.begin() + column_);
        cells.push_back(" ");
      }
      break;
    }
    // Inserting lines is scrolling down a region that begins at the cursor's row, and deleting
    // them (M) is scrolling it up. Outside the scroll region both do nothing.
    case 'L':
      if (row_ >= scroll_top_ && row_ <= scroll_bottom_) {
        scroll_down(row_, scroll_bottom_, n);
      }
      break;
    case 'M':
      if (row_ >= scroll_top_ && row_ <= scroll_bottom_) {
        scroll_up(row_, scroll_bottom_, n);
      }
      break;
    case 'S':
      scroll_up(scroll_top_, scroll_bottom_, n);
      break;
    case 'T':
      scroll_down(scroll_top_, scroll_bottom_, n);
      break;
    case 'b':
      // Goes through print, so repeated characters wrap and scroll like typed ones.
      for (int i = 0; i < n; ++i) {
        print(last_printed_);
      }
      break;
    case 'r': {
      const int top = parameter(0, 1) - 1;
      const int bottom = parameter(1, rows_) - 1;
      // "5;20" sets rows 4 to 19. A region that is upside down, of a single row or beyond the
      // screen falls back to the whole screen: on 24 rows, "1;99" gives bottom 98 and is refused.
      // The cursor goes to the top left either way.
      if (top < bottom && bottom < rows_) {
        scroll_top_ = top;
        scroll_bottom_ = bottom;
      } else {
        scroll_top_ = 0;
        scroll_bottom_ = rows_ - 1;
      }
      row_ = 0;
      column_ = 0;
      break;
    }
    case 's':
      saved_row_ = row_;
      saved_column_ = column_;
      break;
    case 'u':
      row_ = saved_row_;
      column_ = saved_column_;
      break;
    case 'h':
    case 'l':
      if (private_mode &&
          (parameters_[0] == 1049 || parameters_[0] == 47 || parameters_[0] == 1047)) {
        const bool enter = final == 'h';
        // The flag makes repeated switches harmless: entering twice would otherwise save the
        // alternate picture over the main one, and leaving without entering would restore a grid
        // never saved.
        if (enter && !alternate_screen_) {
          saved_main_grid_ = grid_;
          for (int row = 0; row < rows_; ++row) {
            clear_cells(row, 0, columns_);
          }
          alternate_screen_ = true;
        } else if (!enter && alternate_screen_) {
          grid_ = saved_main_grid_;
          alternate_screen_ = false;
        }
      }
      break;
    default:  // colours (m), reports and other modes change no character
      break;
  }
  // print has just set or used the pending wrap during a repeat, so clearing it there would make
  // the next character overwrite the last column.
  if (final != 'b') {
    wrap_pending_ = false;
  }
}

// A state machine over single bytes. Its state lives in the object, so a sequence or a UTF-8
// character may be split between two calls. The text gets only characters, line feeds and tabs: a
// coloured "Hi" followed by CR LF adds "Hi" and one line feed. Cursor movement leaves no trace
// there, so words placed by position run together and are better looked for on the screen.
void TerminalScreen::feed(std::string_view bytes, std::string* text) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::escape:
        if (c == '[') {
          state_ = State::control;
          sequence_.clear();
        } else if (c == ']') {
          state_ = State::operating_system;
        } else if (c == '(' || c == ')' || c == '*' || c == '+') {
          state_ = State::charset;
          charset_target_ = c;
        } else {
          // The state goes back to ground before the call, as a reset replaces the object that
          // holds it.
          state_ = State::ground;
          escape_sequence(c);
        }
        continue;
      case State::charset:
        if (charset_target_ == '(') {
          // Only the first character set (G0) matters here: 0 selects line drawing and any other
          // choice, such as B, ends it.
          line_drawing_ = c == '0';
        }
        state_ = State::ground;
        continue;
      case State::control:
        // A byte in this range ends the sequence; digits, separators and the question mark lie
        // below it.
        if (byte >= 0x40 && byte <= 0x7e) {
          state_ = State::ground;
          control_sequence(c, sequence_);
        } else if (sequence_.size() < 64) {
          sequence_ += c;
        }
        continue;
      // These strings, window titles for example, are thrown away. They end at a bell or at an
      // escape followed by a backslash; any other byte after the escape continues the string.
      case State::operating_system:
        if (c == '\a') {
          state_ = State::ground;
        } else if (c == '\x1b') {
          state_ = State::operating_system_escape;
        }
        continue;
      case State::operating_system_escape:
        state_ = c == '\\' ? State::ground : State::operating_system;
        continue;
      case State::ground:
        break;
    }

    if (utf8_needed_ > 0) {
      // Each continuation byte carries the bits 10 at the top. The character is printed only when
      // complete, so a cell never holds part of one.
      if ((byte & 0xc0) == 0x80) {
        utf8_pending_ += c;
        if (--utf8_needed_ == 0) {
          if (text != nullptr) {
            *text += utf8_pending_;
          }
          print(utf8_pending_);
          utf8_pending_.clear();
        }
        continue;
      }
      // A broken sequence: drop what came so far and read this byte afresh.
      utf8_pending_.clear();
      utf8_needed_ = 0;
    }

    if (byte >= 0xc0 && byte < 0xf8) {
      utf8_pending_ = std::string(1, c);
      // The first byte tells how many follow: the horizontal line, e2 94 80, starts with 0xe2 and
      // needs two more.
      utf8_needed_ = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : 1;
      continue;
    }
    if (byte >= 0x80) {
      continue;  // a stray continuation byte
    }
    switch (c) {
      case '\x1b':
        state_ = State::escape;
        break;
      case '\r':
        // Nothing goes to the text, so a line rewritten after a bare carriage return appears there
        // as one long line.
        column_ = 0;
        wrap_pending_ = false;
        break;
      case '\n':
      case '\v':
      case '\f':
        if (text != nullptr) {
          *text += '\n';
        }
        line_feed();
        break;
      case '\b':
        if (column_ > 0) {
          --column_;
        }
        wrap_pending_ = false;
        break;
      case '\t':
        if (text != nullptr) {
          *text += '\t';
        }
        // Stops lie every 8 columns: from column 3 to 8, from 8 to 16. On 80 columns, 75 would
        // give 80 and is held at 79. The cells passed over keep their content.
        column_ = std::min((column_ / 8 + 1) * 8, columns_ - 1);
        break;
      default:
        if (byte >= 0x20 && byte < 0x7f) {
          if (text != nullptr) {
            *text += c;
          }
          // The text has received the plain letter, the screen gets the drawn shape: a border
          // reads as q in the one and as a line in the other.
          print(line_drawing_ ? line_drawing_character(c) : std::string(1, c));
        }
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Session

std::string running_clock(std::string_view from, int speed) {
  // Builds a value for SessionOptions::faketime, which start hands to faketime -f: a start T at
  // speed 60 gives "@T x60", a clock that begins at T and runs sixty times as fast.
  return "@" + std::string(from) + " x" + std::to_string(speed);
}

Session::~Session() {
  if (pid_ > 0 && !exited_) {
    // forkpty makes the child the leader of its own session and process group, so the negative
    // number also reaches programs it has started, among them one run through faketime.
    kill(-pid_, SIGKILL);
    // Waiting collects the dead process, so that no zombie stays behind for the rest of the test
    // run.
    reap(true);
  }
  if (master_ >= 0) {
    close(master_);
  }
}

// Returns true once the fork has worked. A directory that cannot be entered or a program that
// cannot be run shows up later, as a message in the output and exit status 127. Output, consumed_
// and exited_ are not reset here, so each program needs a Session of its own.
bool Session::start(const std::string& directory, const std::vector<std::string>& command,
                    const SessionOptions& options) {
  if (command.empty() || command[0].empty()) {
    ADD_FAILURE() << "session: no program to start (is it part of this build?)";
    return false;
  }
  std::vector<std::string> full_command;
  if (!options.faketime.empty()) {
    full_command = {"faketime", "-f", options.faketime};
  }
  full_command.insert(full_command.end(), command.begin(), command.end());

  // Everything the child needs is prepared before the fork.
  std::vector<std::string> environment = {"TERM=xterm", "LC_ALL=C.UTF-8"};
  if (!options.faketime.empty()) {
    // faketime preloads its library, which AddressSanitizer refuses to follow
    // unless told not to check the link order.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string value = asan != nullptr ? asan : "";
    // A setting already made by the caller wins. Otherwise the option is added after a colon:
    // "a=1" becomes "a=1:verify_asan_link_order=0".
    if (value.find("verify_asan_link_order") == std::string::npos) {
      value += value.empty() ? "" : ":";
      value += "verify_asan_link_order=0";
    }
    environment.push_back("ASAN_OPTIONS=" + value);
  }
  // Added last, so the test's own entries override the defaults above when the child sets them in
  // order.
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  std::vector<char*> arguments;
  // The pointers refer to the strings in full_command, which must stay unchanged until the exec.
  for (const std::string& argument : full_command) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);

  // The screen and the terminal must have the same size, or wrapping and positions would differ
  // from what the program assumes.
  screen_ = TerminalScreen(options.rows, options.columns);
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  const pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
  if (pid < 0) {
    ADD_FAILURE() << "session: forkpty failed: " << std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) {
      const std::string message = "session: cannot enter " + directory + "\n";
      (void)!write(2, message.data(), message.size());
      _exit(127);
    }
    for (const std::string& entry : environment) {
      // Only the first equals sign separates name and value, so a value may contain more of them.
      // An entry without one is skipped.
      const size_t equals = entry.find('=');
      if (equals != std::string::npos) {
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
      }
    }
    execvp(arguments[0], arguments.data());
    const std::string message =
        "session: cannot run " + full_command[0] + ": " + std::strerror(errno) + "\n";
    (void)!write(2, message.data(), message.size());
    _exit(127);
  }
  pid_ = pid;
  // Programs started later must not inherit this end, or they would hold the terminal open after
  // the session has closed it.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  return true;
}

// Sends the keys without waiting for the program to read them or answer; a test should expect the
// prompt first. Without a started program it does nothing.
void Session::type(std::string_view keys) {
  if (master_ < 0) {
    return;
  }
  size_t done = 0;
  while (done < keys.size()) {
    const ssize_t put = write(master_, keys.data() + done, keys.size() - done);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return;  // the program has gone; the next expect reports it
    }
    done += static_cast<size_t>(put);
  }
}

void Session::type_line(std::string_view text) {
  type(text);
  type(keys::kEnter);
}

// Collects the exit status once. After that exited_ blocks further calls, because the system may
// give the number to another process.
void Session::reap(bool block) {
  if (pid_ <= 0 || exited_) {
    return;
  }
  int status = 0;
  for (;;) {
    // With WNOHANG a program still running gives 0, which leaves exited_ false.
    const pid_t done = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done == pid_) {
      exited_ = true;
      wait_status_ = status;
    }
    return;
  }
}

// Takes in at most one read's worth of output. True means it is worth calling again, even if the
// time passed with nothing to read; false means that nothing more will come.
bool Session::pump(Milliseconds timeout) {
  if (master_ < 0 || end_of_output_) {
    return false;
  }
  pollfd ready = {master_, POLLIN, 0};
  const int count = poll(&ready, 1, static_cast<int>(timeout.count()));
  if (count < 0) {
    return errno == EINTR;
  }
  if (count == 0) {
    return true;
  }
  char buffer[4096];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got > 0) {
    raw_output_.append(buffer, static_cast<size_t>(got));
    screen_.feed(std::string_view(buffer, static_cast<size_t>(got)), &output_);
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
    return true;
  }
  // EIO: every holder of the terminal's other side has closed it.
  end_of_output_ = true;
  return false;
}

void Session::settle(Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    // At least 1 ms: a remainder rounded down to 0 would make poll spin, and a negative one,
    // possible once the deadline has passed, would make it wait forever.
    if (!pump(std::max(left, Milliseconds(1)))) {
      return;
    }
  }
}

// Finds text in the order it was printed and consumes it together with all before it, so a second
// wait for the same prompt needs a new one. With "Name? x Name?" the first call consumes 5
// characters and the second matches at the end. passed_ keeps what was consumed. A failure is
// recorded without ending the test, so callers should check the result.
bool Session::expect(std::string_view text, Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const size_t found = output_.find(text, consumed_);
    if (found != std::string::npos) {
      const size_t end = found + text.size();
      passed_ = output_.substr(consumed_, end - consumed_);
      consumed_ = end;
      return true;
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      ADD_FAILURE() << "session: timed out after " << timeout.count() << " ms waiting for \""
                    << visible(text) << "\"\n"
                    << describe();
      return false;
    }
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - now);
    // Short slices bring the loop back to the search, and the lower limit of 1 ms avoids a busy
    // poll near the deadline.
    if (!pump(std::clamp(left, Milliseconds(1), Milliseconds(200)))) {
      if (output_.find(text, consumed_) != std::string::npos) {
        continue;
      }
      ADD_FAILURE() << "session: the program ended without showing \"" << visible(text) << "\"\n"
                    << describe();
      return false;
    }
  }
}

// Looks at the screen as it is now and consumes nothing, so text left over from an earlier page
// matches at once.
bool Session::expect_screen(std::string_view text, Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (screen_.text().find(text) != std::string::npos) {
      return true;
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      ADD_FAILURE() << "session: timed out after " << timeout.count()
                    << " ms waiting for the screen to show \"" << visible(text) << "\"\n"
                    << describe();
      return false;
    }
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - now);
    if (!pump(std::clamp(left, Milliseconds(1), Milliseconds(200)))) {
      if (screen_.text().find(text) != std::string::npos) {
        return true;
      }
      ADD_FAILURE() << "session: the program ended without showing \"" << visible(text)
                    << "\" on the screen\n"
                    << describe();
      return false;
    }
  }
}

std::optional<int> Session::wait_exit(Milliseconds timeout) {
  if (pid_ <= 0) {
    ADD_FAILURE() << "session: no program was started";
    return std::nullopt;
  }
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Checks without blocking and keeps pumping in between, since a program whose output fills the
    // terminal cannot end until someone reads it.
    reap(false);
    if (exited_) {
      // Output may still wait in the terminal after the process is gone. This usually returns
      // early, as soon as the terminal reports its end.
      settle(Milliseconds(50));  // whatever it wrote last
      break;
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      ADD_FAILURE() << "session: the program did not end within " << timeout.count() << " ms\n"
                    << describe();
      return std::nullopt;
    }
    if (!pump(Milliseconds(20))) {
      // No more output can come; wait for the process itself.
      usleep(5000);
    }
  }
  if (WIFEXITED(wait_status_)) {
    return WEXITSTATUS(wait_status_);
  }
  ADD_FAILURE() << "session: the program was ended by signal " << WTERMSIG(wait_status_) << "\n"
                << describe();
  return std::nullopt;
}

std::string Session::describe() const {
  std::string description = "--- output since the last match ---\n";
  std::string rest = unread();
  // The newest 3000 bytes are kept, as they lie closest to the point of failure.
  if (rest.size() > 3000) {
    rest = "..." + rest.substr(rest.size() - 3000);
  }
  description += visible(rest);
  description += "\n--- screen ---\n";
  for (int row = 0; row < screen_.rows(); ++row) {
    char number[16];
    // Rows are numbered from 1 as in cursor sequences, while TerminalScreen::line counts from 0.
    std::snprintf(number, sizeof number, "%2d|", row + 1);
    description += number;
    description += screen_.line(row);
    description += '\n';
  }
  description += "--------------";
  return description;
}

}  // namespace session
