// Counts the system calls of one program of the bench (a node), so that the
// bench can say how many a key wait costs. A thread of the bench traces the
// program with ptrace and counts every system call it enters, by number.
//
// The program is traced until it ends; the thread then reaps it, so the
// caller joins the counter (finish) before it waits for the program itself.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace bench {

class SyscallCounter {
 public:
  SyscallCounter() = default;
  ~SyscallCounter() { finish(); }
  SyscallCounter(const SyscallCounter&) = delete;
  SyscallCounter& operator=(const SyscallCounter&) = delete;

  // Starts tracing `pid`, a child of this process; false when the system
  // does not allow it (a container without ptrace).
  bool attach(pid_t pid);
  // The system calls entered since the last take, by number.
  std::map<long, int> take();
  // Waits until the program has ended and the tracing thread with it.
  void finish();

 private:
  void trace();

  pid_t pid_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::map<long, int> entered_;
  std::atomic<int> attached_{0};  // 0 not yet, 1 tracing, -1 refused
};

// The name of a system call number of this machine ("read"), or its number.
const char* syscall_name(long number);

}  // namespace bench
