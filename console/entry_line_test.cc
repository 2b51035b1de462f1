/*
 * Checks key-by-key entry without a terminal. One test feeds rows of keys through entry_key into a
 * fresh entry and compares the outcome; the other follows the step returned for each key.
 */
#include "console/entry_line.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

struct EntryCase {
  const char* name;
  EntryLine::Kind kind;
  int limit;
  std::vector<int> keys;  // the last is expected to finish the entry
  std::string typed;
  int64_t value;
};

TEST(EntryLineTest, KeysBuildTheEntry) {
  const std::vector<EntryCase> cases = {
      {"third digit beyond two is ignored",
       EntryLine::digits,
       2,
       {'1', '2', '3', kKeyEnter},
       "12",
       12},
      {"backspace on empty does nothing",
       EntryLine::digits,
       2,
       {kKeyBackspace, '7', kKeyEnter},
       "7",
       7},
      {"enter alone is zero", EntryLine::digits, 2, {kKeyEnter}, "", 0},
      {"backspace drops the last digit",
       EntryLine::digits,
       3,
       {'4', '5', kKeyBackspace, '6', kKeyEnter},
       "46",
       46},
      {"letters, signs and other keys ignored",
       EntryLine::digits,
       3,
       {'-', 'a', kKeyOther, '9', ' ', kKeyEnter},
       "9",
       9},
      {"ten nines exceed 32 bits",
       EntryLine::digits,
       10,
       {'9', '9', '9', '9', '9', '9', '9', '9', '9', '9', kKeyEnter},
       "9999999999",
       9999999999LL},
      {"text takes blank to tilde", EntryLine::text, 5, {' ', 'a', '~', '#', kKeyEnter}, " a~#", 0},
      {"text ignores control and high keys",
       EntryLine::text,
       5,
       {27, 9, 31, 127 + 1, 200, 'x', kKeyOther, kKeyEnter},
       "x",
       0},
      {"text keeps at most the limit",
       EntryLine::text,
       3,
       {'a', 'b', 'c', 'd', kKeyEnter},
       "abc",
       0},
  };
  for (const EntryCase& c : cases) {
    EntryLine entry{c.kind, c.limit, {}};
    // Starts as ignored, so a row without keys fails instead of passing as finished.
    EntryStep last = EntryStep::ignored;
    for (const int key : c.keys) {
      // Only the last key's step is kept; what earlier keys did shows in the typed text.
      last = entry_key(entry, key);
    }
    EXPECT_EQ(last, EntryStep::finished) << c.name;
    EXPECT_EQ(entry.typed, c.typed) << c.name;
    // The value given in text rows is never compared.
    if (c.kind == EntryLine::digits) {
      EXPECT_EQ(entry_value(entry), c.value) << c.name;
    }
  }
}

TEST(EntryLineTest, StepsTellTheScreenWhatChanged) {
  EntryLine entry{EntryLine::digits, 1, {}};
  EXPECT_EQ(entry_key(entry, kKeyBackspace), EntryStep::ignored);
  EXPECT_EQ(entry_key(entry, '5'), EntryStep::appended);
  // The limit of 1 is already reached, so 6 is refused and the next backspace removes the 5,
  // leaving the entry empty.
  EXPECT_EQ(entry_key(entry, '6'), EntryStep::ignored);
  EXPECT_EQ(entry_key(entry, kKeyBackspace), EntryStep::erased);
  EXPECT_EQ(entry.typed, "");
}

}  // namespace
