// The day's maintenance, run by the first start-up on a new date: yesterday's
// news rotates out, every pilot gets the new day's fights, shields, torpedoes
// and interest, absent pilots age and expire or recover, and vrcfg.dat records
// the date. It holds maint.lck (a file that is never replaced) while it runs,
// so two nodes starting on a new date run it once between them.
#pragma once

#include <string>

#include "records/records.h"

inline constexpr const char* kMaintenanceLockFile = "maint.lck";

RecordDate today_date();

struct AgingResult {
  bool expired = false;  // bbs_name became "*****" or "NPC"; the slot's mail goes
  bool rescued = false;  // was EJECTED and is READY again: a news entry
};
// One occupied slot's share of the maintenance. Free slots are not passed in.
AgingResult age_pilot(PlayerRecord& pilot, const GameConfig& config);

void daily_maintenance();
