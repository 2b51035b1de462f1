/*
 * Runs a program on a pseudo-terminal and turns its output into text that a test can wait for.
 * Session::start forks the program; after that pump reads the terminal's master side and passes
 * the bytes to received, which keeps them raw and also feeds them to the screen and the text
 * stream. The expect calls share one loop, wait_for, which alternates between looking for a match
 * and pumping. Output is read only inside such waits, settle and wait_exit, so nothing arrives
 * between them.
 */
#include "tests/session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gtest/gtest.h"

namespace session {

namespace {

using Clock = std::chrono::steady_clock;

// Shows control characters of program output readably in failure messages.
std::string visible(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xc3 would be negative and be escaped as if it
    // were a control character; as unsigned it passes through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n' || byte >= 0x20 || c == '\t') {
      shown += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    }
  }
  return shown;
}

}  // namespace

Milliseconds scaled_timeout(Milliseconds timeout) {
  // The variable is read once, on the first call, so changing it later in the same process has no
  // effect.
  static const int scale = [] {
    const char* setting = std::getenv("VOIDRAKE_TEST_TIMEOUT_SCALE");
    if (setting == nullptr) {
      return 1;
    }
    char* end = nullptr;
    const long value = std::strtol(setting, &end, 10);
    // Both end checks are needed: an empty setting leaves end at the start, and "3x" leaves it at
    // the x. A number too big for a long comes back as LONG_MAX and fails the upper limit. With 3,
    // a wait of 10000 ms becomes 30000.
    return end != setting && *end == '\0' && value >= 1 && value <= 100 ? static_cast<int>(value)
                                                                        : 1;
  }();
  return timeout * scale;
}

// ---------------------------------------------------------------------------
// Conversation

void Conversation::type_line(std::string_view text) {
  type(text);
  type(keys::kEnter);
}

void Conversation::received(std::string_view bytes, std::string_view shown) {
  // Decoded text and raw bytes differ in length, which is why each buffer has a read position of
  // its own.
  raw_output_.append(bytes);
  screen_.feed(shown, &output_);
}

void Conversation::restart(TerminalScreen screen) {
  screen_ = std::move(screen);
  output_.clear();
  raw_output_.clear();
  // The positions must go back together with the buffers: one left past the end of an empty stream
  // would make unread() throw.
  consumed_ = 0;
  raw_consumed_ = 0;
  passed_.clear();
}

template <typename Found>
bool Conversation::wait_for(Found found, std::string_view what, Milliseconds timeout) {
  // Scaled here for all the expect calls, so they must hand over their timeouts unscaled.
  timeout = scaled_timeout(timeout);
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Looking comes before the deadline check, so text that is already there matches without a
    // wait, and text from the last pump still counts.
    if (found()) {
      return true;
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      ADD_FAILURE() << "session: timed out after " << timeout.count() << " ms waiting for " << what
                    << "\n"
                    << describe();
      return false;
    }
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - now);
    // Less than a millisecond left rounds down to 0, and the lower bound keeps that from becoming
    // a busy loop.
    if (!pump(std::clamp(left, Milliseconds(1), Milliseconds(200)))) {
      // One last look, for a pump that hands over bytes and reports the end in the same call.
      if (found()) {
        return true;
      }
      ADD_FAILURE() << "session: the other end ended without showing " << what << "\n"
                    << describe();
      return false;
    }
  }
}

bool Conversation::expect(std::string_view text, Milliseconds timeout) {
  return wait_for(
      [&] {
        const size_t found = output_.find(text, consumed_);
        if (found == std::string::npos) {
          return false;
        }
        // With consumed_ at 10 and a text of 5 characters found at 17, end is 22 and passed_ gets
        // the 12 characters from 10 on. Whatever was skipped before the match is gone for later
        // expects. A failed expect changes neither passed_ nor consumed_.
        const size_t end = found + text.size();
        passed_ = output_.substr(consumed_, end - consumed_);
        consumed_ = end;
        return true;
      },
      "\"" + visible(text) + "\"", timeout);
}

bool Conversation::expect_screen(std::string_view text, Milliseconds timeout) {
  // The whole screen is searched each time, so text still standing there from an earlier step
  // matches at once.
  return wait_for([&] { return screen_.text().find(text) != std::string::npos; },
                  "the screen to show \"" + visible(text) + "\"", timeout);
}

bool Conversation::expect_raw(std::string_view bytes, Milliseconds timeout) {
  return wait_for(
      [&] {
        const size_t found = raw_output_.find(bytes, raw_consumed_);
        if (found == std::string::npos) {
          return false;
        }
        raw_consumed_ = found + bytes.size();
        return true;
      },
      "the bytes \"" + visible(bytes) + "\"", timeout);
}

void Conversation::settle(Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    // The clock is read again after the loop's check, so the time left can be zero or negative by
    // now, and poll takes a negative timeout as waiting without end.
    if (!pump(std::max(left, Milliseconds(1)))) {
      return;
    }
  }
}

std::string Conversation::describe() const {
  std::string description = "--- output since the last match ---\n";
  std::string rest = unread();
  if (rest.size() > 3000) {
    // The tail is kept because the newest output lies closest to the failure.
    rest = "..." + rest.substr(rest.size() - 3000);
  }
  description += visible(rest);
  description += "\n--- screen ---\n";
  for (int row = 0; row < screen_.rows(); ++row) {
    char number[16];
    std::snprintf(number, sizeof number, "%2d|", row + 1);
    description += number;
    description += screen_.line(row);
    description += '\n';
  }
  description += "--------------";
  return description;
}

// ---------------------------------------------------------------------------
// Session

std::string running_clock(std::string_view from, int speed) {
  return "@" + std::string(from) + " x" + std::to_string(speed);
}

Session::~Session() {
  if (pid_ > 0 && !exited_) {
    // forkpty makes the child the leader of a new session, so its process id is also its group's
    // id, and the negative number reaches the children that stayed in the group. The wait after it
    // leaves no zombie behind.
    kill(-pid_, SIGKILL);
    reap(true);
  }
  if (master_ >= 0) {
    close(master_);
  }
}

bool Session::start(const std::string& directory, const std::vector<std::string>& command,
                    const SessionOptions& options) {
  if (command.empty() || command[0].empty()) {
    ADD_FAILURE() << "session: no program to start (is it part of this build?)";
    return false;
  }
  // Everything the child needs is prepared before the fork.
  std::vector<std::string> environment = {"TERM=xterm", "LC_ALL=C.UTF-8"};
  // A faked clock is libfaketime preloaded with entries of its own
  // (tests/faked_clock.h); a test that preloads it itself gets them too.
  const bool preloaded =
      std::any_of(options.environment.begin(), options.environment.end(), [](const auto& entry) {
        return entry.starts_with("LD_PRELOAD=") && entry.find("libfaketime") != std::string::npos;
      });
  if (!options.faketime.empty() || preloaded) {
    std::string error;
    if (!clock_.create(error)) {
      ADD_FAILURE() << "session: no faked clock: " << error;
      return false;
    }
    if (!options.faketime.empty()) {
      const std::vector<std::string> clock = clock_.environment(options.faketime);
      environment.insert(environment.end(), clock.begin(), clock.end());
    } else {
      environment.push_back(clock_.shared_entry());
    }
  }
  // Added last so that a test's own entries win: the child sets them in this order and each
  // replaces an earlier one of the same name, TERM for example.
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  std::vector<char*> arguments;
  for (const std::string& argument : command) {
    // The pointers lead into the strings of command, which must stay unchanged until the exec.
    // execvp wants non-const pointers but does not write through them.
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);

  restart(TerminalScreen(options.rows, options.columns, options.charset));
  struct winsize size = {};
  // The same size as the TerminalScreen above, so that a program which asks for its window lays
  // out its output to fit the screen being checked.
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  const pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
  if (pid < 0) {
    ADD_FAILURE() << "session: forkpty failed: " << std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) {
      const std::string message = "session: cannot enter " + directory + "\n";
      (void)!write(2, message.data(), message.size());
      // _exit skips the exit handlers and buffered output that the child copied from the test
      // process. The message went to descriptor 2, which is the new terminal, so a failing expect
      // shows it.
      _exit(127);
    }
    for (const std::string& entry : environment) {
      // Split at the first equals sign, so a value may hold more of them: "A=b=c" sets A to "b=c".
      const size_t equals = entry.find('=');
      if (equals != std::string::npos) {
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
      }
    }
    execvp(arguments[0], arguments.data());
    const std::string message =
        "session: cannot run " + command[0] + ": " + std::strerror(errno) + "\n";
    (void)!write(2, message.data(), message.size());
    _exit(127);
  }
  pid_ = pid;
  // Keeps programs started later from inheriting this descriptor; one that held it would keep the
  // terminal open after the destructor closes it.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  return true;
}

void Session::type(std::string_view keys) {
  if (master_ < 0) {
    return;
  }
  size_t done = 0;
  while (done < keys.size()) {
    // A write may take just part of the keys, so the loop goes on from where it stopped.
    const ssize_t put = write(master_, keys.data() + done, keys.size() - done);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return;  // the program has gone; the next expect reports it
    }
    done += static_cast<size_t>(put);
  }
}

void Session::reap(bool block) {
  if (pid_ <= 0 || exited_) {
    return;
  }
  // First only seen to have ended, not reaped: until it is reaped, its
  // process id cannot go to another process.
  siginfo_t ended = {};
  for (;;) {
    const int waited =
        waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
    if (waited < 0 && errno == EINTR) {
      continue;
    }
    // With WNOHANG and a program still running, waitid succeeds but leaves si_pid at 0, so this
    // returns with exited_ still false.
    if (waited < 0 || ended.si_pid != pid_) {
      return;
    }
    break;
  }
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done == pid_) {
    exited_ = true;
    wait_status_ = status;
  }
}

bool Session::pump(Milliseconds timeout) {
  if (master_ < 0 || end_of_output_) {
    return false;
  }
  pollfd ready = {master_, POLLIN, 0};
  const int count = poll(&ready, 1, static_cast<int>(timeout.count()));
  if (count < 0) {
    return errno == EINTR;
  }
  if (count == 0) {
    // Silence within the timeout is not the end, so callers must not take true to mean that
    // something was read.
    return true;
  }
  char buffer[4096];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got > 0) {
    received(std::string_view(buffer, static_cast<size_t>(got)));
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
    return true;
  }
  // EIO: every holder of the terminal's other side has closed it.
  end_of_output_ = true;
  return false;
}

std::optional<int> Session::wait_exit(Milliseconds timeout) {
  if (pid_ <= 0) {
    ADD_FAILURE() << "session: no program was started";
    return std::nullopt;
  }
  timeout = scaled_timeout(timeout);
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    reap(false);
    if (exited_) {
      // What it wrote before it ended is in the terminal already: read
      // until the terminal is closed or, while a child of its own still
      // holds it, until nothing more is there.
      while (!end_of_output_) {
        // pump also gives true when its time runs out, so the growth of the raw output is what
        // tells whether anything came.
        const size_t before = raw_output().size();
        if (!pump(Milliseconds(50)) || raw_output().size() == before) {
          break;
        }
      }
      break;
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      ADD_FAILURE() << "session: the program did not end within " << timeout.count() << " ms\n"
                    << describe();
      return std::nullopt;
    }
    // Reading goes on during the wait because the terminal's buffer is limited: a program with
    // more to write would block and never end. Once the output has ended pump returns at once, and
    // the short sleep keeps the loop from spinning.
    if (!pump(Milliseconds(20))) {
      // No more output can come; wait for the process itself.
      usleep(5000);
    }
  }
  if (WIFEXITED(wait_status_)) {
    return WEXITSTATUS(wait_status_);
  }
  ADD_FAILURE() << "session: the program was ended by signal " << WTERMSIG(wait_status_) << "\n"
                << describe();
  return std::nullopt;
}

}  // namespace session
