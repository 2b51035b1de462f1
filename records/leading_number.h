// Numbers in the text files that other programs write (drop files, the
// hand-over file) are read the way those programs' C library read them.
#pragma once

#include <cstdint>
#include <string_view>

// The leading decimal number of a text in the manner of atol (blanks, a
// sign, digits; 0 when there are none), held within 32 bits.
int32_t leading_number(std::string_view text);
