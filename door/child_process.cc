#include "door/child_process.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "door/kit_state.h"
#include "door/line.h"

namespace door_internal {

int run_child(const char* path, const std::vector<std::string>& arguments) {
  flush_output();
  end_if_carrier_lost();      // no program is started for a caller who is gone
  kit.line_empty_micros = 0;  // the program reads the line as it likes
  leave_raw_mode();
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    enter_raw_mode();
    return -1;
  }
  // Like system(): the terminal's interrupt keys belong to the child now.
  struct sigaction ignore, old_interrupt, old_quit;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_interrupt);
  sigaction(SIGQUIT, &ignore, &old_quit);
  char here[PATH_MAX];
  const std::string game_directory = getcwd(here, sizeof here) != nullptr ? here : ".";
  const pid_t child = fork();
  if (child == 0) {
    for (int signal_number : {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGPIPE}) {
      signal(signal_number, SIG_DFL);
    }
    // The game directory's own programs first, as the DOS command
    // interpreter looked in the current directory first. A PATH entry cannot
    // hold a ':', so a directory whose path has one is named "." there: the
    // child starts in it, and only a program that changes directory first
    // would look elsewhere.
    const std::string own = game_directory.find(':') == std::string::npos ? game_directory : ".";
    const char* path_now = getenv("PATH");
    std::string search =
        own + ":" + (path_now != nullptr && *path_now != '\0' ? path_now : "/usr/bin:/bin");
    setenv("PATH", search.c_str(), 1);
    setenv("VOIDRAKE_DOOR_CONFIG", kit.config_path.c_str(), 1);
    setenv("VOIDRAKE_LOCAL", kit.caller.local ? "1" : "0", 1);
    if (kit.in_fd != STDIN_FILENO) {
      dup2(kit.in_fd, STDIN_FILENO);
    }
    if (kit.out_fd != STDOUT_FILENO) {
      dup2(kit.out_fd, STDOUT_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(path, argv.data());
    const int error = errno;
    write_all_raw(report[1], reinterpret_cast<const char*>(&error), sizeof error);
    _exit(127);
  }
  ::close(report[1]);
  int status = -1;
  if (child > 0) {
    int exec_error = 0;
    ssize_t got;
    do {
      got = ::read(report[0], &exec_error, sizeof exec_error);
    } while (got < 0 && errno == EINTR);
    int wait_status = 0;
    pid_t waited;
    do {
      waited = waitpid(child, &wait_status, 0);
    } while (waited < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof exec_error)) {
      status = -1;
    } else if (waited == child && WIFEXITED(wait_status)) {
      status = WEXITSTATUS(wait_status);
    } else if (waited == child && WIFSIGNALED(wait_status)) {
      status = 128 + WTERMSIG(wait_status);
    }
  }
  ::close(report[0]);
  sigaction(SIGINT, &old_interrupt, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  enter_raw_mode();
  handle_pending_signal();
  return status;
}

}  // namespace door_internal
