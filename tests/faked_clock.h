// A faked clock for a program under test: libfaketime preloaded directly
// (LD_PRELOAD with FAKETIME), never through the faketime wrapper.
//
// Loaded into a process, the library shares its state with the process's
// children through a semaphore and a shared-memory entry. Left to itself
// it names them after the process id ("/faketime_sem_PID") and often
// leaves them behind, so a later process, of this suite or of another user
// on the machine, that gets the same id fails to start ("File exists"),
// and one user cannot remove another's. So the clock makes the two entries
// itself, under names no other process uses, hands them to the program in
// FAKETIME_SHARED (where the library takes them instead of making its own)
// and removes them when it goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace session {

// The installed libfaketime; empty when it is not installed.
std::string libfaketime_path();

class FakedClock {
 public:
  FakedClock() = default;
  ~FakedClock();
  FakedClock(const FakedClock&) = delete;
  FakedClock& operator=(const FakedClock&) = delete;

  // Makes the two entries (once; later calls keep them). False, with the
  // reason in `error`, when the library is missing or an entry cannot be made.
  bool create(std::string& error);

  // What a program started on this clock gets in its environment:
  // LD_PRELOAD, FAKETIME_SHARED and, when `faketime` is not empty, FAKETIME
  // (faketime's own forms: a frozen moment, or "@..." for a clock that
  // runs), and an ASAN_OPTIONS that lets AddressSanitizer run with the
  // preloaded library.
  std::vector<std::string> environment(std::string_view faketime) const;
  // Only the FAKETIME_SHARED entry, for a caller that preloads the library
  // itself.
  std::string shared_entry() const;

 private:
  std::string semaphore_;
  std::string memory_;
};

}  // namespace session
