// The frame every place of the game shares: the one key prompt and the end
// of a visit.
//
// The rules every place follows:
// - menu_prompt is the one save point for current_pilot: a place changes the
//   caller's pilot in memory and the next menu_prompt writes it. Only the
//   steps that cannot wait for that prompt write current_pilot themselves:
//   end_visit and the other endings, enlistment's slot claim, a trade at
//   Scotty's counters (saved at once) and the hand-over to an external
//   program.
// - A pilot is written only into the slot that still holds it
//   (write_held_pilot, checked under the write's lock; write_current_pilot
//   for the caller's own): after a game reset or the editor's delete or move,
//   the visit ends instead of undoing them.
// - Other pilots' records, news entries and mail are written by the place
//   that changes them, before its next key wait: a caller who hangs up at
//   that wait must not leave an opponent's loss or a sent letter unwritten.
// - No locked file is held across a key wait: read or write under the lock,
//   let go, then ask. A caller who stops typing must never stall another node.
// - An ending writes first, then does not return: end_visit saves and exits;
//   code after it is never reached, so nothing may be left for later.
#pragma once

#include "records/record_files.h"
#include "records/records.h"

// Saves the caller's pilot, re-reads the pilot count, shows the time-left
// prompt and returns the key pressed, in upper case and echoed.
int menu_prompt();

// Writes current_pilot into current_slot while that slot still holds it.
// When it does not, the visit ends here with a message, writing nothing.
// Other trouble is reported and the record stays for the next save.
void save_current_pilot();
// The same check for a place that stores a changed copy of the caller's
// pilot at once (a trade, an ejection, a launch): the slot must still hold
// the caller's pilot, else the visit ends here. Other trouble is returned,
// not reported. When another node's maintenance aged the stored copy
// meanwhile, `record` (and current_pilot) get the day's share before they
// go in, so the day is not undone; keep `record` as written.
RecordStatus write_current_pilot(PlayerRecord& record);

// From here on, a call that the kit ends (a hang-up, the time limit, the idle
// minutes, the sysop's key) saves the caller's pilot as he stands and takes
// him off line on disk, as a quit does, without a word to the line.
void save_pilot_when_call_ends();

// "Do you really want to quit?": returns on No; on Yes ends the visit.
void quit_game();

// Takes the pilot off line, saves it (when the caller has a slot that still
// holds it), says goodbye and ends the program with exit code 0.
[[noreturn]] void end_visit();
