// The screen of a session: what a terminal of 80 x 25 shows of a program's
// output. The terminal itself is libvterm, the library real terminal
// programs are built on, so cursor moves, scroll regions, line drawing, the
// alternate screen and wrapping behave as on a real terminal and not as a
// test author thought they would.
//
// A local terminal in a UTF-8 locale gets UTF-8; a remote caller's line
// carries the game's CP437 bytes, which are shown through the kit's own
// CP437 table, as a BBS terminal program shows them.
//
// Beside the screen, feed() also gives the output as a stream of text: the
// printable characters, tabs and line feeds in the order they came, every
// escape and control sequence taken out by libvterm's parser. A session's
// conversation (expect "Pick one") reads that stream; checks of what stands
// where read the screen.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct VTerm;

namespace session {

enum class Charset { utf8, cp437 };

// One character cell as the terminal shows it.
struct ScreenCell {
  std::string text;     // the character as UTF-8, " " for a blank
  int foreground = -1;  // palette index 0 to 255, -1 for the default
  int background = -1;
  bool bold = false;
  bool reverse = false;
};

class TerminalScreen {
 public:
  explicit TerminalScreen(int rows = 25, int columns = 80, Charset charset = Charset::utf8);
  ~TerminalScreen();
  TerminalScreen(TerminalScreen&&) noexcept;
  TerminalScreen& operator=(TerminalScreen&&) noexcept;

  // Feeds output bytes; may end in the middle of a sequence or a character.
  // The text stream goes to `text` when it is not null.
  void feed(std::string_view bytes, std::string* text);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  Charset charset() const { return charset_; }
  // One row (0-based), trailing blanks removed.
  std::string line(int row) const;
  // All rows joined with '\n', trailing blanks of each removed.
  std::string text() const;
  ScreenCell cell(int row, int column) const;
  int cursor_row() const;
  int cursor_column() const;

 private:
  struct Deleter {
    void operator()(VTerm* terminal) const;
  };
  int rows_;
  int columns_;
  Charset charset_;
  std::unique_ptr<VTerm, Deleter> terminal_;  // the screen
  std::unique_ptr<VTerm, Deleter> parser_;    // the text stream: a parser alone
  std::string* stream_ = nullptr;             // where the parser's text goes
};

}  // namespace session
