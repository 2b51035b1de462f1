/*
 * Traces one child process with ptrace from a thread of its own and counts the system calls it
 * enters, by number, until it ends. attach() starts the thread and waits for its verdict in
 * attached_; trace() then fills entered_ under mutex_, and take() swaps it for an empty map, so a
 * take covers only the calls since the one before. finish() joins the thread, so it blocks for as
 * long as the traced program runs.
 */
#include "bench/syscall_counter.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace bench {

bool SyscallCounter::attach(pid_t pid) {
  pid_ = pid;
  // ptrace requests must come from the tracing thread, so it attaches too.
  thread_ = std::thread([this] { trace(); });
  while (attached_.load() == 0) {
    std::this_thread::yield();
  }
  return attached_.load() > 0;
}

void SyscallCounter::trace() {
  // Seizing does not stop the program, and only a stopped one can be resumed up to its next system
  // call, so the interrupt forces a first stop.
  if (ptrace(PTRACE_SEIZE, pid_, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD)) != 0 ||
      ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr) != 0) {
    attached_ = -1;
    return;
  }
  attached_ = 1;
  int deliver = 0;
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, __WALL) != pid_ || WIFEXITED(status) || WIFSIGNALED(status)) {
      return;
    }
    deliver = 0;
    // PTRACE_O_TRACESYSGOOD marks system call stops with bit 0x80, which tells them from a real
    // SIGTRAP. A call that returns stops on entry and again on exit, so only the entry is counted.
    if (WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      struct __ptrace_syscall_info info = {};
      if (ptrace(PTRACE_GET_SYSCALL_INFO, pid_, reinterpret_cast<void*>(sizeof info), &info) > 0 &&
          info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        std::lock_guard<std::mutex> hold(mutex_);
        ++entered_[static_cast<long>(info.entry.nr)];
      }
    } else if (WIFSTOPPED(status) && (status >> 16) == 0 && WSTOPSIG(status) != SIGTRAP) {
      deliver = WSTOPSIG(status);  // a signal for the program: pass it on
    }
    ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
}

std::map<long, int> SyscallCounter::take() {
  std::lock_guard<std::mutex> hold(mutex_);
  std::map<long, int> taken;
  taken.swap(entered_);
  return taken;
}

void SyscallCounter::finish() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

const char* syscall_name(long number) {
  struct Name {
    long number;
    const char* name;
  };
  static const Name kNames[] = {
      {SYS_read, "read"},
      {SYS_write, "write"},
      {SYS_pread64, "pread"},
      {SYS_pwrite64, "pwrite"},
      {SYS_openat, "openat"},
      {SYS_close, "close"},
      {SYS_fstat, "fstat"},
      {SYS_newfstatat, "stat"},
      {SYS_fcntl, "fcntl"},
      {SYS_poll, "poll"},
      {SYS_ppoll, "ppoll"},
      {SYS_sendto, "sendto"},
      {SYS_recvfrom, "recvfrom"},
      {SYS_lseek, "lseek"},
      {SYS_ioctl, "ioctl"},
      {SYS_statx, "statx"},
      {SYS_unlink, "unlink"},
      {SYS_unlinkat, "unlinkat"},
      {SYS_rename, "rename"},
      {SYS_renameat, "renameat"},
      {SYS_clock_nanosleep, "nanosleep"},
      {SYS_ftruncate, "ftruncate"},
      {SYS_fsync, "fsync"},
      {SYS_access, "access"},
      {SYS_faccessat, "faccessat"},
      {SYS_getdents64, "getdents"},
      {SYS_rt_sigprocmask, "sigprocmask"},
      {SYS_exit_group, "exit"},
  };
  for (const Name& name : kNames) {
    if (name.number == number) {
      return name.name;
    }
  }
  // The buffer belongs to the thread and is written again for its next unlisted number, so use a
  // returned name before asking for another.
  static thread_local char unknown[24];
  std::snprintf(unknown, sizeof unknown, "#%ld", number);
  return unknown;
}

}  // namespace bench
