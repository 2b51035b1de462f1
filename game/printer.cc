#include "game/printer.h"

#include <cstdarg>
#include <cstdio>

#include "door/door.h"
#include "game/visit.h"

namespace {

std::string vformat_text(const char* format, va_list values) {
  va_list measure;
  va_copy(measure, values);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) {
    return std::string();
  }
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, values);
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace

std::string printable_text(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte >= 32 && byte != 127) || c == '\n') {
      printable.push_back(c);
    }
  }
  return printable;
}

std::array<CodedMacro, 5> game_macros(const PrintNames& names) {
  static std::string alias;
  static std::string other_alias;
  static std::string enemy_name;
  alias = printable_text(visit.current_pilot.alias);
  other_alias = printable_text(names.other_alias);
  enemy_name = printable_text(names.enemy_name);
  // Aliases are coded (their colours show, their macros do not); the enemy's
  // name and the program's are printed as they are.
  return {{
      {'1', "\n", false},
      {'a', door_program_name, false},
      {'d', alias, true},
      {'e', enemy_name, false},
      {'f', other_alias, true},
  }};
}

int upper_key(int key) {
  return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
}

void print_coded(std::string_view text) {
  print_coded(text, PrintNames{});
}

void print_coded(std::string_view text, const PrintNames& names) {
  door_print_coded(printable_text(text), game_macros(names));
}

void print_coded_format(const char* format, ...) {
  va_list values;
  va_start(values, format);
  std::string text = vformat_text(format, values);
  va_end(values);
  print_coded(text);
}

void print_coded_format(const PrintNames& names, const char* format, ...) {
  va_list values;
  va_start(values, format);
  std::string text = vformat_text(format, values);
  va_end(values);
  print_coded(text, names);
}

std::string format_text(const char* format, ...) {
  va_list values;
  va_start(values, format);
  std::string text = vformat_text(format, values);
  va_end(values);
  return text;
}

void zap_key() {
  print_coded("\n\n^PZap a Key, ^K@d");
  door_getch();
}

bool ask_yes_no() {
  print_coded(" (y/n)=> ");
  for (;;) {
    int key = upper_key(door_getch());
    if (key == 'N') {
      print_coded("^ENo");
      return false;
    }
    if (key == 'Y') {
      print_coded("^KYes");
      return true;
    }
  }
}
