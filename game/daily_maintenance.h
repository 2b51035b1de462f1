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

// The day's share for the caller's own pilot, held in memory by a node
// while another node's maintenance aged the stored copy: the same refills,
// interest and cleared day flags, applied to what the caller has now, but
// present today (days_absent 0), still on line and still his.
void catch_up_pilot(PlayerRecord& pilot, const GameConfig& config);

// False when it ran into trouble that it has put on the screen (and left the
// day, or the rest of it, for a later start).
bool daily_maintenance();
