// Key-by-key entry of a number or a text, as the console's read_number,
// read_long and read_text do it; the screen side lives in console.cc.
#pragma once

#include <cstdint>
#include <string>

// Keys as the console hands them over: a character code 0..255, or one of
// these for keys that are not characters.
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyOther = -1;  // function and cursor keys, resizes

struct EntryLine {
  enum Kind { digits, text };
  Kind kind = digits;
  int limit = 0;  // most characters that may be typed
  std::string typed;
};

// What a key did to the entry, so the screen can follow.
enum class EntryStep { appended, erased, finished, ignored };

EntryStep entry_key(EntryLine& entry, int key);

// The decimal value of the typed digits, 0 for none. Carried in 64 bits:
// ten digits can exceed the 32-bit range, and callers test ranges on the
// value as typed.
int64_t entry_value(const EntryLine& entry);
