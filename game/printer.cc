#include "game/printer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "door/door.h"
#include "game/visit.h"

namespace {

std::string vformat_text(const char* format, va_list values) {
  // Nearly every text fits the buffer, and is formatted once.
  char buffer[512];
  va_list first;
  va_copy(first, values);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, first);
  va_end(first);
  if (length <= 0) {
    return std::string();
  }
  if (static_cast<size_t>(length) < sizeof buffer) {
    return std::string(buffer, static_cast<size_t>(length));
  }
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, values);
  text.resize(static_cast<size_t>(length));
  return text;
}

// The bytes printable_text drops: the controls but for the line break, and
// DEL. A table, since every text printed is looked at byte by byte.
constexpr std::array<bool, 256> kDropped = [] {
  std::array<bool, 256> dropped{};
  for (int byte = 0; byte < 32; ++byte) {
    dropped[byte] = byte != '\n';
  }
  dropped[127] = true;
  return dropped;
}();

bool is_dropped(char c) {
  return kDropped[static_cast<unsigned char>(c)];
}

bool has_dropped(std::string_view text) {
  return std::any_of(text.begin(), text.end(), is_dropped);
}

// printable_text into a string kept between calls, which keeps its room.
void assign_printable(std::string& kept, std::string_view text) {
  if (has_dropped(text)) {
    kept.assign(text);
    std::erase_if(kept, is_dropped);
  } else if (kept != text) {
    kept.assign(text);
  }
}

}  // namespace

std::string printable_text(std::string_view text) {
  std::string printable(text);
  std::erase_if(printable, is_dropped);
  return printable;
}

std::array<CodedMacro, 5> game_macros(const PrintNames& names) {
  static std::string alias;
  static std::string other_alias;
  static std::string enemy_name;
  assign_printable(alias, visit.current_pilot.alias);
  assign_printable(other_alias, names.other_alias);
  assign_printable(enemy_name, names.enemy_name);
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
  const std::array<CodedMacro, 5> macros = game_macros(names);
  // The game's own texts, nearly all that is printed, have nothing to drop.
  if (!has_dropped(text)) {
    door_print_coded(text, macros);
  } else {
    door_print_coded(printable_text(text), macros);
  }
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
