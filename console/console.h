// The local tools' console: an 80 x 25 text screen at the top left of the
// terminal, sixteen text colours on eight backgrounds, rectangular windows
// and single keys without echo. vredit and oddsetup draw every screen with
// it; it knows nothing about either program.
//
// Columns and rows count from 1. All output goes to the current window, a
// rectangle of the screen; positions inside it count from 1 at its top left
// corner. Text that reaches a window's right edge goes on at the start of
// the next line, and the window scrolls up when text must go below its last
// line. Colours are 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8 to 15 their bright forms; a background of 8 or
// more shows as that number minus 8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/entry_line.h"

// Takes over the terminal. False, with a message on standard error naming
// `program`, when standard input/output is not a terminal or the terminal
// has fewer than 80 columns or 25 rows; the caller then ends with exit code
// 1. From here on the terminal is restored at every exit, signals included.
bool console_start(const char* program);
// Gives the terminal back as it was; safe to call more than once.
void console_stop();
// Ends a tool the way its main menu's Q does: a cleared light grey screen,
// then the terminal given back. Returns `exit_code`, for main to return.
int console_leave(int exit_code);

// Prints a coded text ("^" with a text and a background letter, "#" for a
// new line).
void print_colored(std::string_view coded);
// Prints text as it stands ('\n' starts a new line), in the colours the
// window was last cleared with: values between coded texts do not take the
// colour of the code before them.
void print_plain(std::string_view text);

void set_colors(int background, int text_color);
// Makes the rectangle the current window, sets its colours and clears it.
void open_window(int left, int top, int right, int bottom, int background, int text_color);
// Fills the current window with blanks in its colours; cursor to 1, 1.
void clear_window();
// Cursor to a position of the current window.
void goto_xy(int column, int row);
// Hides or shows the text cursor (where the terminal can).
void show_cursor(bool visible);

// Waits for one key, without echo: a character code, kKeyEnter,
// kKeyBackspace or kKeyOther. The screen is brought up to date first.
int read_key();

// Key-by-key entry at the cursor of up to `digits` digits; the value as
// typed, 0 for none. read_number serves 16-bit fields, read_long 32-bit
// ones; both carry the value wide, so a range test sees what was typed.
int64_t read_number(int digits);
int64_t read_long(int digits);
// Key-by-key entry of up to `length` characters from blank to "~".
std::string read_text(int length);
// Waits for Y or N in either case, without echo: 1 for Y, 0 for N.
int wait_yes_no();
// "^OAYES#" for a nonzero flag, "^OANO#" for zero.
void print_yes_no(int flag);
