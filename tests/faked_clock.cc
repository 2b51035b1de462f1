#include "tests/faked_clock.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace session {

namespace {

// Room for the library's shared state, whatever its version keeps there
// (a counter today); it starts zeroed, as the wrapper starts it.
constexpr off_t kSharedBytes = 4096;

std::atomic<unsigned> clocks_made{0};

}  // namespace

std::string libfaketime_path() {
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/faketime/libfaketime.so.1"}) {
    if (access(path, R_OK) == 0) {
      return path;
    }
  }
  return "";
}

FakedClock::~FakedClock() {
  if (!semaphore_.empty()) {
    sem_unlink(semaphore_.c_str());
  }
  if (!memory_.empty()) {
    shm_unlink(memory_.c_str());
  }
}

bool FakedClock::create(std::string& error) {
  if (!semaphore_.empty()) {
    return true;
  }
  if (libfaketime_path().empty()) {
    error = "libfaketime is missing (scripts/deps installs it)";
    return false;
  }
  // The names carry the user, this process and a count: no other user's
  // process can hold them. One left behind by a crashed run of this user
  // under the same process id is met with O_EXCL and the next count tried.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "/voidrake_clock_" + std::to_string(getuid()) + "_" +
                             std::to_string(getpid()) + "_" + std::to_string(clocks_made++);
    const std::string semaphore = name + "_sem";
    const std::string memory = name + "_shm";
    sem_t* made = sem_open(semaphore.c_str(), O_CREAT | O_EXCL, 0600, 1);
    if (made == SEM_FAILED) {
      if (errno == EEXIST) {
        continue;
      }
      error = "sem_open " + semaphore + ": " + std::strerror(errno);
      return false;
    }
    sem_close(made);
    const int fd = shm_open(memory.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (fd < 0) {
      const int reason = errno;
      sem_unlink(semaphore.c_str());
      if (reason == EEXIST) {
        continue;
      }
      error = "shm_open " + memory + ": " + std::strerror(reason);
      return false;
    }
    const bool sized = ftruncate(fd, kSharedBytes) == 0;
    const int reason = errno;
    close(fd);
    if (!sized) {
      sem_unlink(semaphore.c_str());
      shm_unlink(memory.c_str());
      error = "ftruncate " + memory + ": " + std::strerror(reason);
      return false;
    }
    semaphore_ = semaphore;
    memory_ = memory;
    return true;
  }
  error = "no free name for the faked clock's entries";
  return false;
}

std::vector<std::string> FakedClock::environment(std::string_view faketime) const {
  std::vector<std::string> entries = {"LD_PRELOAD=" + libfaketime_path(), shared_entry()};
  if (!faketime.empty()) {
    entries.push_back("FAKETIME=" + std::string(faketime));
  }
  // AddressSanitizer refuses a library preloaded before it unless told not
  // to check the link order.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string value = asan != nullptr ? asan : "";
  if (value.find("verify_asan_link_order") == std::string::npos) {
    value += value.empty() ? "" : ":";
    value += "verify_asan_link_order=0";
  }
  entries.push_back("ASAN_OPTIONS=" + value);
  return entries;
}

std::string FakedClock::shared_entry() const {
  return "FAKETIME_SHARED=" + semaphore_ + " " + memory_;
}

}  // namespace session
