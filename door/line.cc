#include "door/line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "door/key_codes.h"
#include "door/kit_state.h"

namespace door_internal {

namespace {

// How long the rest of an escape sequence may take to arrive before a lone
// ESC counts as the Esc key. Telnet clients send a sequence in one packet.
constexpr int kEscapeWaitMilliseconds = 100;
// Output goes out at the key wait, as one write; only a screen larger than
// any of the game's is sent in parts.
constexpr size_t kFlushThreshold = 32768;
// How long output may make no progress on a socket before the caller counts
// as gone. A peer that vanished without closing the connection never says
// so, and TCP would hold a blocking write for a quarter of an hour; three
// minutes is what an idle caller gets too. At the exit step the rest of the
// output is not worth a long wait.
constexpr int64_t kStalledLineMilliseconds = 3 * 60 * 1000;
constexpr int64_t kStalledLineAtExitMilliseconds = 10 * 1000;

// The line whose writes make_writes_nonblocking switched, and its flags
// before; -1 while none is switched.
volatile sig_atomic_t nonblocking_fd = -1;
volatile sig_atomic_t blocking_flags = 0;

// Also called from signal handlers: fcntl is async-signal-safe.
void restore_blocking_writes() {
  const int fd = nonblocking_fd;
  if (fd >= 0) {
    fcntl(fd, F_SETFL, static_cast<int>(blocking_flags));
    nonblocking_fd = -1;
  }
}

bool same_terminal(int a, int b) {
  struct stat first, second;
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

// ---- terminal modes -------------------------------------------------------

void enter_raw_mode() {
  if (kit.raw) {
    return;
  }
  kit.saved_mode_count = 0;
  for (int fd : {kit.in_fd, kit.out_fd}) {
    if (!isatty(fd) || (kit.saved_mode_count == 1 && same_terminal(fd, kit.saved_modes[0].fd))) {
      continue;
    }
    SavedMode& saved = kit.saved_modes[kit.saved_mode_count];
    if (tcgetattr(fd, &saved.mode) != 0) {
      continue;
    }
    saved.fd = fd;
    ++kit.saved_mode_count;
    struct termios raw = saved.mode;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~OPOST;  // the kit sends its own CR after every LF
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSADRAIN, &raw);
  }
  kit.raw = true;
}

// Also called from the signal handler: tcsetattr is async-signal-safe.
void leave_raw_mode() {
  if (!kit.raw) {
    return;
  }
  for (int i = 0; i < kit.saved_mode_count; ++i) {
    // Waiting for the output to drain would wait for ever on a line that
    // takes nothing more.
    tcsetattr(kit.saved_modes[i].fd, kit.carrier_lost ? TCSANOW : TCSADRAIN,
              &kit.saved_modes[i].mode);
  }
  kit.raw = false;
}

// ---- output ----------------------------------------------------------------

void emit_local(std::string_view bytes) {
  if (kit.console) {
    kit.output.append(bytes);
  }
}

void lose_carrier() {
  kit.carrier_lost = true;
  kit.output.clear();
}

void end_if_carrier_lost() {
  if (kit.carrier_lost && !kit.exiting) {
    end_call(DoorEndReason::lost_carrier);
  }
}

void end_call(DoorEndReason reason) {
  void (*handler)(DoorEndReason) = kit.end_handler;
  kit.end_handler = nullptr;  // once, also should the handler reach a key wait
  if (handler != nullptr) {
    handler(reason);
  }
  std::exit(0);  // the exit step runs at exit
}

namespace {

// A terminal or a pipe whose reader stops reading would hold a blocking
// write for ever, and a hang-up signal would not end it (the handler
// restarts system calls). So the kit's own writes to them are non-blocking:
// the line is switched for the length of one write_line and back at once,
// and also by the signal handlers that end the program in between, since the
// mode belongs to the open file, which the BBS, the shell that started the
// door and the external programs share. A socket needs no switch: each send
// alone does not wait.
//
// Better still is a description of our own: the line opened once more
// through /proc, non-blocking from the start, so nothing that others share
// is ever switched (and a killed node leaves nothing switched behind).
// Where that cannot be had, each write switches the shared one as above.
int own_line_fd = -1;
int own_line_for = -1;  // the kit.out_fd it was opened for

bool same_file(int a, int b) {
  struct stat first, second;
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino && first.st_rdev == second.st_rdev;
}

int own_nonblocking_line() {
  if (own_line_for == kit.out_fd) {
    return own_line_fd;
  }
  if (own_line_fd >= 0) {
    ::close(own_line_fd);
  }
  own_line_for = kit.out_fd;
  const std::string path = "/proc/self/fd/" + std::to_string(kit.out_fd);
  own_line_fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (own_line_fd >= 0 && !same_file(own_line_fd, kit.out_fd)) {
    ::close(own_line_fd);
    own_line_fd = -1;
  }
  return own_line_fd;
}

void make_writes_nonblocking() {
  const int flags = fcntl(kit.out_fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0 &&
      fcntl(kit.out_fd, F_SETFL, flags | O_NONBLOCK) == 0) {
    blocking_flags = flags;
    nonblocking_fd = kit.out_fd;
  }
}

void write_line(const std::string& bytes) {
  const char* data = bytes.data();
  size_t size = bytes.size();
  int64_t last_progress = now_milliseconds();
  int out_fd = kit.out_fd;
  if (!kit.socket) {
    const int own = own_nonblocking_line();
    if (own >= 0) {
      out_fd = own;
    } else {
      make_writes_nonblocking();
    }
  }
  while (size > 0) {
    const ssize_t written = kit.socket ? ::send(out_fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL)
                                       : ::write(out_fd, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<size_t>(written);
      last_progress = now_milliseconds();
      continue;
    }
    if (written < 0 && errno == EINTR) {
      continue;  // the signal is handled at the next wait
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int64_t allowed =
          kit.exiting ? kStalledLineAtExitMilliseconds : kStalledLineMilliseconds;
      const int64_t stalled = now_milliseconds() - last_progress;
      if (stalled >= allowed || pending_signal != 0) {
        // Nothing gets through, or the door is being stopped or hung up.
        lose_carrier();
        break;
      }
      struct pollfd ready = {out_fd, POLLOUT, 0};
      poll(&ready, 1, static_cast<int>(std::min<int64_t>(1000, allowed - stalled)));
      continue;
    }
    // EPIPE, EIO, a reset connection: the caller is gone.
    lose_carrier();
    break;
  }
  restore_blocking_writes();
}

}  // namespace

void want_colour(int foreground, int background) {
  if (!kit.caller.ansi || foreground < 0 || foreground > 15 || background < 0 || background > 15) {
    return;
  }
  kit.wanted_attribute = background << 4 | foreground;
}

void send_wanted_colour() {
  if (kit.wanted_attribute < 0) {
    return;
  }
  const int wanted = kit.wanted_attribute;
  kit.wanted_attribute = -1;
  // A rendition beyond the colours (a sysop's file may send one raw) is
  // taken away by the full form, as every colour change did once.
  const bool known = kit.colour_known && !kit.screen.other_rendition();
  const ColourChange change = colour_change(known ? kit.screen.attribute() : -1, wanted);
  kit.colour_known = true;
  kit.output.append(change.text());
  kit.screen.take_colour(change);
}

namespace {

// The bytes of a write change places with the empty buffer of the write
// before, so that neither buffer has to grow again at every key. Made
// before main, so it outlasts the exit step's last flush (run at exit).
std::string sending;

}  // namespace

void flush_output() {
  send_wanted_colour();
  if (kit.output.empty() && kit.telnet_commands.empty()) {
    return;
  }
  if (kit.carrier_lost || !kit.line_open) {
    kit.output.clear();
    kit.telnet_commands.clear();
    return;
  }
  std::string& bytes = sending;
  bytes.clear();
  bytes.swap(kit.output);
  if (kit.console) {
    // A form feed clears a PC screen but not a terminal's.
    std::string local;
    local.reserve(bytes.size());
    for (char c : bytes) {
      if (c == '\f') {
        local += "\033[2J\033[H";
        kit.status_drawn.clear();
      } else {
        local.push_back(c);
      }
    }
    bytes = kit.utf8 ? cp437_to_utf8(local) : cp437_for_8bit_terminal(local);
  } else if (kit.telnet) {
    // A screen seldom holds a 0xFF byte: most go out as they are.
    if (bytes.find('\xFF') != std::string::npos) {
      bytes = telnet_escape_output(bytes);
    }
    if (!kit.telnet_commands.empty()) {
      bytes.insert(0, kit.telnet_commands);
      kit.telnet_commands.clear();
    }
  }
  write_line(bytes);
  bytes.clear();
}

void offer_telnet_options() {
  if (kit.telnet && !kit.carrier_lost) {
    // Ahead of the first screen, in the same write.
    kit.telnet_commands = kit.telnet_filter.opening_offer();
  }
}

void emit(std::string_view bytes) {
  send_wanted_colour();
  kit.output.append(bytes);
  kit.screen.feed(bytes);
  if (kit.output.size() >= kFlushThreshold) {
    flush_output();
  }
}

// ---- signals and the exit step ---------------------------------------------

namespace {

void on_signal(int signal_number) {
  if (pending_signal != 0) {
    // A second signal before the first was handled: the program is stuck
    // somewhere, so only the terminal is put right.
    restore_blocking_writes();
    leave_raw_mode();
    _exit(128 + signal_number);
  }
  pending_signal = signal_number;
  const int saved_errno = errno;
  const char wake = 0;
  if (signal_pipe[1] >= 0 && ::write(signal_pipe[1], &wake, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = saved_errno;
}

struct sigaction fatal_signal_actions[NSIG];

// A crash must not leave the sysop's terminal without echo: the terminal is
// put right, then the signal does what it did before (a core file, the
// sanitizers' report, the shell's message).
void on_fatal_signal(int signal_number, siginfo_t* info, void*) {
  restore_blocking_writes();
  leave_raw_mode();
  sigaction(signal_number, &fatal_signal_actions[signal_number], nullptr);
  if (info == nullptr || info->si_code <= 0) {
    raise(signal_number);  // sent by kill or abort: send it again
  }
  // A fault of the program itself happens again when the handler returns,
  // now reaching the earlier handler with its true context.
}

}  // namespace

void install_signal_handlers() {
  if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    signal_pipe[0] = signal_pipe[1] = -1;  // the waits still wake within a minute
  }
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  // Restarted system calls keep the game's file operations whole; poll and
  // nanosleep, where the kit waits, return early all the same.
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) {
    sigaction(signal_number, &action, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);  // a closed line shows as EPIPE instead
  struct sigaction fatal;
  std::memset(&fatal, 0, sizeof fatal);
  fatal.sa_sigaction = on_fatal_signal;
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = SA_SIGINFO | SA_NODEFER;
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    sigaction(signal_number, &fatal, &fatal_signal_actions[signal_number]);
  }
}

void sleep_milliseconds(int64_t milliseconds) {
  kit.line_empty_micros = 0;  // keys typed during the pause are looked for
  struct timespec wait = {static_cast<time_t>(milliseconds / 1000),
                          static_cast<long>(milliseconds % 1000) * 1000000};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    if (!kit.exiting) {
      handle_pending_signal();
    }
  }
}

void exit_step() {
  if (kit.exiting || !kit.line_open) {
    return;
  }
  kit.exiting = true;
  if (kit.initialised) {
    want_colour(7, 0);
    flush_output();
    sleep_milliseconds(1000);
  }
  flush_output();
  // The line itself stays open: the caller goes back to the BBS.
  leave_raw_mode();
  if (kit.console && !kit.carrier_lost && isatty(kit.out_fd)) {
    static const char kClearLocal[] = "\033[r\033[0m\033[2J\033[H";
    write_line(std::string(kClearLocal, sizeof kClearLocal - 1));
  }
}

void handle_pending_signal() {
  const int signal_number = pending_signal;
  if (signal_number == 0 || kit.exiting) {
    return;
  }
  pending_signal = 0;
  if (signal_number == SIGHUP) {
    lose_carrier();  // the line hung up; the call ends at the next read of it
    return;
  }
  // Stopped from outside: the exit step, then the signal's own end, so
  // whoever sent it sees the program ended by it.
  exit_step();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
  _exit(128 + signal_number);
}

// ---- input -------------------------------------------------------------------

// Only once door_init is done: the local logon's name prompt belongs to the
// console, not to a program waiting for a key.
bool is_sysop_key(int key) {
  if (!kit.console || !kit.initialised) {
    return false;
  }
  return key == door_key_f6 || key == door_key_f7 || key == door_key_f9 || key == door_key_f10 ||
         key == door_key_alt_d || key == door_key_home;
}

namespace {

void take_bytes(const uint8_t* bytes, size_t size) {
  kit.parsed.clear();
  for (size_t i = 0; i < size; ++i) {
    int byte = bytes[i];
    if (kit.telnet) {
      byte = kit.telnet_filter.feed(static_cast<uint8_t>(byte));
      if (byte < 0) {
        continue;
      }
    }
    if (kit.console && kit.utf8) {
      byte = kit.utf8_input.feed(static_cast<uint8_t>(byte));
      if (byte < 0) {
        continue;
      }
    }
    kit.parser.feed(static_cast<uint8_t>(byte), kit.parsed);
  }
  for (int key : kit.parsed) {
    kit.keys.push_back(key);
  }
  if (kit.telnet && !kit.carrier_lost) {
    const std::string replies = kit.telnet_filter.take_replies();
    if (!replies.empty()) {
      write_line(replies);
    }
  }
}

// `quiet_for` is how long the read before waited without a byte arriving:
// a clock that stands still (or is set back) must not hold a lone ESC for
// ever.
void finish_lone_escape(int64_t quiet_for) {
  if (kit.parser.pending() &&
      std::max(quiet_for, now_milliseconds() - kit.last_byte_milliseconds) >=
          kEscapeWaitMilliseconds) {
    kit.parsed.clear();
    kit.parser.timeout(kit.parsed);
    for (int key : kit.parsed) {
      kit.keys.push_back(key);
    }
  }
}

// Takes at most `most` bytes from the line and gives their number; end of
// file or an error on the line is the carrier gone.
size_t take_input(size_t most) {
  uint8_t bytes[512];
  const size_t asked = std::min(most, sizeof bytes);
  const ssize_t got = ::read(kit.in_fd, bytes, asked);
  if (got > 0) {
    kit.last_byte_milliseconds = now_milliseconds();
    kit.line_empty_micros =
        kit.line_gives_bytes && static_cast<size_t>(got) < asked ? monotonic_micros() : 0;
    take_bytes(bytes, static_cast<size_t>(got));
    return static_cast<size_t>(got);
  }
  if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    lose_carrier();
  } else if (errno == EINTR) {
    handle_pending_signal();
  }
  return 0;
}

// How long a line found empty counts as empty still. A key that arrives
// within it is one that a look at the line would have missed as narrowly,
// had it come just after the look; a pause or a slow step lasts longer, and
// the keys typed meanwhile are looked for.
constexpr int64_t kEmptyLineMicros = 2000;

// Whether the line was found empty a moment ago, with no pause since.
bool line_empty_just_now() {
  return kit.line_empty_micros != 0 &&
         monotonic_micros() - kit.line_empty_micros < kEmptyLineMicros;
}

}  // namespace

void read_input(int timeout) {
  // A full queue reads nothing more: the caller waits in the line. (One byte
  // completes at most two keys, so the queue never reaches its capacity.)
  const size_t room =
      kit.keys.size() < KeyQueue::kReadKeysBelow ? KeyQueue::kReadKeysBelow - kit.keys.size() : 0;
  struct pollfd ready[2] = {{room > 0 ? kit.in_fd : -1, POLLIN, 0}, {signal_pipe[0], POLLIN, 0}};
  const int result = poll(ready, signal_pipe[0] >= 0 ? 2 : 1, timeout);
  if (result < 0) {
    if (errno == EINTR) {
      handle_pending_signal();
    }
    return;
  }
  if (signal_pipe[0] >= 0 && ready[1].revents != 0) {
    char wakes[16];
    while (::read(signal_pipe[0], wakes, sizeof wakes) > 0) {
    }
    handle_pending_signal();
  }
  if (ready[0].revents != 0) {
    take_input(room);
  } else if (room > 0 && kit.line_gives_bytes) {
    kit.line_empty_micros = monotonic_micros();  // the look found nothing
  }
  finish_lone_escape(result == 0 ? timeout : 0);
}

bool discard_typeahead(int watched) {
  bool seen = false;
  const auto keep_sysop_keys = [watched, &seen](int key) {
    seen = seen || key == watched;
    return is_sysop_key(key);
  };
  kit.keys.keep_only(keep_sysop_keys);
  // The key just read (a menu's key, the display's key) took all the line
  // had: nothing to ask the line again for.
  if (line_empty_just_now()) {
    return seen;
  }
  // What the line holds at this moment, and no more: a caller who keeps
  // typing is not waited for. The bound only guards against a line that
  // claims more than any buffer holds.
  constexpr size_t kMostDiscarded = 1 << 20;
  int waiting = 0;
  if (ioctl(kit.in_fd, FIONREAD, &waiting) != 0 || waiting < 0) {
    waiting = 0;
  }
  size_t left = std::min(static_cast<size_t>(waiting), kMostDiscarded);
  while (left > 0 && !kit.carrier_lost) {
    struct pollfd ready = {kit.in_fd, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0) {
      break;
    }
    const size_t taken = take_input(std::min(left, KeyQueue::kReadKeysBelow));
    if (taken == 0) {
      break;
    }
    kit.keys.keep_only(keep_sysop_keys);
    left -= taken;
  }
  return seen;
}

void wait_for_input(int timeout) {
  if (kit.parser.pending()) {
    const int64_t rest = kit.last_byte_milliseconds + kEscapeWaitMilliseconds - now_milliseconds();
    const int escape_wait = static_cast<int>(std::max<int64_t>(1, rest));
    timeout = timeout < 0 ? escape_wait : std::min(timeout, escape_wait);
  }
  // Output goes out only here, when no key is there: keys typed ahead
  // add their echo to this one write.
  flush_output();
  if (kit.carrier_lost) {
    return;  // the write found nobody; the call ends at the caller's next check
  }
  read_input(timeout);
}

int next_key() {
  while (true) {
    handle_pending_signal();
    end_if_carrier_lost();
    if (!kit.keys.empty()) {
      const int key = kit.keys.front();
      kit.keys.pop_front();
      return key;
    }
    wait_for_input(-1);
  }
}

bool is_printable(int key) {
  return key >= 32 && key <= 254 && key != 127;
}

}  // namespace door_internal
