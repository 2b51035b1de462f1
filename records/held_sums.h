// Sums on record fields never wrap: a result that would leave the field's
// type is held at the type's limit, and money at 2,000,000,000, the most any
// credits field of the records may hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

constexpr int32_t kMaxCredits = 2000000000;

inline int16_t held_sum16(int16_t value, int64_t amount) {
  return static_cast<int16_t>(std::clamp<int64_t>(int64_t{value} + amount,
                                                  std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

inline int8_t held_sum8(int8_t value, int64_t amount) {
  return static_cast<int8_t>(std::clamp<int64_t>(int64_t{value} + amount,
                                                 std::numeric_limits<int8_t>::min(),
                                                 std::numeric_limits<int8_t>::max()));
}

inline int32_t held_credits(int32_t value, int64_t amount) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{value} + amount, -int64_t{kMaxCredits}, kMaxCredits));
}

inline int32_t held_sum32(int32_t value, int64_t amount) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + amount,
                                                  std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
