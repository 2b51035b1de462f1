// The caller's line: the terminal's mode, the buffered output, the signals
// and the exit step, and the reads of the keys. Internal to the kit; the
// programs use door.h. It rests on the kit's state alone: the limits of the
// key wait and the sysop's keys sit above it (key_wait, sysop_keys).
#pragma once

#include <cstdint>
#include <string_view>

#include "door/end_reason.h"

namespace door_internal {

// Raw mode on whichever of the line's descriptors is a terminal, and back.
// leave_raw_mode is also called from signal handlers.
void enter_raw_mode();
void leave_raw_mode();

// Sent to the caller and recorded in the screen model.
void emit(std::string_view bytes);
// Bytes for the local terminal only (status line, scroll region): not part
// of the caller's screen.
void emit_local(std::string_view bytes);
void flush_output();
// A telnet line: the kit's offer to echo and suppress go-ahead, sent at the
// start of a call, ahead of the first output and past its 0xFF doubling.
void offer_telnet_options();
// The colour for the next byte (door_set_color): nothing without ANSI or for
// a colour out of 0-15.
void want_colour(int foreground, int background);
// Sends the colour want_colour asked for, when it differs from the
// caller's (emit and flush_output call it first).
void send_wanted_colour();

// The caller is gone: output from now on goes nowhere. The call ends at the
// next read of the line (end_if_carrier_lost), not in the middle of whatever
// the program is doing while it prints, so a step that writes records (the
// maintenance, a fight's outcome) is finished first.
void lose_carrier();
void end_if_carrier_lost();
// The kit ends the call by itself: the program's end handler once, then the
// exit step and exit code 0.
[[noreturn]] void end_call(DoorEndReason reason);

// The waits of the kit and the exit step. A signal that stops the door is
// handled at the next wait: the exit step, then the signal's own end.
void install_signal_handlers();
void handle_pending_signal();
void sleep_milliseconds(int64_t milliseconds);
void exit_step();

// The reads of the keys. read_input waits up to `timeout` milliseconds (-1:
// no limit) for input and takes what came; wait_for_input first sends the
// output and shortens the wait while the rest of an escape sequence is due,
// and reads nothing when the write found the caller gone. next_key is the
// key wait without limits (the sysop's chat, the local logon's name
// prompt): every key comes back, the sysop's too.
bool is_sysop_key(int key);
bool is_printable(int key);
void read_input(int timeout);
void wait_for_input(int timeout);
int next_key();
// Throws away the caller's keys that have arrived and what the line holds at
// this moment, without waiting for more; the sysop's keys stay queued. True
// when `watched` (a key code, or -1) was among the keys thrown away.
bool discard_typeahead(int watched = -1);

}  // namespace door_internal
