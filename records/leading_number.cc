/*
 * One index moves through blanks, at most one sign and then digits, stopping at the first other
 * character: "12ab" gives 12, "+-5" gives 0.
 */
#include "records/leading_number.h"

#include <algorithm>
#include <climits>

int32_t leading_number(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                             text[i] == '\r' || text[i] == '\v' || text[i] == '\f')) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Held at 2147483648, one past INT32_MAX, so a long run of digits cannot overflow 64 bits and
    // -2147483648 still comes out exactly; without a minus the last clamp gives 2147483647.
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    ++i;
  }
  if (negative) {
    value = -value;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
