/*
 * Runs libvterm twice over the same output: one terminal keeps the screen, and a second one has
 * its parser callbacks replaced, so it yields a plain text stream and no screen. Each feed()
 * converts CP437 to UTF-8 if needed, then writes the bytes to both. The parser's callbacks reach
 * the caller's string through stream_, whose address they hold, so that pointer is set just while
 * feed() writes to the parser. The reading methods build on cell(), which line() and then text()
 * join up.
 */
#include "tests/terminal_screen.h"

#include <vterm.h>

#include <cstdint>

#include "door/cp437.h"

namespace session {

namespace {

// The parser alone hands over text runs and control characters; a text run
// ends at the first control character, which the parser then reports on
// its own.
int stream_text(const char* bytes, size_t length, void* user) {
  size_t taken = 0;
  while (taken < length) {
    const auto byte = static_cast<uint8_t>(bytes[taken]);
    if (byte < 0x20 || byte == 0x7f) {
      break;
    }
    ++taken;
  }
  // With no string to fill, the run still counts as taken, so the parser moves on past it.
  if (auto* text = *static_cast<std::string**>(user); text != nullptr) {
    text->append(bytes, taken);
  }
  return static_cast<int>(taken);
}

int stream_control(unsigned char control, void* user) {
  std::string* text = *static_cast<std::string**>(user);
  if (text == nullptr) {
    return 1;
  }
  // A carriage return falls through and leaves nothing, so "\r\n" gives a single '\n'.
  if (control == '\n' || control == '\v' || control == '\f') {
    *text += '\n';
  } else if (control == '\t') {
    *text += '\t';
  }
  return 1;
}

// Sequences are consumed without a trace in the stream.
int stream_escape(const char*, size_t, void*) {
  return 1;
}
int stream_csi(const char*, const long[], int, const char*, char, void*) {
  return 1;
}
int stream_string(const char*, size_t, void*) {
  return 1;
}

// The entries go by position; stream_string stands twice, for operating system commands and for
// device control strings.
const VTermParserCallbacks kStreamCallbacks = {
    stream_text, stream_control, stream_escape, stream_csi, stream_string, stream_string, nullptr,
};

// What the program would read back from a terminal (answers to queries) is
// dropped: the keys a program gets are exactly the keys a test types.
void drop_reply(const char*, size_t, void*) {}

// An RGB colour has no palette index, so it gives -1 just as the default does.
int palette_index(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    return colour.indexed.idx;
  }
  return -1;
}

}  // namespace

void TerminalScreen::Deleter::operator()(VTerm* terminal) const {
  vterm_free(terminal);
}

TerminalScreen::TerminalScreen(int rows, int columns, Charset charset)
    : rows_(rows),
      columns_(columns),
      charset_(charset),
      terminal_(vterm_new(rows, columns)),
      parser_(vterm_new(rows, columns)) {
  vterm_set_utf8(terminal_.get(), 1);
  vterm_output_set_callback(terminal_.get(), drop_reply, nullptr);
  VTermScreen* screen = vterm_obtain_screen(terminal_.get());
  // Without this libvterm would ignore a program's switch to the alternate screen.
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);

  // In UTF-8 mode bytes 0x80 to 0x9f are parts of characters; otherwise the parser would take them
  // for control codes.
  vterm_set_utf8(parser_.get(), 1);
  vterm_output_set_callback(parser_.get(), drop_reply, nullptr);
  vterm_parser_set_callbacks(parser_.get(), &kStreamCallbacks, &stream_);
}

TerminalScreen::~TerminalScreen() = default;

TerminalScreen::TerminalScreen(TerminalScreen&& other) noexcept
    : rows_(other.rows_),
      columns_(other.columns_),
      charset_(other.charset_),
      terminal_(std::move(other.terminal_)),
      parser_(std::move(other.parser_)) {
  // The moved parser still holds the address of the other object's stream_, so it must be pointed
  // at this one's.
  vterm_parser_set_callbacks(parser_.get(), &kStreamCallbacks, &stream_);
}

TerminalScreen& TerminalScreen::operator=(TerminalScreen&& other) noexcept {
  rows_ = other.rows_;
  columns_ = other.columns_;
  charset_ = other.charset_;
  terminal_ = std::move(other.terminal_);
  parser_ = std::move(other.parser_);
  vterm_parser_set_callbacks(parser_.get(), &kStreamCallbacks, &stream_);
  return *this;
}

void TerminalScreen::feed(std::string_view bytes, std::string* text) {
  std::string translated;
  if (charset_ == Charset::cp437) {
    // Escape sequences are ASCII, which the table leaves as it is.
    translated = cp437_to_utf8(bytes);
    // `bytes` now views `translated`, which is declared outside this block to outlive both writes.
    bytes = translated;
  }
  vterm_input_write(terminal_.get(), bytes.data(), bytes.size());
  stream_ = text;
  vterm_input_write(parser_.get(), bytes.data(), bytes.size());
  stream_ = nullptr;
}

ScreenCell TerminalScreen::cell(int row, int column) const {
  ScreenCell shown;
  VTermScreenCell cell;
  // A position off the screen reads as a blank in default colours.
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_ ||
      vterm_screen_get_cell(vterm_obtain_screen(terminal_.get()), VTermPos{row, column}, &cell) ==
          0) {
    shown.text = " ";
    return shown;
  }
  std::string text;
  if (cell.chars[0] == 0) {
    text = " ";
  } else if (cell.chars[0] != static_cast<uint32_t>(-1)) {  // -1: right half of a wide one
    // A cell holds a base character and its combining marks, ended by a zero unless full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      append_utf8(cell.chars[i], text);
    }
  }
  // The right half of a wide character stays empty, so line() shows the character once; a string
  // index in a line can therefore differ from the column.
  shown.text = std::move(text);
  shown.foreground = palette_index(cell.fg, true);
  shown.background = palette_index(cell.bg, false);
  shown.bold = cell.attrs.bold;
  shown.reverse = cell.attrs.reverse;
  return shown;
}

std::string TerminalScreen::line(int row) const {
  if (row < 0 || row >= rows_) {
    return "";
  }
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    text += cell(row, column).text;
  }
  while (!text.empty() && text.back() == ' ') {
    text.pop_back();
  }
  return text;
}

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

int TerminalScreen::cursor_row() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_.get()), &position);
  return position.row;
}

int TerminalScreen::cursor_column() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_.get()), &position);
  return position.col;
}

}  // namespace session
