// What the side game reads before its game screen and how it writes a
// visit's result back. The caller comes from the hand-over file that the
// game wrote for this launch; the jackpot lives in oddcfg.dat and the
// credits in the pilot's record of players.dat.
//
// Several nodes may run the side game at once, and other nodes may change
// the pilot's record meanwhile (a transfer, a fight). So a visit writes back
// only its own net change, each laid onto what the file holds at shut-down
// under a lock: two visits that overlap keep both their stakes.
#pragma once

#include <cstdint>
#include <string>

#include "records/hand_over.h"
#include "records/record_status.h"
#include "records/records.h"
#include "sidegame/odds_rules.h"

struct OddsVisit {
  HandOver hand_over;
  PlayerRecord pilot;  // as read at start-up
  int32_t jackpot_at_start = 0;
};

enum class OddsStartTrouble {
  none,
  hand_over_missing,  // the hand-over file cannot be opened
  hand_over_short,    // fewer than ten lines
  config_missing,     // no oddcfg.dat: the sysop has not run oddsetup
  config_unreadable,  // oddcfg.dat too short, or held by another node too long
  record_unreadable,  // the record number is no pilot slot, or its record cannot be read
  not_this_pilot,     // the slot holds a pilot of another name
};

// The hand-over file of this launch: the one VOIDRAKE_DROPFILE names, else
// dropfile.dat.
std::string hand_over_file_name();

// Reads the hand-over file, then oddcfg.dat, then the pilot's record, and
// stops at the first trouble; nothing is written.
OddsStartTrouble load_odds_visit(const std::string& hand_over_file, OddsVisit& visit);

// Adds the visit's jackpot change to what oddcfg.dat holds now (the paths
// are kept as they are there).
RecordStatus save_jackpot(int32_t at_start, int32_t at_end);
// Adds the visit's credits change to the pilot's record as players.dat holds
// it now, reading and writing under one exclusive lock. `taken` when the
// slot no longer holds this pilot; nothing is written then.
RecordStatus save_credits(const OddsVisit& visit, int32_t credits_at_end);

struct OddsSaved {
  RecordStatus jackpot = RecordStatus::ok;
  RecordStatus credits = RecordStatus::ok;  // not tried when the jackpot failed
};
// Shut-down: the jackpot change, then the credits change. A visit is kept
// whole or not at all, so the stakes in the jackpot always match the credits
// they came from: when the jackpot cannot be saved the record is left alone,
// and when the record cannot be written the jackpot change is taken back out
// again (a jackpot won and reset would otherwise be lost to its winner).
OddsSaved save_odds_visit(const OddsVisit& visit, const OddsPurse& at_end);
