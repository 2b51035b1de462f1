// Which pilots are at play right now, on any node. online.lck holds one byte
// per pilot slot; the node whose caller flies a slot's pilot holds an
// exclusive lock on that byte for as long as the visit lasts. The lock goes
// with the process, also after a lost carrier or a kill, so unlike the
// record's on_line flag it never outlives a visit, and no other node's
// write (the day's maintenance taking pilots off line) can take it away.
//
// The lock belongs to the open file description, so a second holder in the
// same process conflicts with the first just as another node would.
#pragma once

#include <vector>

#include "records/record_status.h"

// The presence file of the game directory (the current directory).
inline constexpr const char* kPresenceFile = "online.lck";

// Holds slot's byte for this process, letting go of any slot held before.
// A visit of that pilot that is just ending is waited for as long as any
// lock is; `busy` when another node (or another holder of this process)
// keeps it. Any other failure (a game directory that takes no new file)
// holds nothing; the caller decides whether the visit goes on without it.
RecordStatus hold_presence(int slot);

// Lets go of the slot held, if any. Safe to call more than once.
void release_presence();

// The slot this process holds, 0 when none.
int held_presence_slot();

enum class Presence {
  away,         // nobody holds the slot's byte, or there is no online.lck at all
  at_play,      // this process or another node holds it
  cannot_tell,  // online.lck is there but cannot be asked (no permission, not a file)
};

// Whether slot's pilot is at play, never waiting for any lock.
Presence presence_of(int slot);
// presence_of for slots first..last (element 0 is `first`) with one open of
// online.lck, for a list of the whole roster.
std::vector<Presence> presence_of_slots(int first, int last);

// presence_of(slot) == at_play, with cannot_tell counted as at play: the
// safe side for anything that would write another pilot's record. A caller
// that has the pilot's record may rather fall back on its on_line flag for
// cannot_tell (see presence_of).
bool pilot_at_play(int slot);
