// What the caller is told when a data or text file cannot be used at the
// moment it is needed (busy on another node, missing, damaged, not to be
// opened, not a plain file). The place that hit the trouble refuses what it
// was doing and loses nothing; this only says why, in the game's colours.
#pragma once

#include <string>

#include "records/record_files.h"
#include "records/records.h"

void report_file_trouble(RecordStatus status, const std::string& file_name);

// Settings outside the ranges the configuration editor allows are never
// obeyed (a deletion_days of 0 would free every pilot): true when one was
// found and the caller told which, so the start-up ends changing nothing.
bool report_config_fault(const GameConfig& config);
