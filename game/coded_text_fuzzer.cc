// Texts with colour codes and macros as players write them (aliases, boards,
// news, mail) and as records changed outside the game may hold them. The
// printer asks for none of the colours beyond the 16 it has, lets no colour
// code through as text, and never prints an alias from inside an alias, so
// its output stays within a fixed multiple of its input. The comparisons of
// aliases strip every code and fold the case, and do so once and for all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/door.h"
#include "game/alias_rules.h"
#include "game/pilot_texts.h"
#include "game/printer.h"
#include "game/visit.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "coded_text_fuzzer: %s\n", what);
    std::abort();
  }
}

// The next piece of the input up to a NUL (or the end).
std::string_view take_piece(std::string_view& rest) {
  const size_t end = rest.find('\0');
  const std::string_view piece = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return piece;
}

std::string without_carets(std::string_view text) {
  std::string kept(text);
  kept.erase(std::remove(kept.begin(), kept.end(), '^'), kept.end());
  return kept;
}

}  // namespace

// The input holds, NUL-separated, the caller's alias, the other pilot's
// alias, the enemy's name, and then the text. The enemy's name and the
// program's name are printed as they are, so they get no '^' here: a '^' in
// the output can then only be a code the printer let through.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  visit.current_pilot.alias = std::string(take_piece(rest).substr(0, 20));
  const std::string other_alias(take_piece(rest).substr(0, 20));
  const std::string enemy_name = without_carets(take_piece(rest).substr(0, 20));
  door_program_name = "Voidrake 1.0";
  const std::string_view text = rest;

  std::string shown;
  int colour_changes = 0;
  const CodedSink sink{
      [&](int colour) {
        require(colour >= 0 && colour <= 15, "a colour the kit does not have");
        ++colour_changes;
      },
      [&](std::string_view plain) { shown += plain; },
  };
  expand_coded(text, game_macros(PrintNames{other_alias, enemy_name}), sink);
  require(shown.find('^') == std::string::npos, "a colour code shown as text");
  const size_t longest_macro =
      std::max<size_t>({visit.current_pilot.alias.size(), other_alias.size(), enemy_name.size(),
                        door_program_name.size(), 1});
  require(shown.size() <= text.size() * longest_macro, "more printed than the macros can give");
  if (text.find_first_of("^@") == std::string_view::npos) {
    require(shown == text && colour_changes == 0, "a plain text not printed as it is");
  }

  const std::string stripped = strip_codes(text);
  require(stripped.find('^') == std::string::npos, "a code left by strip_codes");
  require(stripped.size() <= text.size(), "stripping made a text longer");
  const std::string key = alias_key(text);
  require(key.size() == stripped.size(), "the alias key is not the stripped alias");
  require(std::none_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
          "a lower-case letter in an alias key");
  require(alias_key(key) == key, "an alias key changes when made again");
  require(code_filler(text).size() ==
              2 * static_cast<size_t>(std::count(text.begin(), text.end(), '^')),
          "code filler not two spaces a caret");
  return 0;
}
