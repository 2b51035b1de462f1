/*
 * Builds the macro table anew on each print, so an alias replaced by set_printed_alias shows from
 * the next text on; formatted text takes the same path.
 */
#include "sidegame/odds_printer.h"

#include <array>
#include <cstdarg>
#include <cstdio>

#include "door/coded_text.h"
#include "door/door.h"

namespace {

std::string printed_alias;

}  // namespace

void set_printed_alias(std::string alias) {
  printed_alias = std::move(alias);
}

void print_odds(std::string_view text) {
  const std::array<CodedMacro, 3> macros{{
      {'1', "\n", false},
      {'a', door_program_name, false},
      {'d', printed_alias, true},
  }};
  door_print_coded(text, macros);
}

void print_odds_format(const char* format, ...) {
  char buffer[256];
  va_list values;
  va_start(values, format);
  // Output stops at 255 characters plus the terminator; a longer message loses its end.
  std::vsnprintf(buffer, sizeof buffer, format, values);
  va_end(values);
  print_odds(buffer);
}
