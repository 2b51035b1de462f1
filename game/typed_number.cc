/*
 * Turns a typed line into a 32-bit number in one pass: blanks, sign, then digits.
 */
#include "game/typed_number.h"

#include <algorithm>
#include <limits>

int32_t typed_number(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
    ++i;
  }
  bool negative = false;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) {
    negative = line[i] == '-';
    ++i;
  }
  // One past the largest magnitude either sign can hold.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    // Holding the value at the limit after every digit keeps the next multiplication far inside
    // int64_t, however long the line is.
    magnitude = std::min(magnitude * 10 + (line[i] - '0'), kLimit);
  }
  const int64_t value = negative ? -magnitude : magnitude;
  // Only the positive side needs lowering: -2147483648 fits, while +2147483648 becomes 2147483647.
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}
