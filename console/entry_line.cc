/*
 * Applies keys one at a time to an entry, reporting each effect, and turns the typed digits into a
 * number.
 */
#include "console/entry_line.h"

#include <cstdint>

EntryStep entry_key(EntryLine& entry, int key) {
  if (key == kKeyEnter) {
    return EntryStep::finished;
  }
  if (key == kKeyBackspace) {
    if (entry.typed.empty()) {
      return EntryStep::ignored;
    }
    entry.typed.pop_back();
    return EntryStep::erased;
  }
  const bool accepted =
      entry.kind == EntryLine::digits ? (key >= '0' && key <= '9') : (key >= 32 && key <= 126);
  if (!accepted || static_cast<int>(entry.typed.size()) >= entry.limit) {
    return EntryStep::ignored;
  }
  entry.typed += static_cast<char>(key);
  return EntryStep::appended;
}

int64_t entry_value(const EntryLine& entry) {
  int64_t value = 0;
  for (const char digit : entry.typed) {
    // Stops before value * 10 + 9 could pass INT64_MAX, so an overlong number keeps only its
    // leading digits.
    if (digit < '0' || digit > '9' || value > (INT64_MAX - 9) / 10) {
      break;
    }
    value = value * 10 + (digit - '0');
  }
  return value;
}
