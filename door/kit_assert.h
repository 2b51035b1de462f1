// Programming errors inside the kit stop the program loudly: a broken
// invariant (a key taken from an empty queue, a wait with no line open) is
// a fault of the code, and carrying on would turn it into a wrong key or a
// call that ends as if the caller had hung up, which a test would pass.
#pragma once

namespace door_internal {

// Prints "kit invariant broken: WHAT" on standard error and aborts.
[[noreturn]] void kit_invariant_broken(const char* what);

inline void kit_assert(bool holds, const char* what) {
  if (!holds) {
    kit_invariant_broken(what);
  }
}

}  // namespace door_internal
