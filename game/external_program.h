// Running an external program for the caller (the Game Room, Elsewhere, a
// space event) and handing the caller over to it.
//
// Before the run the game writes the hand-over file dropfile.dat for programs
// that know only that name, and a file of this launch's own,
// dropfile.XXXXXX.dat (six characters that no other file there has), with
// the same ten values; the child finds the latter's absolute path in
// VOIDRAKE_DROPFILE. So two nodes that launch at the same moment never hand
// one node's caller to the other node's program: dropfile.dat is whoever
// wrote last, the own file is always this caller's. The own file is deleted
// when the program has returned.
#pragma once

#include <string>

#include "records/hand_over.h"
#include "records/records.h"

// This launch's own hand-over file in the game directory: the prefix, six
// characters of its own, the suffix.
inline constexpr const char* kOwnHandOverPrefix = "dropfile.";
inline constexpr const char* kOwnHandOverSuffix = ".dat";

// The ten values for the caller: the pilot's slot and names, then the caller
// data the kit read at start-up, passed on unchanged.
HandOver caller_hand_over(const PlayerRecord& pilot, int slot);

// Writes both hand-over files, saves current_pilot, runs the command line
// through /bin/sh in the game directory and waits, then reloads
// current_pilot, which the program may have changed (the side game's
// winnings). The program's exit status is ignored; one that cannot start is
// taken as one that returned. When the files or the record cannot be written
// the program is not started: it would be handed a wrong caller or an old
// record, and the reload would lose the caller's latest changes; false then,
// after the reason was shown.
bool launch_external(const std::string& command_line);
