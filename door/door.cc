// The door kit's operations. The parts they rest on have files of their
// own, each including only those below it: kit_state (the one state of the
// kit, with the caller's data), line (modes, output, signals, the reads of
// the keys), output (text, cursor, clear), child_process (programs run on
// the caller's line), sysop_keys (the status line, the sysop's keys, chat
// and the shell), key_wait (the key wait with its limits) and start_up
// (door_init's steps).
#include "door/door.h"

#include <limits.h>
#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "door/child_process.h"
#include "door/key_wait.h"
#include "door/kit_state.h"
#include "door/line.h"
#include "door/output.h"
#include "door/screen_model.h"
#include "door/start_up.h"
#include "door/sysop_keys.h"
#include "records/text_files.h"

using namespace door_internal;

// The programs' names for the caller's data in the kit's state.
std::string& door_user_name = kit.caller.user_name;
std::string& door_user_alias = kit.caller.user_alias;
std::string& door_bbs_name = kit.caller.bbs_name;
std::string& door_sysop_name = kit.caller.sysop_name;
std::string& door_program_name = kit.caller.program_name;
std::string& door_location = kit.caller.location;
std::string& door_phone = kit.caller.phone;
bool& door_ansi = kit.caller.ansi;
bool& door_fossil = kit.caller.fossil;
bool& door_error_correcting = kit.caller.error_correcting;
bool& door_local = kit.caller.local;
int& door_security_level = kit.caller.security_level;
int& door_minutes_allowed = kit.caller.minutes_allowed;
int& door_node = kit.caller.node;
int& door_com_port = kit.caller.com_port;
int& door_irq = kit.caller.irq;
int32_t& door_connect_speed = kit.caller.connect_speed;
int32_t& door_locked_speed = kit.caller.locked_speed;

namespace {

constexpr int kShowFilePage = 22;

// A key of the caller's among those that have arrived; the sysop's keys wait
// for the key wait, which handles them.
bool caller_key_waiting() {
  for (size_t i = 0; i < kit.keys.size(); ++i) {
    if (!is_sysop_key(kit.keys[i])) {
      return true;
    }
  }
  return false;
}

// Waiting for a caller when door_init has opened no line is a fault of the
// program (a unit test that reaches a key wait, a tool that forgot
// door_init). It stops loudly: ending with exit code 0, as for a caller who
// hung up, would let a test suite pass on it.
void require_line(const char* operation) {
  if (!kit.line_open) {
    std::fprintf(stderr, "%s: no caller's line is open (door_init has not run)\n", operation);
    kit_invariant_broken("a wait for the caller before door_init");
  }
}

}  // namespace

void door_init(int argc, char** argv) {
  const DoorConfig config = read_door_config(argc, argv);
  if (argc >= 3 && strcasecmp(argv[2], "LOCAL") == 0) {
    log_on_locally();
  } else {
    log_on_from_drop_file(config, argc >= 3 ? argv[2] : nullptr);
  }
  begin_call();
}

void door_putch(char c) {
  put_char(c);
}

void door_puts(const std::string& text) {
  put_text(text);
}

void door_printf(const char* format, ...) {
  char text[1024];
  va_list values;
  va_start(values, format);
  const int length = std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  if (length < 0) {
    return;  // a format the C library refuses: nothing to print
  }
  // A longer text is cut at the buffer, and the text ends at a NUL that a
  // "%c" may have put in.
  put_text(std::string_view(text, strnlen(text, sizeof text)));
}

void door_set_color(int foreground, int background) {
  want_colour(foreground, background);
}

void door_clear_screen() {
  if (clear_screen()) {
    draw_status_line();
  }
}

void door_goto_xy(int column, int row) {
  go_to(column, row);
}

void door_get_xy(int& column, int& row) {
  column = kit.screen.column();
  row = kit.screen.row();
}

int door_getch() {
  require_line("door_getch");
  return wait_for_key();
}

std::string door_gets(int size) {
  require_line("door_gets");
  return read_line(size);
}

bool door_key_pressed() {
  require_line("door_key_pressed");
  handle_pending_signal();
  // No flush: the output goes out at the key wait, in one write.
  read_input(0);
  end_if_carrier_lost();
  return caller_key_waiting();
}

void door_discard_typeahead() {
  require_line("door_discard_typeahead");
  handle_pending_signal();
  discard_typeahead();
  end_if_carrier_lost();
}

void door_show_file(const char* name) {
  require_line("door_show_file");
  std::string contents;
  const RecordStatus status = read_text_file(name, contents);
  if (status == RecordStatus::not_regular) {
    door_printf("\n\376 %s is not a regular file and cannot be shown!\n", name);
  } else if (status == RecordStatus::too_large) {
    door_printf("\n\376 %s is too large to be shown!\n", name);
  } else if (status == RecordStatus::denied) {
    door_printf("\n\376 No permission to read %s!\n", name);
  }
  if (status != RecordStatus::ok) {
    return;  // a missing file shows nothing
  }
  const std::vector<std::string> lines = split_lines(contents);
  const bool last_line_ended = !contents.empty() && contents.back() == '\n';
  bool nonstop = false;
  int shown = 0;
  // A key can only answer what the caller has seen, and output goes out at
  // the key wait or when the buffer is full: the line is looked at after the
  // first line and whenever output went out since, not after every line.
  size_t buffered = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    door_puts(lines[i]);
    if (i + 1 < lines.size() || last_line_ended) {
      door_putch('\n');
    }
    const bool sent = i == 0 || kit.output.size() < buffered;
    buffered = kit.output.size();
    if (sent && door_key_pressed()) {
      // Space stops the display; other keys typed meanwhile are thrown away.
      const bool space = discard_typeahead(' ');
      end_if_carrier_lost();
      if (space) {
        door_putch('\n');
        door_set_color(7, 0);
        return;
      }
    }
    if (!nonstop && ++shown == kShowFilePage) {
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
  return minutes_on();
}

int door_time_left() {
  return minutes_left();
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
  kit.colour_known = false;  // the program may have left any colour
  if (kit.status_shown) {
    // A door run in between has reset the scroll region on its way out.
    emit_local("\0337\033[1;23r\0338");
  }
  return status;
}

void door_set_end_handler(void (*handler)(DoorEndReason reason)) {
  kit.end_handler = handler;
}

void door_exit(int exit_code) {
  std::exit(exit_code);
}
