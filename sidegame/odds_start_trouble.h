// What the side game says when start-up finds nothing it can play with.
// Damage is told as damage and a missing file by its name, for the sysop to
// mend; only a lock that another node holds is worth trying again later.
#pragma once

#include <string>

#include "sidegame/odds_files.h"

// The message of `trouble` (not none) through the printer. Troubles of the
// hand-over file name `hand_over_file` by its own name, in capitals
// ("DROPFILE.DAT"). Returns the message as shown, for the sysop's log.
std::string print_start_trouble(OddsStartTrouble trouble, const std::string& hand_over_file);
