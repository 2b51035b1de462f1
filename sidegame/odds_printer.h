// The side game's printer: the game's coded-text rules with only three
// macros, @1 a line break, @a the program's name and @d the pilot's alias
// (its colour codes expanded).
#pragma once

#include <string>
#include <string_view>

// The alias that @d prints: the loaded record's; empty until it is read.
void set_printed_alias(std::string alias);

void print_odds(std::string_view text);
// printf-style formatting of our own literal formats, then print_odds.
void print_odds_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
