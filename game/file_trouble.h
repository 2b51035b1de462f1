// What the caller is told when a data or text file cannot be used at the
// moment it is needed (busy on another node, missing, damaged, not to be
// opened, not a plain file). The place that hit the trouble refuses what it
// was doing and loses nothing; this only says why, in the game's colours.
#pragma once

#include <string>

#include "records/field_table.h"
#include "records/record_files.h"
#include "records/records.h"

void report_file_trouble(RecordStatus status, const std::string& file_name);

// report_file_trouble for a read of the fixed world: an out_of_range record
// is named with its field, value and range (`what` names the record kind,
// "weapon", "enemy", ...), so the sysop knows what to mend.
void report_record_trouble(RecordStatus status, const char* file_name, const char* what, int number,
                           const FieldFault& fault);

// Settings outside the ranges the configuration editor allows are never
// obeyed (a deletion_days of 0 would free every pilot): true when one was
// found and the caller told which, so the start-up ends changing nothing.
bool report_config_fault(const GameConfig& config);
