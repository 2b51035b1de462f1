// The games' random numbers: one 15-bit generator (the ISO C reference
// generator), so that every chance of the game is random(n) = r * n / 32768
// in 32-bit arithmetic. glibc's rand() has a 31-bit range and is not used.
#pragma once

#include <cstdint>

void seed_random(uint32_t seed);

// The next raw value, 0 to 32767.
int random_raw();

// 0 to n - 1; random_number(0) is 0.
int random_number(int n);
