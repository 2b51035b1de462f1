// The game's one printer and the key prompts built on it. Texts carry colour
// codes ("^" and a letter A to P, one of the 16 PC text colours on black) and
// macros ("@" and a character): @1 a line break, @a the program's name, @d the
// caller's alias, @e the enemy's name, @f the other pilot's alias (both given
// by the caller of the printer, see PrintNames); "@" with any other
// character prints nothing. Player texts (aliases, news, boards, mail)
// use the same codes, so everything shown goes through print_coded.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "door/coded_text.h"

// The names a text prints with @f and @e, given by the place that prints it:
// the other pilot (an opponent, the pilot a search found, a recipient) and the
// enemy being fought. A text printed without them prints nothing for either
// macro, so a name shows only where its place meant it to.
struct PrintNames {
  std::string_view other_alias;  // @f, coded: its colours show
  std::string_view enemy_name;   // @e, printed as it is
};

// The game's macros: @1, @a the program's name, @d the caller's alias, and
// @e and @f from `names`, the names without control bytes (printable_text).
// The values point into the kit and into copies of the names: use them
// before the next call.
std::array<CodedMacro, 5> game_macros(const PrintNames& names = {});

// The text without its control bytes (0 to 31 and 127) but for the line
// break. Names and texts in the game's files may come from any program (a
// players.dat written by another tool, a damaged board), and an escape
// sequence in them must not reach a caller's terminal. Bytes from 128 up are
// CP437 characters, and stay.
std::string printable_text(std::string_view text);

// Prints the text through the kit, printable_text applied to the text and to
// the names of its macros.
void print_coded(std::string_view text);
void print_coded(std::string_view text, const PrintNames& names);
// printf-style formatting, then print_coded. Player text goes in as a %s
// value, never as the format.
void print_coded_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
void print_coded_format(const PrintNames& names, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The same formatting into a string, for texts that are stored (news entries).
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Menu letters in upper case; every other key passes unchanged.
int upper_key(int key);

// "Zap a Key" pause; the key is not used.
void zap_key();
// " (y/n)=> ", then Y or N; other keys are ignored.
bool ask_yes_no();
