// Numbers that a caller types: a short line read as decimal, the way the game
// has always read them. Leading blanks and a sign are allowed, reading stops
// at the first character that is not a digit, and text that is no number at
// all counts as 0. Far too many digits are held at the 32-bit limits rather
// than wrapping into some other number.
#pragma once

#include <cstdint>
#include <string_view>

int32_t typed_number(std::string_view line);
