// The outcome of every operation on the game's files. The operation changes
// nothing it was asked to change unless the status is ok; the caller prints
// the message that fits the place.
#pragma once

enum class RecordStatus {
  ok,
  missing,       // the file does not exist
  short_file,    // the file does not hold the addressed record
  busy,          // another node held the file too long
  io_error,      // a read or write failed (disk full, read-only, ...)
  full,          // claim_pilot_slot: 200 slots and none free
  taken,         // claim_pilot_slot: a pilot on the roster stands in the way (its alias)
  denied,        // no permission to open the file, or a read-only disk
  not_regular,   // a directory, device, pipe or the like stands where a file belongs
  too_large,     // larger than any real file of its kind
  damaged,       // players.dat: its header counts fewer slots than hold live pilots
  out_of_range,  // an enemy or goods record holds a value the editor could not have stored
};
