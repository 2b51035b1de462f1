// What the caller is told when a data or text file cannot be used at the
// moment it is needed (busy on another node, missing, damaged, not to be
// opened, not a plain file). The place that hit the trouble refuses what it
// was doing and loses nothing; this only says why, in the game's colours.
#pragma once

#include <string>
#include <string_view>

#include "records/field_table.h"
#include "records/record_files.h"
#include "records/records.h"

// Each of these puts what the caller was told into the sysop's log as well.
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

// Any other trouble the caller is told of (a coded text, printed as it is),
// in the sysop's log too.
void show_trouble(std::string_view coded_text);
