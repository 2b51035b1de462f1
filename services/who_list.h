// Who is on line now, for the sysop at the console: the pilots whose byte of
// online.lck some node holds (records/presence.h), read from the game
// directory that is the current directory. Nothing is locked or written, so
// it may run at any moment beside the nodes.
#pragma once

#include <string>
#include <vector>

#include "records/record_status.h"

struct PilotOnLine {
  int slot = 0;
  std::string alias;     // colour codes removed, made safe for a terminal
  std::string bbs_name;  // the caller's name on the BBS, made safe the same way
};

struct WhoIsOn {
  RecordStatus roster = RecordStatus::ok;  // how players.dat could be read
  bool cannot_tell = false;                // online.lck is there but cannot be asked
  int pilot_count = 0;                     // pilots on the roster
  std::vector<PilotOnLine> at_play;        // in slot order
};

WhoIsOn who_is_on();

// What the command prints for it, each line ended by '\n'.
std::string who_report(const WhoIsOn& who);
