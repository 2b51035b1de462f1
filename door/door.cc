// The door kit's run time: the caller's line, the local console, the key wait
// with its limits, the sysop's keys and the exit step.
//
// A caller is in one of three places. A LOCAL logon (or a drop file that says
// local) has the terminal on standard input/output as its screen and keyboard;
// that terminal is the local console, with the status line, the sysop's keys
// and UTF-8 glyphs. A remote caller of a classic drop file is on standard
// input/output, which the BBS connects to the caller's session. A DOOR32.SYS
// caller is on the descriptor that the BBS hands down, a telnet socket or a
// serial line. A remote caller gets the CP437 bytes as they are.
#include "door/door.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "door/cp437.h"
#include "door/drop_files.h"
#include "door/key_parser.h"
#include "door/screen_model.h"
#include "door/status_line.h"
#include "door/telnet.h"
#include "records/locked_file.h"
#include "records/text_files.h"

std::string door_user_name;
std::string door_user_alias;
std::string door_bbs_name;
std::string door_sysop_name;
std::string door_program_name;
std::string door_location;
std::string door_phone;
bool door_ansi = false;
bool door_fossil = false;
bool door_error_correcting = false;
bool door_local = false;
int door_security_level = 0;
int door_minutes_allowed = 0;
int door_node = 1;
int door_com_port = 0;
int door_irq = 0;
int32_t door_connect_speed = 0;
int32_t door_locked_speed = 0;

namespace {

constexpr int kIdleStepMilliseconds = 60 * 1000;
constexpr int kIdleStepsAllowed = 3;
// How long the rest of an escape sequence may take to arrive before a lone
// ESC counts as the Esc key. Telnet clients send a sequence in one packet.
constexpr int kEscapeWaitMilliseconds = 100;
constexpr size_t kFlushThreshold = 8192;
// How long output may make no progress on a socket before the caller counts
// as gone. A peer that vanished without closing the connection never says
// so, and TCP would hold a blocking write for a quarter of an hour; three
// minutes is what an idle caller gets too. At the exit step the rest of the
// output is not worth a long wait.
constexpr int64_t kStalledLineMilliseconds = 3 * 60 * 1000;
constexpr int64_t kStalledLineAtExitMilliseconds = 10 * 1000;
constexpr int kLocalNameSize = 36;
constexpr int kShowFilePage = 22;
constexpr int kStatusRow = 24;
constexpr int kLocalRows = 23;  // rows 24 and 25 hold the status line
constexpr uint8_t kEscape = 27;

struct SavedMode {
  int fd = -1;
  struct termios mode;
};

struct Kit {
  bool line_open = false;    // door_init has set up the input and output
  bool initialised = false;  // door_init has finished
  bool console = false;      // the caller is on the local terminal
  bool telnet = false;
  bool socket = false;  // the caller's line is a socket: sends never block
  int in_fd = 0;
  int out_fd = 1;
  bool utf8 = false;  // the local terminal takes UTF-8
  bool status_shown = false;
  bool key_view = false;
  int status_time_on = -1;
  std::string status_drawn;  // what the status line shows now; empty after a clear
  std::string output;
  ScreenModel screen;
  KeyParser parser;
  TelnetInputFilter telnet_filter;
  Utf8ToCp437 utf8_input;
  std::deque<int> keys;
  int64_t start_milliseconds = 0;
  int64_t last_byte_milliseconds = 0;
  bool carrier_lost = false;
  bool exiting = false;
  bool in_chat = false;
  std::string config_path;  // absolute, for external programs
  SavedMode saved_modes[2];
  int saved_mode_count = 0;
  bool raw = false;
};

Kit kit;
volatile sig_atomic_t pending_signal = 0;
// The signal handler writes a byte here, so a signal that arrives just
// before the key wait's poll still wakes it.
int signal_pipe[2] = {-1, -1};

int64_t now_milliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool locale_is_utf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getenv(name);
    if (value == nullptr || *value == '\0') {
      continue;
    }
    return strcasestr(value, "UTF-8") != nullptr || strcasestr(value, "utf8") != nullptr;
  }
  return false;
}

std::string upper_case(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

void write_all_raw(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

// A start-up error: the message on standard error (the local console), exit
// code 1. Nothing has reached the caller yet.
[[noreturn]] __attribute__((format(printf, 1, 2))) void init_error(const char* format, ...) {
  char message[1024];
  va_list values;
  va_start(values, format);
  std::vsnprintf(message, sizeof message, format, values);
  va_end(values);
  const std::string text = locale_is_utf8() ? cp437_to_utf8(message) : std::string(message);
  write_all_raw(STDERR_FILENO, text.data(), text.size());
  std::exit(1);
}

// ---- terminal modes -------------------------------------------------------

bool same_terminal(int a, int b) {
  struct stat first, second;
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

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
    tcsetattr(kit.saved_modes[i].fd, TCSADRAIN, &kit.saved_modes[i].mode);
  }
  kit.raw = false;
}

// ---- output ----------------------------------------------------------------

void handle_pending_signal();

// Sent to the caller and recorded in the screen model.
void emit(std::string_view bytes);

// Bytes for the local terminal only (status line, scroll region): not part
// of the caller's screen.
void emit_local(std::string_view bytes) {
  if (kit.console) {
    kit.output.append(bytes);
  }
}

// The caller is gone: output from now on goes nowhere. The call ends at the
// next read of the line (end_if_carrier_lost), not in the middle of whatever
// the program is doing while it prints, so a step that writes records (the
// maintenance, a fight's outcome) is finished first.
void lose_carrier() {
  kit.carrier_lost = true;
  kit.output.clear();
}

void end_if_carrier_lost() {
  if (kit.carrier_lost && !kit.exiting) {
    door_exit(0);
  }
}

void write_line(const std::string& bytes) {
  const char* data = bytes.data();
  size_t size = bytes.size();
  int64_t last_progress = now_milliseconds();
  while (size > 0) {
    // A socket is never switched to non-blocking mode, since the BBS and the
    // external programs share it; each send alone does not wait.
    const ssize_t written = kit.socket ? ::send(kit.out_fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL)
                                       : ::write(kit.out_fd, data, size);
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
        return;
      }
      struct pollfd ready = {kit.out_fd, POLLOUT, 0};
      poll(&ready, 1, static_cast<int>(std::min<int64_t>(1000, allowed - stalled)));
      continue;
    }
    // EPIPE, EIO, a reset connection: the caller is gone.
    lose_carrier();
    return;
  }
}

void flush_output() {
  if (kit.output.empty()) {
    return;
  }
  if (kit.carrier_lost || !kit.line_open) {
    kit.output.clear();
    return;
  }
  std::string bytes;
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
    bytes = kit.utf8 ? cp437_to_utf8(local) : local;
  } else if (kit.telnet) {
    bytes = telnet_escape_output(bytes);
  }
  write_line(bytes);
}

void emit(std::string_view bytes) {
  kit.output.append(bytes);
  kit.screen.feed(bytes);
  if (kit.output.size() >= kFlushThreshold) {
    flush_output();
  }
}

// ---- status line -------------------------------------------------------------

void draw_status_line() {
  if (!kit.status_shown) {
    return;
  }
  StatusLineFields fields;
  fields.user_name = door_user_name;
  fields.program_name = door_program_name;
  fields.security_level = door_security_level;
  fields.connect_speed = door_connect_speed;
  fields.fossil = door_fossil;
  fields.time_on = door_time_on();
  fields.time_left = door_time_left();
  kit.status_time_on = fields.time_on;
  const auto rows = status_line_rows(fields, kit.key_view);
  // Redrawn at every key wait, but sent only when it changed, so that typing
  // a line does not repaint it after every key.
  if (rows[0] + rows[1] == kit.status_drawn) {
    return;
  }
  kit.status_drawn = rows[0] + rows[1];
  std::string bytes = "\0337";
  bytes += "\033[24;1H\033[0;30;47m" + rows[0];
  bytes += "\033[25;1H" + rows[1];
  bytes += "\0338";
  emit_local(bytes);
}

// ---- signals and the exit step ---------------------------------------------

void on_signal(int signal_number) {
  if (pending_signal != 0) {
    // A second signal before the first was handled: the program is stuck
    // somewhere, so only the terminal is put right.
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
  leave_raw_mode();
  sigaction(signal_number, &fatal_signal_actions[signal_number], nullptr);
  if (info == nullptr || info->si_code <= 0) {
    raise(signal_number);  // sent by kill or abort: send it again
  }
  // A fault of the program itself happens again when the handler returns,
  // now reaching the earlier handler with its true context.
}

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
    door_set_color(7, 0);
    flush_output();
    sleep_milliseconds(1000);
  }
  flush_output();
  // The line itself stays open: the caller goes back to the BBS.
  leave_raw_mode();
  if (kit.console && !kit.carrier_lost && isatty(kit.out_fd)) {
    static const char kClearLocal[] = "\033[r\033[0m\033[2J\033[H";
    write_all_raw(kit.out_fd, kClearLocal, sizeof kClearLocal - 1);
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

void take_bytes(const uint8_t* bytes, size_t size) {
  std::vector<int> keys;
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
    kit.parser.feed(static_cast<uint8_t>(byte), keys);
  }
  kit.keys.insert(kit.keys.end(), keys.begin(), keys.end());
}

void finish_lone_escape() {
  if (kit.parser.pending() &&
      now_milliseconds() - kit.last_byte_milliseconds >= kEscapeWaitMilliseconds) {
    std::vector<int> keys;
    kit.parser.timeout(keys);
    kit.keys.insert(kit.keys.end(), keys.begin(), keys.end());
  }
}

// Waits up to `timeout` milliseconds (-1: no limit) for input and takes what
// came. End of file or an error on the line is the carrier gone.
void read_input(int timeout) {
  struct pollfd ready[2] = {{kit.in_fd, POLLIN, 0}, {signal_pipe[0], POLLIN, 0}};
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
    uint8_t bytes[512];
    const ssize_t got = ::read(kit.in_fd, bytes, sizeof bytes);
    if (got > 0) {
      kit.last_byte_milliseconds = now_milliseconds();
      take_bytes(bytes, static_cast<size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      lose_carrier();
    } else if (errno == EINTR) {
      handle_pending_signal();
    }
  }
  finish_lone_escape();
}

[[noreturn]] void end_with_message(const char* message) {
  door_set_color(14, 0);
  door_puts(message);
  door_sleep(1);
  door_exit(0);
}

void handle_sysop_key(int key);

// The one key wait. With `limits`, the idle minutes and the time limit end
// the call and the sysop's keys are handled here; without (a chat), every key
// comes back.
int wait_for_key(bool limits) {
  // The local logon's name prompt is read before the call has begun: no
  // limits count there yet.
  limits = limits && kit.initialised;
  const int64_t wait_began = now_milliseconds();
  int64_t last_step = wait_began;
  int idle_steps = 0;
  while (true) {
    handle_pending_signal();
    end_if_carrier_lost();
    if (!kit.keys.empty()) {
      const int key = kit.keys.front();
      kit.keys.pop_front();
      if (limits && is_sysop_key(key)) {
        handle_sysop_key(key);
        // The sysop was busy at the keyboard: the caller's idle count starts
        // afresh.
        last_step = now_milliseconds();
        idle_steps = 0;
        continue;
      }
      return key;
    }
    int timeout = -1;
    if (limits) {
      const int64_t now = now_milliseconds();
      if (now - last_step > kIdleStepMilliseconds) {
        last_step = now;
        draw_status_line();
        if (++idle_steps >= kIdleStepsAllowed) {
          end_with_message("\nKeyboard input time has expired!\n");
        }
      }
      if (door_time_left() < 1) {
        end_with_message("\nSorry, your time has expired!\n");
      }
      if (kit.status_shown && door_time_on() != kit.status_time_on) {
        draw_status_line();
      }
      // Wake for whichever comes first: the next idle step, the end of the
      // time allowed, or the next minute of the status line's clock.
      const int64_t elapsed = std::max<int64_t>(0, now - kit.start_milliseconds);
      int64_t next = last_step + kIdleStepMilliseconds + 1 - now;
      const int64_t allowed = static_cast<int64_t>(door_minutes_allowed) * 60000;
      if (allowed > elapsed) {
        next = std::min(next, allowed - elapsed);
      }
      next = std::min(next, (elapsed / 60000 + 1) * 60000 - elapsed);
      timeout = static_cast<int>(std::clamp<int64_t>(next, 1, kIdleStepMilliseconds));
    }
    if (kit.parser.pending()) {
      const int64_t rest =
          kit.last_byte_milliseconds + kEscapeWaitMilliseconds - now_milliseconds();
      const int escape_wait = static_cast<int>(std::max<int64_t>(1, rest));
      timeout = timeout < 0 ? escape_wait : std::min(timeout, escape_wait);
    }
    flush_output();
    read_input(timeout);
  }
}

bool is_printable(int key) {
  return key >= 32 && key <= 254 && key != 127;
}

// ---- sysop keys ----------------------------------------------------------------

// Runs a program with the caller's line as standard input and output and
// waits for it. -1 when it could not be started.
int run_child(const char* path, const std::vector<std::string>& arguments) {
  flush_output();
  end_if_carrier_lost();  // no program is started for a caller who is gone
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
    const char* path_now = getenv("PATH");
    std::string search = game_directory + ":" +
                         (path_now != nullptr && *path_now != '\0' ? path_now : "/usr/bin:/bin");
    setenv("PATH", search.c_str(), 1);
    setenv("VOIDRAKE_DOOR_CONFIG", kit.config_path.c_str(), 1);
    setenv("VOIDRAKE_LOCAL", door_local ? "1" : "0", 1);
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

void restore_screen(const ScreenModel& saved) {
  kit.screen = saved;
  emit_local(saved.redraw(door_ansi));
  kit.status_drawn.clear();
  draw_status_line();
}

void chat() {
  kit.in_chat = true;
  if (!door_ansi) {
    door_puts("\nChat mode entered..........\n");
    while (true) {
      const int key = wait_for_key(false);
      if (key == kEscape) {
        break;
      }
      if (key == '\r') {
        door_putch('\n');
      } else if (key == 8 || key == 127) {
        door_puts("\b \b");
      } else if (is_printable(key)) {
        door_putch(static_cast<char>(key));
      }
    }
    door_puts("\nChat mode ended..........\n");
    kit.in_chat = false;
    return;
  }
  const ScreenModel saved = kit.screen;
  // The sysop writes above the divider; what is typed shows at once.
  constexpr int kDividerRow = 12;
  door_set_color(7, 0);
  door_clear_screen();
  door_goto_xy(1, kDividerRow);
  door_set_color(15, 1);
  std::string divider(ScreenModel::kColumns, static_cast<char>(0xCD));
  const std::string title = "[ Chat Mode ]";
  divider.replace(ScreenModel::kColumns / 2 - title.size() / 2, title.size(), title);
  emit(divider);
  door_set_color(14, 0);
  door_goto_xy(1, 1);
  int row = 1;
  auto next_row = [&row]() {
    if (++row >= kDividerRow) {
      for (int clear = 1; clear < kDividerRow; ++clear) {
        door_goto_xy(1, clear);
        emit("\033[K");
      }
      row = 1;
    }
    door_goto_xy(1, row);
  };
  while (true) {
    const int key = wait_for_key(false);
    if (key == kEscape) {
      break;
    }
    int column = 0, current_row = 0;
    door_get_xy(column, current_row);
    if (key == '\r') {
      next_row();
    } else if ((key == 8 || key == 127) && column > 1) {
      emit("\b \b");
    } else if (is_printable(key)) {
      if (column >= ScreenModel::kColumns) {
        next_row();
      }
      door_putch(static_cast<char>(key));
    }
  }
  restore_screen(saved);
  kit.in_chat = false;
}

void drop_to_shell() {
  door_set_color(14, 0);
  door_puts("\nYour sysop has dropped to DOS.....\n");
  const ScreenModel saved = kit.screen;
  emit_local("\033[r\033[0m\033[2J\033[H");
  emit_local("Type EXIT to return to the door.....\r\n");
  char here[PATH_MAX];
  const bool have_directory = getcwd(here, sizeof here) != nullptr;
  const char* shell = getenv("SHELL");
  const std::string program = shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
  run_child(program.c_str(), {program});
  if (have_directory && chdir(here) != 0) {
    // The game directory went away under the shell; the game's own file
    // checks report what is missing.
  }
  emit_local("\033[1;23r");
  restore_screen(saved);
}

void handle_sysop_key(int key) {
  if (key == door_key_f6) {
    door_minutes_allowed -= 5;
    draw_status_line();
  } else if (key == door_key_f7) {
    door_minutes_allowed += 5;
    draw_status_line();
  } else if (key == door_key_f9) {
    door_exit(0);
  } else if (key == door_key_f10) {
    if (!kit.in_chat) {
      chat();
    }
  } else if (key == door_key_alt_d) {
    drop_to_shell();
  } else if (key == door_key_home) {
    kit.key_view = !kit.key_view;
    draw_status_line();
  }
}

// ---- door_init's parts ------------------------------------------------------------

void open_line(int in_fd, int out_fd, bool console, bool telnet) {
  kit.in_fd = in_fd;
  kit.out_fd = out_fd;
  kit.console = console;
  kit.telnet = telnet;
  struct stat line;
  kit.socket = fstat(out_fd, &line) == 0 && S_ISSOCK(line.st_mode);
  kit.utf8 = console && locale_is_utf8();
  kit.start_milliseconds = now_milliseconds();
  kit.line_open = true;
  install_signal_handlers();
  std::atexit(exit_step);
  enter_raw_mode();
}

// The directory entry whose name matches `name` in any letter case; an
// exact match wins. Empty when there is none.
std::string find_any_case(const std::string& directory, const char* name) {
  if (file_exists(directory + name)) {
    return directory + name;
  }
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) {
    return std::string();
  }
  std::string found;
  while (const struct dirent* entry = readdir(listing)) {
    if (strcasecmp(entry->d_name, name) == 0) {
      found = directory + entry->d_name;
      break;
    }
  }
  closedir(listing);
  return found;
}

void read_binary(const std::string& path, const std::string& shown, size_t size,
                 std::vector<uint8_t>& bytes) {
  LockedFile file;
  if (file.open(path, O_RDONLY, LockMode::shared) != RecordStatus::ok) {
    init_error("\376 ERROR opening file: %s!\a\a\n", shown.c_str());
  }
  bytes.assign(size, 0);
  if (file.read_at(0, bytes.data(), size) != RecordStatus::ok) {
    init_error("\376 Error reading file: %s!\n\a\a", shown.c_str());
  }
}

// The caller's name is the key to his pilot: a drop file without one would
// let every such caller play the same pilot.
void refuse_nameless_caller(const DropFileData& data, const std::string& shown) {
  if (data.name.empty()) {
    init_error("\376 ERROR: No caller name in %s!\a\a\n", shown.c_str());
  }
}

void read_drop_file(DropFileType type, const std::string& drop_path, DropFileData& data) {
  const char* name = drop_file_name(type);
  const std::string shown = drop_path + name;
  const std::string path = find_any_case(drop_path, name);
  if (path.empty()) {
    init_error("\376 ERROR: %s not found!\a\a\n", shown.c_str());
  }
  if (type == DropFileType::pcb) {
    std::vector<uint8_t> pcboard;
    read_binary(path, shown, kPcboardSysSize, pcboard);
    const std::string users_shown = drop_path + "USERS";
    const std::string users_path = find_any_case(drop_path, "USERS");
    if (users_path.empty()) {
      init_error("\376 ERROR: %s not found!\a\a\n", users_shown.c_str());
    }
    std::vector<uint8_t> users;
    read_binary(users_path, users_shown, kPcboardUsersSize, users);
    read_pcboard_drop_file(pcboard.data(), users.data(), data);
    refuse_nameless_caller(data, shown);
    return;
  }
  std::string contents;
  if (read_text_file(path, contents) != RecordStatus::ok) {
    init_error("\376 ERROR opening file: %s!\a\a\n", shown.c_str());
  }
  bool bad_comm_type = false;
  if (!read_text_drop_file(type, split_lines(contents), data, bad_comm_type)) {
    if (bad_comm_type) {
      init_error("\376 ERROR: Invalid comm type in %s!\a\a\n", shown.c_str());
    }
    init_error("\376 Error reading file: %s!\n\a\a", shown.c_str());
  }
  refuse_nameless_caller(data, shown);
}

std::string absolute_path(const char* path) {
  char resolved[PATH_MAX];
  if (realpath(path, resolved) != nullptr) {
    return resolved;
  }
  char here[PATH_MAX];
  if (path[0] != '/' && getcwd(here, sizeof here) != nullptr) {
    return std::string(here) + "/" + path;
  }
  return path;
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// ---- the kit's operations -----------------------------------------------------------

void door_init(int argc, char** argv) {
  if (argc < 2) {
    init_error("\376 ERROR: Config file name not specified on command line!\a\a\n");
  }
  const std::string config_shown = upper_case(argv[1]);
  std::string contents;
  const RecordStatus opened = read_text_file(argv[1], contents);
  if (opened == RecordStatus::missing) {
    init_error("\376 ERROR: Unable to open file: %s!\a\a\n", config_shown.c_str());
  }
  DoorConfig config;
  if (opened != RecordStatus::ok || !parse_door_config(contents, config)) {
    init_error("\376 Error reading file: %s!\n\a\a", config_shown.c_str());
  }
  kit.config_path = absolute_path(argv[1]);
  door_bbs_name = config.bbs_name;
  door_sysop_name = config.sysop_name;
  door_locked_speed = config.locked_speed;
  door_fossil = false;  // no FOSSIL driver on this platform
  door_irq = 0;
  door_node = 1;

  const bool local_logon = argc >= 3 && strcasecmp(argv[2], "LOCAL") == 0;
  if (local_logon) {
    door_local = true;
    door_ansi = true;
    door_security_level = 0;
    door_minutes_allowed = 60;
    door_connect_speed = 0;
    door_com_port = 0;
    open_line(STDIN_FILENO, STDOUT_FILENO, true, false);
    door_puts("\376 Local Logon\n");
    std::string name;
    while (name.empty()) {
      door_puts("\376 Please enter your name: ");
      name = trimmed(door_gets(kLocalNameSize));
    }
    door_user_name = name;
    door_user_alias = name;
  } else {
    DropFileType type;
    if (!drop_file_type_from_keyword(config.bbs_type, type)) {
      init_error("\376 Invalid BBS type %s!\a\a\n", upper_case(config.bbs_type).c_str());
    }
    DropFileData data;
    read_drop_file(type, normalize_drop_path(config.drop_path), data);
    if (argc >= 3) {
      const std::string irq = argv[2];
      const bool digits = !irq.empty() && irq.size() <= 2 &&
                          irq.find_first_not_of("0123456789") == std::string::npos;
      if (!digits || std::atoi(irq.c_str()) > 15) {
        init_error("\376 ERROR: Invalid Nonstandard IRQ!\a\a\n");
      }
      door_irq = std::atoi(irq.c_str());
    }
    door_user_name = data.name;
    door_user_alias = data.alias;
    door_ansi = data.ansi;
    door_security_level = data.security_level;
    door_minutes_allowed = data.minutes_allowed;
    door_connect_speed = data.connect_speed;
    door_com_port = data.com_port;
    door_node = data.node;
    door_location = data.location;
    door_phone = data.phone;
    door_error_correcting = data.error_correcting;
    door_local = door_connect_speed == 0;
    if (type == DropFileType::door32 && data.comm_type != CommType::local) {
      if (data.line_handle < 0 || fcntl(data.line_handle, F_GETFD) < 0) {
        init_error("\376 ERROR: Line handle %d of %s is not open!\a\a\n", data.line_handle,
                   (normalize_drop_path(config.drop_path) + drop_file_name(type)).c_str());
      }
      open_line(data.line_handle, data.line_handle, false, data.comm_type == CommType::telnet);
    } else {
      open_line(STDIN_FILENO, STDOUT_FILENO, door_local, false);
    }
  }

  kit.start_milliseconds = now_milliseconds();
  kit.status_shown = kit.console && isatty(kit.out_fd);
  kit.screen = ScreenModel(kit.status_shown ? kLocalRows : ScreenModel::kRows);
  if (kit.status_shown) {
    emit_local("\033[1;23r");  // the status line stays put below the scrolling rows
  }
  emit_local("\033[0m\033[2J\033[H");
  kit.initialised = true;
  draw_status_line();
  flush_output();
}

void door_putch(char c) {
  if (c == '\n') {
    emit("\n\r");
  } else {
    emit(std::string_view(&c, 1));
  }
}

void door_puts(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() + 8);
  for (char c : text) {
    bytes.push_back(c);
    if (c == '\n') {
      bytes.push_back('\r');
    }
  }
  emit(bytes);
}

void door_printf(const char* format, ...) {
  char text[1024];
  va_list values;
  va_start(values, format);
  std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  door_puts(text);
}

void door_set_color(int foreground, int background) {
  if (!door_ansi || foreground < 0 || foreground > 15 || background < 0 || background > 15) {
    return;
  }
  emit(ansi_color_sequence(foreground, background));
}

void door_clear_screen() {
  emit(door_ansi ? "\033[2J\033[H" : "\f");
  kit.status_drawn.clear();
  draw_status_line();
}

void door_goto_xy(int column, int row) {
  if (!door_ansi) {
    return;
  }
  char position[24];
  std::snprintf(position, sizeof position, "\033[%d;%dH", std::clamp(row, 1, kit.screen.rows()),
                std::clamp(column, 1, ScreenModel::kColumns));
  emit(position);
}

void door_get_xy(int& column, int& row) {
  column = kit.screen.column();
  row = kit.screen.row();
}

int door_getch() {
  handle_pending_signal();
  end_if_carrier_lost();
  draw_status_line();
  flush_output();
  return wait_for_key(true);
}

std::string door_gets(int size) {
  std::string line;
  while (true) {
    const int key = door_getch();
    if (key == '\r') {
      door_putch('\n');
      return line;
    }
    if (key == 8 || key == 127) {
      if (!line.empty()) {
        line.pop_back();
        emit("\b \b");
      }
    } else if (is_printable(key) && static_cast<int>(line.size()) < size - 1) {
      line.push_back(static_cast<char>(key));
      door_putch(static_cast<char>(key));
    }
  }
}

bool door_key_pressed() {
  handle_pending_signal();
  flush_output();
  read_input(0);
  end_if_carrier_lost();
  return std::any_of(kit.keys.begin(), kit.keys.end(), [](int key) { return !is_sysop_key(key); });
}

void door_show_file(const char* name) {
  std::string contents;
  if (read_text_file(name, contents) != RecordStatus::ok) {
    return;
  }
  const std::vector<std::string> lines = split_lines(contents);
  const bool last_line_ended = !contents.empty() && contents.back() == '\n';
  bool nonstop = false;
  int shown = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    door_puts(lines[i]);
    if (i + 1 < lines.size() || last_line_ended) {
      door_putch('\n');
    }
    if (door_key_pressed()) {
      // Space stops the display; any other key is swallowed.
      if (door_getch() == ' ') {
        door_putch('\n');
        door_set_color(7, 0);
        return;
      }
    }
    if (!nonstop && ++shown == kShowFilePage && i + 1 < lines.size()) {
      shown = 0;
      door_puts("<S>top, <N>onstop or <ENTER> for more? ");
      int key = 0;
      do {
        key = door_getch();
      } while (key != 'S' && key != 's' && key != 'N' && key != 'n' && key != '\r');
      door_puts("\r                                       \r");
      if (key == 'S' || key == 's') {
        return;
      }
      nonstop = key == 'N' || key == 'n';
    }
  }
}

int door_time_on() {
  const int64_t elapsed = now_milliseconds() - kit.start_milliseconds;
  return elapsed <= 0 ? 0 : static_cast<int>(elapsed / 60000);
}

int door_time_left() {
  return door_minutes_allowed - door_time_on();
}

void door_flush() {
  flush_output();
}

void door_sleep(int seconds) {
  flush_output();
  if (seconds > 0) {
    sleep_milliseconds(static_cast<int64_t>(seconds) * 1000);
  }
}

int door_run_command(const std::string& command_line) {
  const int status = run_child("/bin/sh", {"sh", "-c", command_line});
  kit.status_drawn.clear();
  if (kit.status_shown) {
    // A door run in between has reset the scroll region on its way out.
    emit_local("\0337\033[1;23r\0338");
  }
  return status;
}

void door_exit(int exit_code) {
  std::exit(exit_code);
}
