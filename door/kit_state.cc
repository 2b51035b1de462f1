/*
 * Holds the kit's one shared state and the small helpers around it; the minute counts compare the
 * wall clock with kit.start_milliseconds, so they mean nothing until that is set.
 */
#include "door/kit_state.h"

#include <string.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace door_internal {

void kit_invariant_broken(const char* what) {
  std::fprintf(stderr, "kit invariant broken: %s\n", what);
  std::abort();
}

Kit kit;
volatile sig_atomic_t pending_signal = 0;
int signal_pipe[2] = {-1, -1};

int64_t now_milliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t monotonic_micros() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int minutes_on() {
  const int64_t elapsed = now_milliseconds() - kit.start_milliseconds;
  // The wall clock may be set back, hence the 0; part minutes are dropped, so 119999 ms gives 1.
  return elapsed <= 0 ? 0 : static_cast<int>(elapsed / 60000);
}

int minutes_left() {
  // Goes negative past the allowance: 30 allowed and 45 on gives -15.
  const int64_t left = static_cast<int64_t>(kit.caller.minutes_allowed) - minutes_on();
  return static_cast<int>(std::clamp<int64_t>(left, INT_MIN, INT_MAX));
}

bool locale_is_utf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getenv(name);
    if (value == nullptr || *value == '\0') {
      continue;
    }
    // The first non-empty variable decides alone: LC_ALL=C gives false even with LANG=en_US.UTF-8.
    return strcasestr(value, "UTF-8") != nullptr || strcasestr(value, "utf8") != nullptr;
  }
  return false;
}

void write_all_raw(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    // A full non-blocking descriptor (EAGAIN) also ends here, the rest unsent.
    if (written <= 0) {
      return;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

}  // namespace door_internal
