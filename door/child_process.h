// External programs and the sysop's shell, run on the caller's line.
// Internal to the kit; the programs use door_run_command.
#pragma once

#include <string>
#include <vector>

namespace door_internal {

// Runs a program with the caller's line as standard input and output and
// waits for it: the output is flushed and the terminal's own mode restored
// around the run, the game directory comes first on the child's PATH (as
// "." when its path holds a ':', which PATH cannot carry), and
// the child learns how to reach the caller again from VOIDRAKE_DOOR_CONFIG
// and VOIDRAKE_LOCAL. Returns the exit status (128 + the signal for a
// child that a signal ended), or -1 when it could not be started.
int run_child(const char* path, const std::vector<std::string>& arguments);

}  // namespace door_internal
