// door_init's steps: the door configuration file, the local logon or the
// drop file, the line opened and the call begun. Every error is a message
// on standard error and exit code 1 before anything reaches the caller.
// Internal to the kit.
#pragma once

#include "door/drop_files.h"

namespace door_internal {

// The door configuration file named by the first argument; sets the BBS
// name, the sysop's name and the locked speed.
DoorConfig read_door_config(int argc, char** argv);
// The LOCAL argument: the terminal is the caller's line and the local
// console, and the caller types his name.
void log_on_locally();
// The drop file of the configured type; `irq_argument` is the command line's
// nonstandard IRQ, or null.
void log_on_from_drop_file(const DoorConfig& config, const char* irq_argument);
// The clock of the call starts; the local screen gets its scroll region and
// status line.
void begin_call();

}  // namespace door_internal
