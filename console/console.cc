#include "console/console.h"

#include <curses.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/colored_text.h"

namespace {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// The terminal as it was before the console took it, and the bytes that
// leave the full-screen mode; a signal handler may only use these.
termios saved_terminal;
bool have_saved_terminal = false;
char leave_sequence[256];
size_t leave_sequence_length = 0;
volatile sig_atomic_t console_running = 0;

constexpr int kHandledSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,
                                   SIGABRT, SIGSEGV, SIGBUS,  SIGFPE};

// How a colour combination is drawn.
struct Look {
  attr_t attributes = A_NORMAL;
  short pair = 0;
  bool blank = false;  // text in its own background colour: drawn as blanks
};

struct ConsoleWindow {
  WINDOW* window = nullptr;
  int width = kScreenColumns;
  int height = kScreenRows;
  // 0-based; column == width or row == height means the next character
  // first moves on (and may scroll), so a window can be filled to its last
  // cell without scrolling.
  int column = 0;
  int row = 0;
  int background = 0;
  int text_color = 7;
  Look code_look;   // set by codes and set_colors
  Look plain_look;  // the colours of the last clear
};

ConsoleWindow current;
// Keys are read through a pad of their own: wgetch never draws a pad, so the
// screen goes out only at the one refresh before each key wait, and the
// keypad is switched on once (curses sends its code, in a write of its own,
// each time a window's keypad is set).
WINDOW* key_pad = nullptr;
bool sixteen_colors = false;
bool colors_available = false;

void restore_on_signal(int signal_number) {
  if (console_running) {
    if (leave_sequence_length > 0) {
      const ssize_t ignored = write(STDOUT_FILENO, leave_sequence, leave_sequence_length);
      (void)ignored;
    }
    if (have_saved_terminal) {
      tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    }
    console_running = 0;
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void add_leave_capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
    return;
  }
  // Padding ("$<2>") is for curses' own output routine, not for the
  // terminal, which would show it.
  for (const char* at = value; *at != '\0'; ++at) {
    if (at[0] == '$' && at[1] == '<') {
      const char* end = std::strchr(at, '>');
      if (end != nullptr) {
        at = end;
        continue;
      }
    }
    if (leave_sequence_length + 1 < sizeof leave_sequence) {
      leave_sequence[leave_sequence_length++] = *at;
    }
  }
}

short curses_color(int pc_color) {
  static constexpr short kBase[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kBase[pc_color & 7];
}

void set_up_colors() {
  colors_available = has_colors();
  if (!colors_available) {
    return;
  }
  start_color();
  sixteen_colors = COLORS >= 16 && COLOR_PAIRS > 128;
  if (sixteen_colors) {
    for (int background = 0; background < 8; ++background) {
      for (int text_color = 0; text_color < 16; ++text_color) {
        const short color =
            static_cast<short>(curses_color(text_color) + (text_color >= 8 ? 8 : 0));
        init_pair(static_cast<short>(1 + background * 16 + text_color), color,
                  curses_color(background));
      }
    }
    return;
  }
  // Eight colours and often only 64 pairs (0 to 63). Pair 0 cannot be used
  // for text: curses draws a character of pair 0 in the colours of its
  // window's background, so light grey on black would take the colour of
  // whatever window it is printed in. Pair background * 8 + text colour
  // serves every combination but black on black, which has no pair: black
  // text there shows nothing and is drawn as blanks, dark grey is drawn dim.
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int index = 1; index < 64 && index < COLOR_PAIRS; ++index) {
    init_pair(static_cast<short>(index), curses_color(index % 8), curses_color(index / 8));
  }
}

Look look_of(int background, int text_color) {
  background &= 7;
  text_color &= 15;
  Look look;
  if (!colors_available) {
    if (text_color >= 8) {
      look.attributes |= A_BOLD;
    }
    if (background != 0) {
      look.attributes |= A_REVERSE;
    }
    return look;
  }
  if (sixteen_colors) {
    look.pair = static_cast<short>(1 + background * 16 + text_color);
    return look;
  }
  int index = background * 8 + (text_color & 7);
  if (text_color >= 8) {
    look.attributes |= A_BOLD;
  }
  if (index == 0) {
    index = 7;  // light grey on black
    look.blank = text_color == 0;
    look.attributes = text_color == 0 ? A_NORMAL : A_DIM;
  }
  look.pair = static_cast<short>(index < COLOR_PAIRS ? index : 0);
  return look;
}

void place_cursor() {
  if (current.window == nullptr) {
    return;
  }
  const int column = current.column < current.width ? current.column : current.width - 1;
  const int row = current.row < current.height ? current.row : current.height - 1;
  wmove(current.window, row, column);
}

void scroll_up_one_line() {
  if (current.window != nullptr) {
    scrollok(current.window, TRUE);
    wscrl(current.window, 1);
    scrollok(current.window, FALSE);
  }
  current.row = current.height - 1;
}

// A new line below the last one is only noted; the window scrolls when the
// next character or the next new line comes, so "##" at the bottom still
// leaves its blank line.
void new_line() {
  current.column = 0;
  if (current.row >= current.height) {
    scroll_up_one_line();
  }
  ++current.row;
}

// Makes room for the next character: the line end and the window's bottom
// are passed only when something is really printed there.
void advance_for_character() {
  if (current.column >= current.width) {
    new_line();
  }
  if (current.row >= current.height) {
    scroll_up_one_line();
  }
}

void put_character(char character, const Look& look) {
  if (current.window == nullptr) {
    return;
  }
  advance_for_character();
  const unsigned char code = static_cast<unsigned char>(character);
  // Only plain ASCII reaches the terminal; a stray control or high byte of
  // a record must not move the cursor or start an escape sequence.
  const chtype shown = look.blank ? ' ' : (code >= 32 && code <= 126) ? code : '?';
  wattr_set(current.window, look.attributes, look.pair, nullptr);
  mvwaddch(current.window, current.row, current.column, shown);
  ++current.column;
  place_cursor();
}

void apply_colors(int background, int text_color) {
  current.background = background;
  current.text_color = text_color;
  current.code_look = look_of(background, text_color);
}

int read_entry(EntryLine& entry) {
  for (;;) {
    const int key = read_key();
    const EntryStep step = entry_key(entry, key);
    if (step == EntryStep::finished) {
      return 0;
    }
    if (step == EntryStep::appended) {
      put_character(static_cast<char>(key), current.code_look);
    } else if (step == EntryStep::erased) {
      if (current.column > 0) {
        --current.column;
      }
      put_character(' ', current.code_look);
      --current.column;
      place_cursor();
    }
  }
}

}  // namespace

bool console_start(const char* program) {
  if (console_running) {
    return true;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s needs a terminal: standard input and output are not one.\n", program);
    return false;
  }
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 && size.ws_row != 0 &&
      (size.ws_col < kScreenColumns || size.ws_row < kScreenRows)) {
    std::fprintf(stderr,
                 "%s needs a terminal of at least 80 x 25 characters; this one has %d x %d.\n",
                 program, size.ws_col, size.ws_row);
    return false;
  }
  std::setlocale(LC_ALL, "");
  have_saved_terminal = tcgetattr(STDIN_FILENO, &saved_terminal) == 0;

  // Installed before curses starts, so curses leaves them in place and every
  // way out of the program gives the terminal back.
  struct sigaction action {};
  action.sa_handler = restore_on_signal;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kHandledSignals) {
    sigaction(signal_number, &action, nullptr);
  }

  set_escdelay(25);
  // newterm rather than initscr, which ends the program itself on a terminal
  // type it does not know.
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    std::fprintf(stderr, "%s cannot use this terminal (TERM is not known).\n", program);
    return false;
  }
  // Every screen is drawn by placing the cursor; a terminal that cannot do
  // that (TERM=dumb) would only show a jumble.
  const char* cursor_address = tigetstr("cup");
  if (cursor_address == nullptr || cursor_address == reinterpret_cast<char*>(-1)) {
    endwin();
    std::fprintf(stderr, "%s needs a terminal that can place its cursor; this one cannot.\n",
                 program);
    return false;
  }
  if (COLS < kScreenColumns || LINES < kScreenRows) {
    const int columns = COLS;
    const int lines = LINES;
    endwin();
    std::fprintf(stderr,
                 "%s needs a terminal of at least 80 x 25 characters; this one has %d x %d.\n",
                 program, columns, lines);
    return false;
  }
  leave_sequence_length = 0;
  add_leave_capability("sgr0");
  add_leave_capability("cnorm");
  add_leave_capability("rmcup");
  console_running = 1;
  std::atexit(console_stop);

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  set_up_colors();
  curs_set(1);
  // Until its first endwin and the refresh after it, curses sends its output
  // at every cursor move (a page went out in one write per row); from then
  // on a refresh is one write.
  endwin();
  refresh();
  key_pad = newpad(1, 1);
  if (key_pad != nullptr) {
    keypad(key_pad, TRUE);
  }
  open_window(1, 1, kScreenColumns, kScreenRows, 0, 7);
  return true;
}

void console_stop() {
  if (!console_running) {
    return;
  }
  console_running = 0;
  if (current.window != nullptr) {
    delwin(current.window);
    current.window = nullptr;
  }
  if (key_pad != nullptr) {
    delwin(key_pad);
    key_pad = nullptr;
  }
  endwin();
  if (have_saved_terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  }
}

int console_leave(int exit_code) {
  open_window(1, 1, 80, 25, 0, 7);
  console_stop();
  return exit_code;
}

void print_colored(std::string_view coded) {
  for (const ColoredPiece& piece : split_colored(coded)) {
    switch (piece.kind) {
      case ColoredPiece::colors:
        apply_colors(piece.background, piece.text_color);
        break;
      case ColoredPiece::new_line:
        new_line();
        place_cursor();
        break;
      case ColoredPiece::text:
        for (const char character : piece.characters) {
          put_character(character, current.code_look);
        }
        break;
    }
  }
}

void print_plain(std::string_view text) {
  for (const char character : text) {
    if (character == '\n') {
      new_line();
      place_cursor();
    } else {
      put_character(character, current.plain_look);
    }
  }
}

void set_colors(int background, int text_color) {
  apply_colors(background, text_color);
}

void open_window(int left, int top, int right, int bottom, int background, int text_color) {
  if (left < 1)
    left = 1;
  if (top < 1)
    top = 1;
  if (right > kScreenColumns)
    right = kScreenColumns;
  if (bottom > kScreenRows)
    bottom = kScreenRows;
  if (right < left)
    right = left;
  if (bottom < top)
    bottom = top;
  if (current.window != nullptr) {
    // What the old window shows stays on the screen under the new one.
    wnoutrefresh(current.window);
    delwin(current.window);
  }
  current.window = newwin(bottom - top + 1, right - left + 1, top - 1, left - 1);
  current.width = right - left + 1;
  current.height = bottom - top + 1;
  if (current.window != nullptr && key_pad == nullptr) {
    keypad(current.window, TRUE);
  }
  apply_colors(background, text_color);
  clear_window();
}

void clear_window() {
  if (current.window == nullptr) {
    return;
  }
  current.plain_look = current.code_look;
  // Curses adds the background's attributes to every character drawn in the
  // window, so a bold window would make all its text bold: the background
  // keeps only what its blanks show.
  wbkgdset(current.window,
           ' ' | (current.code_look.attributes & ~A_BOLD) | COLOR_PAIR(current.code_look.pair));
  werase(current.window);
  current.column = 0;
  current.row = 0;
  place_cursor();
}

void goto_xy(int column, int row) {
  if (column < 1)
    column = 1;
  if (row < 1)
    row = 1;
  current.column = column > current.width ? current.width - 1 : column - 1;
  current.row = row > current.height ? current.height - 1 : row - 1;
  place_cursor();
}

void show_cursor(bool visible) {
  curs_set(visible ? 1 : 0);
}

int read_key() {
  if (current.window == nullptr) {
    return kKeyOther;
  }
  place_cursor();
  wrefresh(current.window);
  const int key = wgetch(key_pad != nullptr ? key_pad : current.window);
  if (key == ERR) {
    // Blocking reads fail only when the terminal is gone; nobody is left to
    // type, and nothing unsaved could be saved by waiting.
    console_stop();
    std::exit(1);
  }
  if (key == '\r' || key == '\n' || key == KEY_ENTER) {
    return kKeyEnter;
  }
  if (key == KEY_BACKSPACE || key == 127 || key == 8) {
    return kKeyBackspace;
  }
  if (key == KEY_RESIZE) {
    // Whatever the terminal lost, the console's own copy is drawn again.
    clearok(curscr, TRUE);
    return kKeyOther;
  }
  if (key < 0 || key > 255) {
    return kKeyOther;
  }
  return key;
}

int64_t read_number(int digits) {
  EntryLine entry{EntryLine::digits, digits, {}};
  read_entry(entry);
  return entry_value(entry);
}

int64_t read_long(int digits) {
  return read_number(digits);
}

std::string read_text(int length) {
  EntryLine entry{EntryLine::text, length, {}};
  read_entry(entry);
  return entry.typed;
}

int wait_yes_no() {
  for (;;) {
    const int key = read_key();
    if (key == 'Y' || key == 'y') {
      return 1;
    }
    if (key == 'N' || key == 'n') {
      return 0;
    }
  }
}

void print_yes_no(int flag) {
  print_colored(flag != 0 ? "^OAYES#" : "^OANO#");
}
