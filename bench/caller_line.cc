/*
 * Runs a program with one end of a local socket pair as its descriptor 3 and keeps the other end,
 * to type into it and read what it draws. read_some() drains the socket into two stores: received_
 * keeps the raw bytes with their counts, and text_ gets them through strip(), without escape
 * sequences or telnet commands. wait_for() searches and consumes only text_, and take_received()
 * empties only received_, so neither disturbs the other. A start comes first; afterwards
 * hang_up_and_wait() or the destructor waits for the process.
 */
#include "bench/caller_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "tests/drop_file_builders.h"

namespace bench {

CallerLine::~CallerLine() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fd_ >= 0) {
    close(fd_);
  }
}

bool CallerLine::start(const std::string& directory, const std::vector<std::string>& command,
                       bool stream) {
  int pair[2];
  // Close-on-exec keeps both ends out of the started program except for the copy on 3. Were the
  // caller's end inherited, closing it here would not reach the door as a hang-up.
  if (socketpair(AF_UNIX, (stream ? SOCK_STREAM : SOCK_SEQPACKET) | SOCK_CLOEXEC, 0, pair) != 0) {
    return false;
  }
  // Room for a whole screen in one packet.
  const int buffer = 1 << 20;
  setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  const pid_t pid = fork();
  if (pid < 0) {
    close(pair[0]);
    close(pair[1]);
    return false;
  }
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) {
      _exit(127);
    }
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(pair[1], 3);  // dup2 clears close-on-exec on the copy
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
      arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    _exit(127);
  }
  close(pair[1]);
  fd_ = pair[0];
  pid_ = pid;
  return true;
}

bool CallerLine::start_node(const std::string& voidrake, const std::string& game, int node,
                            const std::string& caller_name, bool stream) {
  const std::string drop = game + "/node" + std::to_string(node);
  // A directory left by an earlier start of the same node will do: the files below are
  // overwritten.
  mkdir(drop.c_str(), 0755);
  session::Door32Sys door32;
  door32.comm_type = 2;
  door32.handle = 3;
  door32.name = caller_name;
  door32.minutes = 60;
  door32.emulation = 1;
  door32.node = node;
  std::ofstream(drop + "/DOOR32.SYS", std::ios::binary) << session::door32_sys(door32);
  const std::string config = "node" + std::to_string(node) + ".cfg";
  std::ofstream(game + "/" + config, std::ios::binary) << session::door_config("DOOR32", drop);
  return start(game, {voidrake, config}, stream);
}

void CallerLine::type(std::string_view keys) {
  if (send(fd_, keys.data(), keys.size(), MSG_NOSIGNAL) < 0) {
    // The door has gone; the next wait says so.
  }
}

// state_ outlives the call, so a sequence may be split between packets: "ESC[1;3" and then "3mA"
// add only the A. Control characters other than the line feed are dropped.
void CallerLine::strip(std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::text:
        if (byte == 27) {
          state_ = State::escape;
        } else if (byte == 0xFF) {
          state_ = State::telnet;
          telnet_left_ = 2;
        } else if (byte == '\n' || byte >= 32) {
          text_.push_back(c);
        }
        break;
      case State::escape:
        state_ = byte == '[' ? State::csi : State::text;
        break;
      case State::csi:
        if (byte >= 0x40 && byte <= 0x7E) {
          state_ = State::text;
        }
        break;
      case State::telnet:
        if (byte == 0xFF && telnet_left_ == 2) {
          text_.push_back(c);  // a doubled 0xFF is the character itself
          state_ = State::text;
        } else if (--telnet_left_ == 0) {
          state_ = State::text;
        }
        break;
    }
  }
}

// False means the door has gone and this call read nothing; a timeout still gives true. When a
// goodbye and the close arrive together, this call returns true for the bytes and the next one
// returns false.
bool CallerLine::read_some(int timeout_milliseconds) {
  struct pollfd ready = {fd_, POLLIN, 0};
  if (poll(&ready, 1, timeout_milliseconds) <= 0) {
    return true;
  }
  bool any = false;
  char packet[1 << 16];
  for (;;) {
    const ssize_t got = recv(fd_, packet, sizeof packet, MSG_DONTWAIT);
    if (got > 0) {
      ++received_.packets;
      received_.bytes += static_cast<size_t>(got);
      received_.raw.append(packet, static_cast<size_t>(got));
      strip(std::string_view(packet, static_cast<size_t>(got)));
      any = true;
      continue;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      return any;  // the door has gone; the next read says so
    }
    return true;
  }
}

bool CallerLine::wait_for(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Text already held is searched first, so a zero timeout checks it without touching the
    // socket.
    const size_t found = text_.find(text);
    if (found != std::string::npos) {
      text_.erase(0, found + text.size());
      return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || !read_some(static_cast<int>(left))) {
      return false;
    }
  }
}

void CallerLine::settle(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || !read_some(static_cast<int>(left))) {
      return;
    }
  }
}

CallerLine::Received CallerLine::take_received() {
  Received taken = std::move(received_);
  // Moving leaves the two counts as they were, so without this reset the next take would count
  // them again.
  received_ = Received();
  return taken;
}

void CallerLine::hang_up() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

bool CallerLine::hang_up_and_wait(struct rusage& usage) {
  // Must come before the wait, or a program sitting in a read for its next key might never end.
  // pid_ is cleared below even when wait4() fails, so the destructor does not signal a number that
  // may by then belong to another process.
  hang_up();
  if (pid_ <= 0) {
    return false;
  }
  int status = 0;
  const pid_t ended = wait4(pid_, &status, 0, &usage);
  pid_ = -1;
  return ended > 0;
}

}  // namespace bench
