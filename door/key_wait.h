// The programs' key wait with its limits: the time allowed, the idle
// minutes and, on a local logon, the sysop's keys, handled while the caller
// is waited for. door_getch and door_gets are these. Internal to the kit.
#pragma once

#include <string>

namespace door_internal {

// The next key of the caller's. Before door_init has finished (the local
// logon's name prompt) no limits count yet and every key comes back. Ends
// the call itself when the caller is gone, his time is up or he was idle
// three minutes, and for the sysop's F9.
int wait_for_key();
// A line of at most size - 1 printable characters, echoed; Backspace edits.
std::string read_line(int size);

}  // namespace door_internal
