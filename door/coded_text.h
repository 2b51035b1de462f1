// Coded text: "^" and a letter A to P picks one of the 16 PC text colours (on
// black), "@" and a character is a macro. Which macros there are, and what
// they print, is the program's to say: each one is a letter and its value, so
// the game and a smaller door that shares its texts print with the same rules
// and different macro lists. "@" with a letter that has no macro prints
// nothing; a "^" or "@" at the very end of a text prints nothing.
#pragma once

#include <functional>
#include <span>
#include <string_view>

struct CodedMacro {
  char letter = 0;
  std::string_view value;
  // A coded value (a player's alias) has its colour codes expanded but never
  // its macros, so an alias that holds "@d" cannot print itself again. A plain
  // value (a line break, a name of ours) is printed exactly as it is.
  bool coded = false;
};

// The expansion without the kit: colour changes and plain text go to the sink
// in order. A colour letter beyond P, or none, changes nothing.
struct CodedSink {
  std::function<void(int colour)> colour;
  std::function<void(std::string_view text)> text;
};
void expand_coded(std::string_view text, std::span<const CodedMacro> macros, const CodedSink& sink);

// The expansion sent through the kit: colours by door_set_color on black,
// text as door_puts prints it.
void door_print_coded(std::string_view text, std::span<const CodedMacro> macros);
