// The game's lines in the sysop's log (records/sysop_log.h): when a call
// starts, which pilot it flies, how it ended, and every trouble the caller
// was shown.
#pragma once

#include <string>
#include <string_view>

#include "door/door.h"

// Once the kit has the caller: the start of the call, and its end logged at
// the program's exit, whichever way the call ends. It sets the kit's end
// handler to log_door_end; a game that sets a handler of its own (to save
// the pilot) calls log_door_end from it.
void log_call_start();

// Takes the kit's reason for ending a call by itself (a lost carrier, the
// time limit, the idle minutes, the sysop's key) for the end's line.
void log_door_end(DoorEndReason reason);

// The pilot the caller flies, found or enlisted; from here a call that ends
// without another reason ended by quitting.
void log_pilot_at_play();

// Why the call ends, for the end's line; the last reason named counts.
// Without one it reads "quit" once a pilot is at play, else "ended before
// play".
void set_call_end_reason(const char* reason);

// A coded text as the sysop reads it: colours and macros expanded, its lines
// joined by spaces.
std::string plain_text(std::string_view coded_text);

// A trouble the caller was shown, in the sysop's log.
void log_trouble(std::string_view coded_text);
