// The door kit's own state, shared by the files of the kit and by nothing
// else: the programs see only door.h. One instance, `kit`, holds the line,
// the output buffer, the screen model and the keys that have arrived.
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
#include <deque>
#include <string>

#include "door/cp437.h"
#include "door/key_parser.h"
#include "door/screen_model.h"
#include "door/telnet.h"

namespace door_internal {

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

extern Kit kit;
extern volatile sig_atomic_t pending_signal;
// The signal handler writes a byte here, so a signal that arrives just
// before the key wait's poll still wakes it.
extern int signal_pipe[2];

int64_t now_milliseconds();
bool locale_is_utf8();
// Writes everything, retrying after signals; gives up silently on an error.
// Safe in a signal handler and in a child before exec.
void write_all_raw(int fd, const char* data, size_t size);

}  // namespace door_internal
