// Steps that change two pilots' records at once (a transfer from one bank
// into another, the settlement of a fight between two pilots) go in whole
// or not at all, also when a node is killed between the two writes: the
// step writes both records as stored and as changed into pair.lck, under
// that file's lock, before it writes either record, and marks the journal
// done after both. A node killed in between leaves the journal open; the
// next step of any node, and every start of the game, completes it first.
// So a kill never makes or loses credits.
#pragma once

#include "records/locked_file.h"
#include "records/record_codec.h"
#include "records/record_files.h"
#include "records/records.h"

inline constexpr const char* kPairLockFile = "pair.lck";

struct PairJournal {
  bool open = false;  // a step was begun and not marked done
  int first_slot = 0;
  PlayerBytes first_before{};
  PlayerBytes first_after{};
  int second_slot = 0;
  PlayerBytes second_before{};
  PlayerBytes second_after{};
  bool operator==(const PairJournal&) const = default;
};

inline constexpr int kPairJournalSize = 605;

// A file too short, of another layout or with a wrong checksum reads as a
// journal with no open step.
PairJournal read_pair_journal(const LockedFile& lock_file);
RecordStatus write_pair_journal(const LockedFile& lock_file, const PairJournal& journal);

// Changes `first_slot` and `second_slot` as update_pilot_pair does, as one
// step: pair.lck is held for the whole step, an open step of a killed node
// is completed first, and the journal is written before the records. ok
// with `done` false when `change` declined; `done` true when the step was
// written down, in which case the world will hold the changed records even
// should a record write fail now (the next node completes it; the status
// tells the trouble, and `trouble_file` names the file it is about).
RecordStatus change_pilot_pair(int first_slot, int second_slot, const PilotPairChange& change,
                               bool& done, const char*& trouble_file);

// Completes a step that a killed node left open. A slot that still holds
// its record as it was before gets the changed one; a slot that holds
// anything else (the change, or what its pilot's node wrote since) is left.
// Does nothing when there is no pair.lck; busy when another node holds it
// (that node completes the step first thing).
RecordStatus complete_open_pair_step();
