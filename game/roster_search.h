// Searches of the pilot roster: the caller's own pilot by the name the BBS
// gave, and another pilot by the beginning of his alias.
#pragma once

#include <optional>
#include <string>

#include "records/record_status.h"
#include "records/records.h"

// Slot (1 ...) of the first record whose bbs_name is exactly `name`, else 0.
// Also refreshes pilot_count.
RecordStatus find_pilot_by_bbs_name(const std::string& name, int& slot);

// A pilot the caller picked: his slot and his record as it was read.
struct FoundPilot {
  int slot = 0;
  PlayerRecord record;
};

// "What is the name of the pilot?": offers each pilot whose alias begins with
// what the caller typed, never the caller's own. The one picked, or nothing
// (none picked, or the roster could not be read: the trouble is told).
std::optional<FoundPilot> find_pilot_prompt();
