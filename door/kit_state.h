// The door kit's own state, shared by the files of the kit and by nothing
// else: the programs see only door.h. One instance, `kit`, holds the caller's
// data, the line, the output buffer, the screen model and the keys that have
// arrived. It is the lowest of the kit's own pairs: every other includes it.
//
// A caller is in one of three places. A LOCAL logon (or a drop file that says
// local) has the terminal on standard input/output as its screen and keyboard;
// that terminal is the local console, with the status line, the sysop's keys
// and UTF-8 glyphs. A remote caller of a classic drop file is on standard
// input/output, which the BBS connects to the caller's session. A DOOR32.SYS
// caller is on the descriptor that the BBS hands down, a telnet socket or a
// serial line. A remote caller gets the CP437 bytes as they are.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "door/cp437.h"
#include "door/end_reason.h"
#include "door/key_parser.h"
#include "door/kit_assert.h"
#include "door/screen_model.h"
#include "door/telnet.h"

namespace door_internal {

constexpr uint8_t kEscape = 27;

// The keys that have arrived and wait for the program, in a ring of fixed
// size, so that no key costs an allocation. The line is read only while the
// queue has room (kReadKeysBelow), so a caller who floods it is held back by
// the line itself: the kernel's buffer fills, then TCP's window closes.
class KeyQueue {
 public:
  static constexpr size_t kCapacity = 1024;
  static constexpr size_t kReadKeysBelow = 256;

  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  int front() const {
    kit_assert(size_ > 0, "KeyQueue::front on an empty queue");
    return keys_[head_];
  }
  void pop_front() {
    kit_assert(size_ > 0, "KeyQueue::pop_front on an empty queue");
    head_ = (head_ + 1) % kCapacity;
    --size_;
  }
  // The reads stop far below the capacity (kReadKeysBelow), so a full queue
  // means the kit read the line when it should not have.
  void push_back(int key) {
    kit_assert(size_ < kCapacity, "KeyQueue::push_back on a full queue");
    keys_[(head_ + size_++) % kCapacity] = key;
  }
  int operator[](size_t index) const {
    kit_assert(index < size_, "KeyQueue index past the keys it holds");
    return keys_[(head_ + index) % kCapacity];
  }
  // Keeps the keys for which `keep` is true, in their order.
  template <typename Predicate>
  void keep_only(Predicate keep) {
    size_t kept = 0;
    for (size_t i = 0; i < size_; ++i) {
      const int key = (*this)[i];
      if (keep(key)) {
        keys_[(head_ + kept++) % kCapacity] = key;
      }
    }
    size_ = kept;
  }

 private:
  int keys_[kCapacity];
  size_t head_ = 0;
  size_t size_ = 0;
};

// What the kit knows of the caller: the drop file's (or the local logon's)
// data and the door configuration's. door.h shows each field to the programs
// under its door_ name (door_user_name is caller.user_name).
struct CallerData {
  std::string user_name;
  std::string user_alias;
  std::string bbs_name;
  std::string sysop_name;
  std::string program_name;
  std::string location;
  std::string phone;
  bool ansi = false;
  bool fossil = false;
  bool error_correcting = false;
  bool local = false;
  int security_level = 0;
  int minutes_allowed = 0;
  int node = 1;
  int com_port = 0;
  int irq = 0;
  int32_t connect_speed = 0;
  int32_t locked_speed = 0;
};

struct SavedMode {
  int fd = -1;
  struct termios mode;
};

struct Kit {
  CallerData caller;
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
  // Telnet commands for the next flush, sent ahead of the output and, unlike
  // it, without 0xFF doubled.
  std::string telnet_commands;
  ScreenModel screen;
  // The colour the program asked for and the caller's screen does not have
  // yet (-1: none). It goes out just before the next byte, or at the key
  // wait, so a colour that changes nothing, or that is replaced before any
  // text, costs no bytes.
  int wanted_attribute = -1;
  // Whether the caller's screen is known to be in the screen model's colour:
  // not at the start of the call, nor after an external program has had the
  // line; the first change then sends the full form.
  bool colour_known = false;
  KeyParser parser;
  TelnetInputFilter telnet_filter;
  Utf8ToCp437 utf8_input;
  KeyQueue keys;
  std::vector<int> parsed;  // the keys of one read, before they join the queue
  int64_t start_milliseconds = 0;
  int64_t last_byte_milliseconds = 0;
  // The line hands over bytes as they came (a stream socket, a terminal, a
  // pipe) rather than packets: a read that takes less than it asked for
  // has left it empty.
  bool line_gives_bytes = false;
  // When a read or a look at the line last found it empty, on the monotonic
  // clock in microseconds; 0 once a pause or another program came since.
  int64_t line_empty_micros = 0;
  bool carrier_lost = false;
  bool exiting = false;
  void (*end_handler)(DoorEndReason reason) = nullptr;  // door_set_end_handler
  bool in_chat = false;
  std::string config_path;  // absolute, for external programs
  SavedMode saved_modes[2];
  int saved_mode_count = 0;
  bool raw = false;
};

extern Kit kit;
extern volatile sig_atomic_t pending_signal;
// The signal handler writes a byte here, so a signal that arrives just
// before the key wait's poll still wakes it.
extern int signal_pipe[2];

int64_t now_milliseconds();
int64_t monotonic_micros();
// The minutes since the call began, and those left of the caller's allowance
// (door_time_on and door_time_left).
int minutes_on();
int minutes_left();
bool locale_is_utf8();
// Writes everything, retrying after signals; gives up silently on an error.
// Safe in a signal handler and in a child before exec.
void write_all_raw(int fd, const char* data, size_t size);

}  // namespace door_internal
