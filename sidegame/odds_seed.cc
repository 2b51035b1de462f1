/*
 * Picks the seed of one visit from three sources in falling order: the environment's test seed if
 * it parses, getrandom, then clock and process id.
 */
#include "sidegame/odds_seed.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

std::optional<uint32_t> test_seed(const char* setting) {
  if (setting == nullptr || *setting == '\0') {
    return std::nullopt;
  }
  uint64_t seed = 0;
  for (const char* digit = setting; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') {
      return std::nullopt;
    }
    seed = seed * 10 + static_cast<uint64_t>(*digit - '0');
    // Checked after each digit, so the 64-bit sum cannot wrap however long the text is:
    // "4294967296" is refused at its last digit.
    if (seed > UINT32_MAX) {
      return std::nullopt;
    }
  }
  return static_cast<uint32_t>(seed);
}

uint32_t odds_visit_seed() {
  if (const std::optional<uint32_t> fixed = test_seed(std::getenv(kOddsTestSeedVariable))) {
    return *fixed;
  }
  uint32_t seed = 0;
  ssize_t got;
  // A signal can interrupt the call before it delivers anything; that is no failure of the source,
  // so it is asked again.
  do {
    got = getrandom(&seed, sizeof seed, 0);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof seed)) {
    return seed;
  }
  struct timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(now.tv_sec) ^
         (static_cast<uint32_t>(getpid()) << 16);
}
