// What the side game reads before its game screen, and how each round's
// money reaches the files. The caller comes from the hand-over file; the
// jackpot lives in oddcfg.dat and the credits in the pilot's record of
// players.dat.
//
// Every change is saved the moment it is made, so a hang-up or a kill at any
// later point keeps it: the stake when it is taken, the payout when the
// number is found. Each one is laid onto what the file holds at that moment,
// under a lock, because other nodes play, stake and pay meanwhile. Of the
// two writes of a change, the one that takes money out of the world comes
// first (a stake leaves the credits before it reaches the jackpot; a jackpot
// won is reset before it is credited), so a node killed between them has
// lost that money, never made it.
#pragma once

#include <cstdint>
#include <string>

#include "records/hand_over.h"
#include "records/record_status.h"
#include "records/records.h"

struct OddsVisit {
  HandOver hand_over;
  PlayerRecord pilot;   // as players.dat held it at its last read or write
  int32_t jackpot = 0;  // as oddcfg.dat held it at its last read or write, floored
};

// How this run was started.
struct OddsStart {
  std::string hand_over_file;  // hand_over_file_name()
  std::string caller_name;     // the door kit's door_user_name
  // A door of its own holds the pilot's presence byte for the visit. Started
  // by the game, the game's node holds it already for this very caller.
  bool hold_presence = false;
};

enum class OddsStartTrouble {
  none,
  hand_over_missing,     // no such file
  hand_over_not_plain,   // a directory or the like where the file belongs
  hand_over_busy,        // another node held it locked past the wait
  hand_over_unreadable,  // no permission, a read error, far too large
  hand_over_short,       // fewer than ten lines
  another_caller,        // it names a caller other than the one the door was started for
  config_missing,        // no oddcfg.dat: the sysop has not run oddsetup
  config_damaged,        // oddcfg.dat cut short
  config_not_plain,
  config_busy,
  config_unreadable,
  players_missing,
  players_not_plain,
  record_busy,
  record_unreadable,
  not_this_pilot,    // the slot is no pilot slot, or holds a pilot of another name
  flying_elsewhere,  // the pilot is at play on another node
};

// The hand-over file of this launch: the one VOIDRAKE_DROPFILE names, else
// dropfile.dat.
std::string hand_over_file_name();
// Whether the game started this run: it names its launch's own hand-over
// file in VOIDRAKE_DROPFILE.
bool started_by_game();

// Reads the hand-over file, checks that it names this caller, reads
// oddcfg.dat, holds the pilot's presence when asked to, and reads the
// pilot's record; stops at the first trouble. Nothing is written.
OddsStartTrouble load_odds_visit(const OddsStart& start, OddsVisit& visit);

// visit.jackpot from what oddcfg.dat holds now; left as it was on a failure.
RecordStatus refresh_jackpot(OddsVisit& visit);
// The game screen never shows less than the floor, and a stored jackpot
// below it is raised to it on the disk too (nothing is written otherwise).
RecordStatus raise_jackpot_to_floor(OddsVisit& visit);

enum class StakeOutcome {
  taken,             // from the credits into the jackpot
  short_of_credits,  // the record holds fewer credits than the wager now; nothing written
  record_trouble,    // players.dat could not be changed (`status`); nothing written
  jackpot_trouble,   // oddcfg.dat could not be changed (`status`); the stake was given back
  stake_lost,        // as jackpot_trouble, and the stake could not be given back
};
struct StakeResult {
  StakeOutcome outcome = StakeOutcome::taken;
  RecordStatus status = RecordStatus::ok;
};
// Takes the wager from the pilot's credits as players.dat holds them now,
// then adds it to the jackpot as oddcfg.dat holds it now. taken as the
// status when the slot no longer holds this pilot.
StakeResult take_stake(OddsVisit& visit, int32_t wager);

// Credits a payout of two to five guesses to the record as it is now.
RecordStatus pay_winnings(OddsVisit& visit, int32_t amount);

enum class JackpotOutcome {
  paid,
  jackpot_trouble,  // oddcfg.dat could not be changed (`status`); nothing written
  record_trouble,   // players.dat could not be changed (`status`); the jackpot was put back
  jackpot_lost,     // as record_trouble, and the jackpot could not be put back
};
struct JackpotResult {
  JackpotOutcome outcome = JackpotOutcome::paid;
  RecordStatus status = RecordStatus::ok;
  int32_t amount = 0;  // what was won: the jackpot as stored at that moment
};
// The first-guess win: takes the whole jackpot as oddcfg.dat holds it now
// (so a jackpot another visit has won already is never paid again) and
// starts it again at the floor, then credits it.
JackpotResult win_jackpot(OddsVisit& visit);
