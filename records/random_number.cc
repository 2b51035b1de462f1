#include "records/random_number.h"

namespace {

// The reference generator starts from 1 when it is never seeded.
uint32_t next = 1;

}  // namespace

void seed_random(uint32_t seed) {
  next = seed;
}

int random_raw() {
  next = next * 1103515245u + 12345u;
  return static_cast<int>((next / 65536u) % 32768u);
}

int random_number(int n) {
  // r * n stays inside 32 bits for every n up to 65536, which covers every
  // chance of the game; the wider product keeps a larger n from overflowing
  // into a negative result.
  const int64_t product = static_cast<int64_t>(random_raw()) * n;
  return static_cast<int>(product / 32768);
}
