// The game's one printer and the pauses, prompts and file displays built on
// it. Texts carry colour codes ("^" and a letter A to P, one of the 16 PC text
// colours on black) and macros ("@" and a character): @1 a line break, @a the
// program's name, @d the caller's alias, @e the enemy's name, @f the other
// pilot's alias; "@" with any other character prints nothing. Player texts
// (aliases, news, boards, mail) use the same codes, so everything shown goes
// through print_coded.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

void print_coded(std::string_view text);
// printf-style formatting, then print_coded. Player text goes in as a %s
// value, never as the format.
void print_coded_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same formatting into a string, for texts that are stored (news entries).
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Menu letters in upper case; every other key passes unchanged.
int upper_key(int key);

// "Zap a Key" pause; the key is not used.
void zap_key();
// " (y/n)=> ", then Y or N; other keys are ignored.
bool ask_yes_no();

// Paged display of a text file: 20 reads of at most 100 characters, then a
// key (S stops).
void show_paged_file(const std::string& name);
// Clears the screen and shows one "*&NAME" section of menu.dat.
void show_help_section(const std::string& name);
// Line n of a text file (from 1); the last line when the file is shorter.
void print_file_line(const std::string& name, int line_number);
// Two spaces for every "^" of the text, so a list column after a coded name
// lines up with one after a plain name.
std::string code_filler(std::string_view text);
// Replays an ANSI picture through the kit (so the kit's screen model follows
// it), then pauses. Does nothing at all for a caller without ANSI.
void play_ansi_screen(const std::string& name);

const char* status_text(int status);
const char* ship_type_text(int ship_type);
std::string completed_text(bool dual_gun_complete, bool tri_gun_complete, bool quad_gun_complete);

// print_coded's expansion without the kit: colour changes and plain text go to
// the sink in order. Aliases printed by @d and @f have their colour codes
// expanded but no macros, so an alias that holds "@d" cannot recurse.
struct CodedSink {
  std::function<void(int colour)> colour;
  std::function<void(std::string_view text)> text;
};
void expand_coded(std::string_view text, const CodedSink& sink);

// The paging of show_paged_file on text already read: reads of at most 100
// characters go to `print`; after every 20 of them `go_on` says whether the
// display goes on.
void page_text(std::string contents, const std::function<void(const std::string& read)>& print,
               const std::function<bool()>& go_on);

// The reading rules of show_help_section and print_file_line, on text
// already read: the lines of a section (at most 99 characters a read), and
// line n of a text (at most 119 characters a read; the last when shorter).
std::vector<std::string> help_section_lines(std::string menu_contents, std::string_view name);
std::string file_line(std::string contents, int line_number);

// The escape-sequence replay of play_ansi_screen as a pure parser: picture
// bytes in, the kit calls to make out. Cursor moves are relative to wherever
// the kit's cursor is when the action runs.
struct AnsiAction {
  enum Kind { text, move, go_to, clear, save, restore, colour };
  Kind kind = text;
  std::string characters;  // text
  int column = 0;          // go_to: 1-80; move: columns to the right (negative: left)
  int row = 0;             // go_to: 1-25; move: rows down (negative: up)
  int foreground = 0;      // colour: 0-15
  int background = 0;      // colour: 0-15 (8 and up: blink)
  bool operator==(const AnsiAction&) const = default;
};
// A parameter text longer than this is not a picture's: the sequence is read
// to its final letter and dropped.
constexpr size_t kMaxAnsiParameterLength = 32;
std::vector<AnsiAction> parse_ansi_screen(std::string_view bytes);
